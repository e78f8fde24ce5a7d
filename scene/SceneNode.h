// One panel of the play scene: a picture piece that lies in a board cell, can
// be picked up, dragged, swapped, put inside another panel or attached to it,
// and brought into close-up. The scene controller makes one per node
// definition of the level and the rule board keeps them in creation order.
//
// A panel holds what it shows (its content: a scene content, or a hotspot
// while the hotspot's playback runs), its state (for every state variable of
// its definition the current value), its relations (which relations with
// other panels hold now and which actions are possible, shown as hidden and
// marked frame sides), and its placement (on the board or not, its board
// position, the panels inside it and attached to it, busy and locked). It
// drives its NodeView, which draws the panel, its frame and its hotspot
// indicators.
//
// Listeners are told in registration order over the list as it was when the
// notification began, so a listener may add or remove listeners meanwhile (a
// removed one is not told any more); no notification allocates.
//
// The panel binds the embedded-node drawables of its definition and updates
// them, its switches and its panel-state drawables on every pass of the
// rules.
//
// The panel draws through layer stacks: the main stack shows its content,
// and each reference drawable of its definition that targets a scene content
// draws it through a layer slot's stack. Per layer the panel keeps which
// drawables are visible under the current states, with one playback (node
// request) each: a timed one runs from when the drawable appears to the end
// of its duration, advanced by the scene's ticker; a standing one has no
// time. A content that is itself a drawable of a layer plays as the panel's
// main request.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/ContentElement.h"
#include "content/IScenePanel.h"
#include "content/SpriteFrame.h"
#include "drawing/DrawRecord.h"
#include "engine/Matrix4x4.h"
#include "engine/Object.h"
#include "engine/OrderedDictionary.h"
#include "engine/Rect.h"
#include "foundation/CellCoord.h"
#include "foundation/ITween.h"
#include "foundation/IntervalTicker.h"
#include "foundation/RectD.h"
#include "foundation/RegistrationList.h"
#include "foundation/RelationKind.h"
#include "foundation/ViewMatrix.h"
#include "presentation/IViewedPanel.h"
#include "scene/ISceneNodeListener.h"

namespace game {

class DebugLogger;
class DrawableElement;
class LayerSlot;
class NodeRequest;
class HotspotElement;
class HotspotMoveTween;
class ITransformSource;
class LayerElement;
class LayerStyle;
class NodeDefinition;
class NodeFrameList;
class NodeLayerStack;
class NodeView;
class RelationElement;
class RuleBoard;
class RuleList;
class SceneContentElement;
class SceneController;
class StyleElement;

class SceneNode : public IViewedPanel {
public:
    // State variable to its current value, in the order the variables first
    // got one (the order the rule propagation follows).
    using StateTable = engine::OrderedDictionary<StyleElement*, RuleList*, ElementHash, ElementEqual>;
    using RelationList = std::vector<RelationElement*>;
    using NodeList = std::vector<SceneNode*>;

    // Makes the panel's view under the controller and registers the panel
    // with the controller's ticker. The panel is not initialised yet.
    SceneNode(NodeDefinition& definition, SceneController& controller, float cellWidth, float cellHeight);
    // Takes the panel's listeners off the ticker and off the panels inside
    // it, and destroys its view.
    ~SceneNode() override;
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    // First-time set-up of layers, content and states; nothing once done.
    void Initialise();
    bool IsInitialised() const { return initialised_; }
    // Disposes of the view and destroys its object; the panel stops
    // receiving ticks.
    void DestroyView();

    // A listener must stay alive while it is registered; null is ignored.
    void AddListener(ISceneNodeListener* listener);
    // Removes the first registration.
    void RemoveListener(ISceneNodeListener* listener);
    bool HasListener(const ISceneNodeListener* listener) const { return listeners_.Contains(listener); }

    // ---- Content -----------------------------------------------------------------

    void SetContent(ContentElement* element);
    // The content as last set.
    ContentElement* GetContent() const { return content_; }
    // The content shown: null without content or for content of another
    // panel's definition; a panel definition stands for its initial content
    // (which then becomes the content).
    ContentElement* GetCurrentContent();
    // The nearest scene content of the content (itself included); null
    // without current content and while the panel is busy.
    SceneContentElement* GetContentAncestor() override;
    // The relations of the content ancestor; an empty list without one.
    const std::vector<std::shared_ptr<RelationElement>>& GetContentRelations();
    // Every relation declared anywhere under the definition.
    const RelationList& GetOwnRelations() const { return ownRelations_; }
    // The transform of the shown content; null when there is none.
    ITransformSource* GetTransformSource() const { return transformSource_; }
    // The move of the hotspot the panel shows; else the main request (null
    // without one).
    ITween* GetActivePlayback() const;
    // The playback of a content that is a drawable of a layer; null for any
    // other content. It is drawn but not started by the panel.
    NodeRequest* GetMainRequest() const { return mainRequest_.get(); }

    // ---- State -------------------------------------------------------------------

    // The current value of the variable; null when it has none.
    RuleList* GetStateValue(const StyleElement* variable) const override;
    const StateTable& GetStates() const { return states_; }
    // Every variable of the definition with values starts at its default
    // value; behaviours are reset; then the panel's conditions and links are
    // brought up to date.
    void InitStates();
    // Applies the changes in their order (reset first clears the states),
    // refreshes the layers and composers, tells the listeners and brings the
    // hotspots up to date; whether an automatic hotspot started. A variable
    // of another panel, or null, is warned about and left out. Applying
    // while the rule propagation reads the states is an error, logged; the
    // changes are applied all the same.
    bool ApplyStates(const StateTable& changes, bool reset);
    bool ApplyState(StyleElement* variable, RuleList* value);
    // The rule propagation holds the states still while it reads them.
    const StateTable& BeginStateRead();
    void EndStateRead();
    int GetStateReadCount() const { return stateReadCount_; }
    // Whether the panel of the definition's second watched value holds it
    // now; and, unless that one is held, the same for the first.
    bool IsSecondGoalHeld() const;
    bool IsFirstGoalHeld() const;

    // ---- Steps of the fixed-point pass ---------------------------------------------

    // Lets the behaviours of the definition's scenes evaluate and refreshes
    // the layers they changed; whether a behaviour reported a change.
    bool EvaluateBehaviours();
    void ApplyDrawableConditions(RuleBoard& board);
    void UpdateLinks();
    // Activates the first pending hotspot of kind 0; whether there was one.
    bool StartFirstAutomaticHotspot();

    // ---- Hotspots ----------------------------------------------------------------

    // The hotspots the view shows and the pending ones follow the content
    // and the hotspots' conditions.
    void UpdateHotspots();
    const std::vector<HotspotElement*>& GetPendingHotspots() const { return pendingHotspots_; }
    // A hotspot with a duration (or without target) plays on the panel,
    // which is busy until its move ends; one without goes to its target at
    // once and asks for an autosave.
    void ActivateHotspot(HotspotElement* hotspot);
    // A playback of the panel stopped: a hotspot's move ends its busy time;
    // the last timed playback of a layer key to end tells the listeners the
    // states changed.
    void OnPlaybackFinished(ITween& tween);
    // Advances the main request, the hotspot's move and every running
    // playback to the scene time.
    void Tick(std::int32_t ticks, std::int64_t ms);

    // ---- Layers and playbacks ---------------------------------------------------

    // The layers bound to the variables (all layers for null) follow the
    // states.
    void RefreshLayers(const std::vector<LayerStyle*>* variables);
    void UpdateLayers(const std::vector<LayerElement*>& layers);
    // Shows the drawables the layer now chooses and hides those it dropped;
    // a drawable that stays keeps its playback while it runs, and starts
    // again once it has ended.
    void UpdateLayer(LayerElement& layer);
    // The behaviour's choice first; then each drawable whose condition
    // holds, and those without a condition only when the layer has neither
    // a behaviour nor a style with values.
    std::vector<DrawableElement*> ComputeVisibleDrawables(LayerElement& layer);
    // A drawable that already has a playback is warned about and keeps it.
    void ShowDrawable(LayerElement& layer, DrawableElement& drawable, int index, bool start);
    void HideDrawable(LayerElement& layer, DrawableElement& drawable);
    bool IsRequestRunning(const DrawableElement& drawable) const;
    // The playback of a shown drawable; null for one not shown.
    NodeRequest* GetRequest(const DrawableElement& drawable) const;
    // Null for a layer the panel never updated.
    const std::vector<DrawableElement*>* GetVisibleDrawables(const LayerElement& layer) const;
    // The timed playbacks that run and the standing ones of a layer key;
    // null when it has none.
    const std::vector<std::shared_ptr<NodeRequest>>* GetRunningPlaybacks(const LayerStyle* key) const;
    const std::vector<std::shared_ptr<NodeRequest>>* GetStandingPlaybacks(const LayerStyle* key) const;
    // Some visible drawable of a layer of the main stack is aligned to the
    // board position.
    bool HasAlignedDrawable() const;
    // The main stack first, then the layer slots' stacks.
    const std::vector<NodeLayerStack*>& GetStacks() const { return stacks_; }
    const std::vector<std::unique_ptr<LayerSlot>>& GetLayerSlots() const { return slots_; }
    // The frames the main stack's layers use.
    std::vector<SpriteFrame::Ptr> CollectTargets() const;

    // ---- Relations ---------------------------------------------------------------

    // Takes the relations that hold now and the actions possible now (null
    // meaning none), updates the frame sides and tells the listeners when
    // either set changed.
    void SetRelations(const RelationList* held, const RelationList* possible);
    void AddHeldRelation(RelationElement* relation);
    void RemoveHeldRelation(RelationElement* relation);
    void AddPossibleAction(RelationElement* relation);
    void RemovePossibleAction(RelationElement* relation);
    void DropHeldRelation(RelationElement* relation);
    void DropPossibleAction(RelationElement* relation);
    RelationList GetHeldRelations() const { return held_; }
    RelationList GetPossibleActions() const { return possible_; }
    // Per side, the number of held relations and possible actions on it.
    int GetHeldCount(RelationKind side) const;
    int GetPossibleCount(RelationKind side) const;
    // The side of the relation on this panel: its kind, or the opposite
    // kind when this panel is the relation's target.
    RelationKind SideOf(const RelationElement& relation) const;

    // ---- Placement and neighbours --------------------------------------------------

    // The view is shown exactly while the panel is placed.
    void SetPlaced(bool value);
    bool IsOnBoard() const override { return placed_; }
    void SetBoardPosition(bool shownInCell, float x, float y);
    // SetBoardPosition, then the view's screen rectangle.
    void SetBoardRect(bool shownInCell, float x, float y, engine::Rect rect);
    CellCoord GetBoardPosition() const { return boardPosition_; }
    bool IsShownInCell() const { return shownInCell_; }

    void AddContained(SceneNode* node);
    void RemoveContained(SceneNode* node);
    void ClearContained();
    bool IsContained(const SceneNode* node) const;
    const NodeList& GetContained() const { return contained_; }
    int GetContainedCount() const override { return static_cast<int>(contained_.size()); }
    IScenePanel* GetContainedPanel(int index) const override;
    void AddAttached(SceneNode* node);
    void RemoveAttached(SceneNode* node);
    void ClearAttached();
    bool IsAttached(const SceneNode* node) const;
    const NodeList& GetAttached() const { return attached_; }

    void UpdateLocked();
    // Locked, or the container of a held contain relation.
    bool IsLocked() const;
    bool IsBusy() const override { return busy_; }
    // Not busy and no playback blocks interaction.
    bool IsSettled() const override;
    // No timed playback runs on the layers keyed by the variable.
    bool IsLayerIdle(const LayerStyle* variable) const;
    // Some layer key of the main stack has neither running nor standing
    // playbacks; the drag keeps stepping while it has.
    bool HasUnregisteredLayers() const override;
    // The panel's lift, made on first use with 6 frames.
    NodeFrameList& GetFrameList();
    // The panel's records for the transform, as the main stack composes
    // them; called by its view once per frame and by the embedded-node
    // drawables that show it. While the panel is lifted they lie on a shadow
    // of themselves. Valid until the draw-record pool is rewound.
    DrawRecordList* BuildDrawList(const engine::Matrix4x4& transform) override;

    // ---- Flags -------------------------------------------------------------------

    bool HasFlag(int flag) const { return flags_.count(flag) != 0; }
    // Flags 4, 5 and 6 also switch the frame's three display options; every
    // flag goes to the main stack's trace switch.
    void SetFlag(int flag, bool on);

    // ---- View --------------------------------------------------------------------

    // Null once the view was destroyed.
    NodeView* GetView() const override;
    // The columns of the controller's board.
    int GetBoardColumns() const override;
    // The view's screen rectangle moved to the origin.
    engine::Rect GetViewRect() const;
    // Passes the style on only when it differs from the view's.
    void SetFrameStyle(bool style);
    void SetFocusPoint(float x, float y);
    void HideFrameSide(int side);
    void ShowFrameSide(int side);
    const std::set<int>& GetHiddenFrameSides() const;
    const std::set<int>& GetMarkedFrameSides() const;
    // Nudges the view when the panel is settled; false.
    bool StartNudge(float x, float y);
    void SetIndicatorMode(int mode);
    bool HasHotspots() const;
    // The view's hotspot at the view point within the limit (0: only one
    // whose area holds it), and its first hotspot of a kind; null without a
    // view.
    HotspotElement* HitTestHotspot(float x, float y, double limit) const;
    HotspotElement* FindHotspot(int kind) const;
    // The view the main stack's composer sees the content through.
    void SetComposerView(const ViewMatrix& matrix, const RectD& rect);

    SceneController& GetController() const { return *controller_; }
    // The controller's answers, for the content's drawables.
    IScenePanel* FindPanel(const NodeDefinition* definition) const override;
    bool IsPanelHeld(const NodeDefinition* definition) const override;
    NodeDefinition* GetCellOccupantOf(const NodeDefinition* definition) const override;
    NodeDefinition* GetDefinition() const { return definition_; }
    NodeLayerStack& GetMainStack() const { return *mainStack_; }

    // For logs: the content and the main stack's state.
    std::string Describe();
    std::string ToString() const;

    static DebugLogger& Logger();

private:
    class RequestListener : public ITweenListener {
    public:
        explicit RequestListener(SceneNode& node) : node_(node) {}
        void OnStart(ITween& tween) override;
        void OnStop(ITween& tween) override;
        void OnUpdate(ITween& tween, float progress) override;

    private:
        SceneNode& node_;
    };

    // Registered on every panel inside this one: what it shows decides
    // whether this one is locked.
    class NeighbourListener : public ISceneNodeListener {
    public:
        explicit NeighbourListener(SceneNode& node) : node_(node) {}
        void OnNodeChanged(SceneNode& node) override;
        void OnContentSet(SceneNode& node) override;

    private:
        SceneNode& node_;
    };

    class TickListener : public ITickListener {
    public:
        explicit TickListener(SceneNode& node) : node_(node) {}
        void OnTick(std::int32_t tickCount, std::int64_t elapsedMs) override;

    private:
        SceneNode& node_;
    };

    template <class Notify>
    void NotifyListeners(Notify&& notify);
    void UpdateViewTransform();
    void SetHotspotTween(HotspotElement* hotspot, bool start);
    // Every stack's composer takes the registered playbacks.
    void UpdateComposers();
    // The counter of a side; null for a kind without a frame side.
    int* HeldCounter(RelationKind side);
    int* PossibleCounter(RelationKind side);

    engine::Ref<SceneController> controller_;
    NodeDefinition* definition_;
    engine::Ref<NodeView> view_;
    std::unique_ptr<NodeLayerStack> mainStack_;
    std::unique_ptr<NodeFrameList> frameList_;
    // The shadow's name, made on the first lifted draw.
    std::string shadowName_;
    std::vector<NodeLayerStack*> stacks_;
    std::vector<std::unique_ptr<LayerSlot>> slots_;
    RequestListener requestListener_;
    NeighbourListener neighbourListener_;
    TickListener tickListener_;
    // The ticker the tick listener is registered with; null once it was
    // taken off.
    IntervalTicker* ticker_ = nullptr;
    bool initialised_ = false;
    ContentElement* content_ = nullptr;
    ContentElement::TypeIndex elementsByType_;
    RelationList ownRelations_;
    RegistrationList<ISceneNodeListener> listeners_;
    std::vector<HotspotElement*> pendingHotspots_;
    HotspotMoveTween* hotspotTween_ = nullptr;
    using RequestPtr = std::shared_ptr<NodeRequest>;
    using PlaybackTable = engine::OrderedDictionary<LayerStyle*, std::vector<RequestPtr>>;
    RequestPtr mainRequest_;
    // Timed playbacks that run, and standing ones, by layer key.
    PlaybackTable running_;
    PlaybackTable standing_;
    // Every playback by its drawable's id; an ended timed one stays until
    // its drawable is hidden or shown again.
    engine::OrderedDictionary<std::string, RequestPtr> requests_;
    engine::OrderedDictionary<LayerElement*, std::vector<DrawableElement*>> visibleDrawables_;
    // The running playbacks of one tick, kept for its room.
    std::vector<RequestPtr> tickScratch_;
    bool ticking_ = false;
    bool busy_ = false;
    bool locked_ = false;
    StateTable states_;
    RelationList held_;
    std::array<int, 6> heldCounts_{};
    RelationList possible_;
    std::array<int, 6> possibleCounts_{};
    bool placed_ = false;
    CellCoord boardPosition_ = CellCoord::Zero;
    bool shownInCell_ = false;
    ITransformSource* transformSource_ = nullptr;
    std::set<int> flags_;
    NodeList contained_;
    NodeList attached_;
    int stateReadCount_ = 0;
};

}  // namespace game
