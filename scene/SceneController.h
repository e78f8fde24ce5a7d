// The single play-scene object: it owns the board (its cells, layout and
// graphic), one panel per node definition of the level, the rule board, the
// variant selector, the scene's 20 ms clock with the audio channels and the
// sound director, the pending view transitions, the drag tracker and the
// hint overlay, and answers the questions the rules engine, the panels and
// the snapshots ask about the board. Other parts reach it through Instance.
//
// The shell creates it once, then calls Init, SetHost, LoadLevel and
// StartPlay; from then on the engine drives it once per frame. Each
// unpaused frame, Tick runs six steps in this order: leave the zoom view on
// a device that is not the default one; enter a deferred board mode once the
// screen layout stops zooming; update the ticker, whose listeners are told
// in registration order (the audio channels, the controller's own listener,
// then per panel its view and the panel); move the views of the pending
// transitions (unless a drag runs); rewind the draw records; run the rule
// board's fixed-point pass.
//
// Still to come, where the comments below mark its place: the chapter row
// of the menu.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentElement.h"
#include "engine/Object.h"
#include "engine/OrderedDictionary.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/Vector2.h"
#include "foundation/CellCoord.h"
#include "foundation/DrivenTween.h"
#include "foundation/IntervalTicker.h"
#include "foundation/RegistrationList.h"
#include "foundation/Tween.h"
#include "presentation/OverlayController.h"
#include "scene/BoardCells.h"
#include "scene/BoardLayout.h"
#include "scene/ISceneListener.h"
#include "scene/MemberBroadcaster.h"
#include "scene/SceneMode.h"

namespace game {

class AudioChannelManager;
class BoardGraphic;
class DebugLogger;
class DocumentElement;
class DragTracker;
class HintGestureOverlay;
class HotspotElement;
class InputEvent;
class NodeDefinition;
class RuleBoard;
class SceneHost;
class SceneInputListener;
class SceneNode;
class SceneNodeWatcher;
class SceneSnapshot;
class SceneTickListener;
class SoundDirector;
class VariantListenerHandler;
class VariantReevaluateHandler;
class VariantSelector;
class ViewTransition;

// A UI panel: the views of the placed panels are its child panels.
class SceneController : public MemberBroadcaster<IBroadcastMember> {
public:
    // Definition to its panel, in creation order.
    using NodeTable = engine::OrderedDictionary<const NodeDefinition*, std::unique_ptr<SceneNode>,
                                                ElementHash, ElementEqual>;
    using TransitionList = std::vector<std::unique_ptr<ViewTransition>>;

    // Frames an autosave waits after it was requested.
    static constexpr int AutosaveDelayFrames = 10;
    // Pointer kinds: over a piece that moves or plays, dragging or over a
    // settled piece in board mode, over an active hotspot.
    static constexpr int CursorBusy = 1;
    static constexpr int CursorGrab = 2;
    static constexpr int CursorPoint = 3;
    // The flags every panel gets when it is made. 7 (lift locked pieces
    // under the pointer) and 5 (never swapped away) are not among them.
    static constexpr int SceneFlagValues[3] = {0, 2, 8};
    // The drag tracker's lift steps.
    static constexpr int DragStepLimit = 6;

    SceneController();
    ~SceneController() override;

    // The most recently constructed controller; null once it is destroyed.
    static SceneController* Instance();
    // Verbose placement lines.
    static DebugLogger& Log();
    // Whether the instance's drag tracker is dragging; false without one.
    static bool IsDraggingNow();

    // ---- Lifecycle ---------------------------------------------------------------

    // Stretches the controller over its parent and builds the board and
    // every object it owns: a two by two grid of cells of the given size and
    // its graphic, the rule board (disabled), the variant selector, the 20 ms
    // ticker with the audio channels as its first listener, the sound
    // director, the hint overlay, the drag tracker and the controller's own
    // listeners. Mode Board, without a transition or notification.
    void Init(float cellWidth, float cellHeight);
    // Detaches from the old host and attaches to the new one (null for
    // none), with the tutorial hints a host supplies; the same host twice
    // ends registered once.
    void SetHost(SceneHost* host);
    // Null once the host was destroyed.
    SceneHost* GetHost() const;
    // Replaces the panels by those of the level: the old level's panels go
    // (and every reference the controller kept to them), one panel per
    // definition of the new one is made and initialised, the variant
    // selector takes the level and the rules are enabled again. Play must
    // be started again afterwards.
    void LoadLevel(DocumentElement* level);
    DocumentElement* GetLevel() const { return level_; }
    // The level's sound rules (none without a level) to the sound director.
    void ApplyLevelSounds();
    // Clears the board, sets mode 0 (when the level has a goal for it) or 1,
    // places the start piece in the focus cell and runs one tick.
    // Whether play resumed from the autosave (or its backup copy).
    bool StartPlay(bool loadAutosave);
    // Nothing before a level is loaded or when the state does not change. A
    // drag under way is dropped where it is.
    void SetPaused(bool paused);
    bool IsPaused() const { return paused_; }
    // Reloads the current level and starts it again, without the autosave.
    void RestartLevel();
    // One scene step (see the top of this file). Also called by the shell
    // right after it loaded a save or jumped to a chapter.
    void Tick();

    // ---- Accessors ---------------------------------------------------------------

    SceneMode GetMode() const { return mode_; }
    engine::Vector2 GetCellSize() const { return cellSize_; }
    IntervalTicker& GetTicker() { return *ticker_; }
    BoardLayout& GetBoardLayout() { return *layout_; }
    const BoardLayout& GetBoardLayout() const { return *layout_; }
    BoardCells& GetBoardCells() { return *cells_; }
    RuleBoard& GetRuleBoard() { return *rules_; }
    const NodeTable& GetNodes() const { return nodes_; }
    AudioChannelManager& GetAudioChannels() { return *audio_; }
    VariantSelector& GetVariantSelector() { return *variants_; }
    SoundDirector& GetSoundDirector() { return *soundDirector_; }
    DragTracker& GetDragTracker() { return *drag_; }
    BoardGraphic* GetBoardGraphic() const { return boardGraphic_.Get(); }
    OverlayController& GetOverlay() { return overlay_; }
    HintGestureOverlay& GetHintOverlay() { return *hintOverlay_; }
    const TransitionList& GetPendingTransitions() const { return pending_; }
    SceneNode* GetFocusedNode() const { return focusedNode_; }
    CellCoord GetFocusCell() const { return focusCell_; }
    SceneNode* GetHoveredNode() const { return hoveredNode_; }
    CellCoord GetHoveredCell() const { return hoveredCell_; }
    SceneNode* GetPickedNode() const { return pickedNode_; }
    SceneNode* GetLiftedNode() const { return liftedNode_; }
    const std::vector<SceneNode*>& GetZoomedNodes() const { return zoomedNodes_; }
    CellCoord GetZoomCell() const { return zoomCell_; }
    bool IsModeOnePending() const { return modeOnePending_; }
    int GetIndicatorMode() const { return indicatorMode_; }
    const std::set<int>& GetSceneFlags() const { return sceneFlags_; }
    engine::Vector2 GetLastPointer() const { return lastPointer_; }
    engine::Vector2 GetAnalogPointer() const { return analogPointer_; }
    // The engine frame of the last drag move, drag end or busy indicator.
    int GetLastGestureFrame() const { return lastGestureFrame_; }
    void SetLastPointer(engine::Vector2 pointer) { lastPointer_ = pointer; }
    // The running mode tweens; null when none runs.
    DrivenTween* GetGridTween() const { return gridTween_.get(); }
    DrivenTween* GetDecorTween() const { return decorTween_.get(); }
    DrivenTween* GetEndingTween() const { return endingTween_.get(); }
    Tween* GetCloseUpTween() const { return closeUpTween_.get(); }

    // ---- Panels ------------------------------------------------------------------

    // The panel of the definition, made when there is none: scene flags,
    // indicator mode, the panel table and the rule board; the scene
    // listeners hear of it.
    SceneNode& CreateNode(NodeDefinition& definition);
    // Takes the panel out of the table, the board, the rule board and every
    // panel that holds it, drops every reference the controller keeps to it
    // (focus, hover, pick, lift, zoom, its pending transitions), tells the
    // scene listeners, then destroys it with its view. Nothing when the
    // definition has no panel.
    void DestroyNode(const NodeDefinition& definition);
    // Every panel off the board and out of the cells, no transition pending,
    // no drag, no focus.
    void ClearBoard();

    // ---- Board queries -----------------------------------------------------------

    // The panel of the definition; a definition without one raises
    // std::out_of_range.
    SceneNode& GetNode(const NodeDefinition* definition) const;
    // The panel, or null.
    SceneNode* FindNode(const NodeDefinition* definition) const;
    // The first cell, in row-major order, whose stack holds the definition;
    // unset when none.
    CellCoord GetCellOf(const NodeDefinition* definition) const;
    CellCoord GetBoardCellOf(const NodeDefinition* definition) const { return GetCellOf(definition); }
    bool HasCell(const NodeDefinition* definition) const { return GetCellOf(definition).IsSet(); }
    // The definition on top of the cell at (x, y); null when the cell is
    // outside the board or empty.
    NodeDefinition* GetTopAt(float x, float y) const;
    // The on-board flag of the definition's panel; false without a panel.
    bool IsOnBoard(const NodeDefinition* definition) const;
    // Whether the definition's panel is the one under the pointer.
    bool IsHovered(const NodeDefinition* definition) const;
    // The first panel, in creation order, that contains or has attached the
    // definition's panel; null otherwise.
    SceneNode* FindHolder(const NodeDefinition* definition) const;
    bool IsHeld(const NodeDefinition* definition) const { return FindHolder(definition) != nullptr; }
    // The entry beneath the definition in its cell's stack; null when it is
    // in no cell or alone.
    NodeDefinition* GetCellOccupantOf(const NodeDefinition* definition) const;

    // ---- Focus and flags ---------------------------------------------------------

    // The old focused panel loses its focus frame, the new one (null for
    // none) gets it; the scene listeners hear of it either way.
    void SetFocusNode(SceneNode* node);
    // The cell where the focus piece goes; the board graphic highlights it.
    void SetFocusCell(CellCoord cell);
    // Adds or removes the flag from the scene flags and every panel, then
    // runs the lift check.
    void SetSceneFlag(int flag, bool on);
    // Inverts the flag on every panel; the scene flags stay.
    void ToggleNodeFlag(int flag);

    // ---- Scene modes ---------------------------------------------------------------

    // Switches to the mode (nothing when it is the current one). Leaving a
    // mode ends the tweens that belong to it, except that the close-up's
    // run goes on into the ending. An animated entry into the board mode
    // while panels are zoomed is deferred until the zoom has ended.
    void SetMode(SceneMode mode, bool animated);
    // Chooses and shows the board decor.
    void UpdateDecor(bool animated);
    // The decor chosen for the board (null for none) replaces the current
    // one: the first decor fades in, the last fades out, one decor gives way
    // to another at full strength.
    void ShowDecor(ContentElement* chosen, bool animated);
    ContentElement* GetDecor() const { return decor_; }
    // The hint overlay on the rectangle of cell (1, 1).
    void PlaceHintOverlay();

    // ---- Piece movement ----------------------------------------------------------

    // The dispatch of one input event (board positions). Taps, double taps,
    // drag starts and analog points count only while input is accepted: not
    // paused and no transition pending. Drag moves and drag ends are always
    // handled, so a drag that started always ends.
    void HandleGesture(const InputEvent& event);
    // A tap at a board point: the hotspot of the settled panel there within
    // the limit is activated and its panel focused; otherwise the panel (or
    // every panel, off the panels) is nudged, with the tap feedback sound.
    void Activate(float x, float y, double limit);
    // The fade indicator near the top-left of the cell under the point, when
    // the panel there cannot react yet (not settled), except in close-up.
    void ShowBusyIndicator(float x, float y);
    // Takes the settled panel of the cell off the board for dragging, or the
    // panel attached to it; null when a transition is pending or nothing can
    // be picked. Plays sound event 4 and focuses the picked panel.
    SceneNode* PickUp(CellCoord cell);
    // The end of a drag: the panel flies to the cell under the drag
    // rectangle's centre (else the nearest cell), whose occupant moves out
    // to the start cell; an occupant that can neither nest nor move sends
    // the panel back to its start cell.
    void DropPiece(SceneNode& node, engine::Rect dragRect, CellCoord startCell);
    // Moves the occupant out of the way to the destination (the first empty
    // cell when unset); null when it cannot move.
    ViewTransition* SwapOut(SceneNode& occupant, CellCoord destination);
    // On each ticker notification: re-aims blocked transitions, steps the
    // drag and lands every transition that has finished.
    void LandTransitions();
    void RetargetBlocked();
    // Places a landed panel (nothing for an unset cell); sound event 5 when
    // asked.
    void Land(SceneNode& node, bool playSound, CellCoord cell);
    // Puts the panel into the cell, or nests it with the occupant; nothing
    // when the panel's definition already has a cell.
    void PlaceNode(SceneNode& node, float x, float y);
    void PlaceNode(SceneNode& node, CellCoord cell) { PlaceNode(node, cell.x, cell.y); }
    // Takes the panel off the board; its contained panel may take its cell.
    void UnplaceNode(SceneNode& node, bool letContainedTakeCell, bool clearPlaced);
    void UnplaceIfPlaced(SceneNode& node, bool letContainedTakeCell, bool clearPlaced);
    bool CanNest(const NodeDefinition* moving, const NodeDefinition* occupant);
    bool CanContain(SceneNode& node, const NodeDefinition* occupant);
    bool CanAttachTo(const NodeDefinition* moving, SceneNode& occupant);
    // The target of the panel's first held contain or attach relation.
    NodeDefinition* ContainTargetOf(SceneNode& node);
    NodeDefinition* AttachTargetOf(SceneNode& node);
    // A drag runs or a pending transition runs.
    bool IsMoving() const;
    bool IsDragging() const;
    void FocusFirstEmptyCell();
    void NotifyBoardChanged();
    // The dragged panel's view follows the drag rectangle.
    void FollowDrag();

    // ---- Pointer, hover, lift and zoom ---------------------------------------------

    // The fractional (row, column) board position of a view rectangle; the
    // grid is scaled about its centre by the rectangle's size against the
    // cell size, so an enlarged view maps to the cell it covers.
    engine::Vector2 BoardPositionOfRect(const engine::Rect& r) const;
    engine::Vector2 BoardPositionOfCell(float x, float y) const;
    // The cell and panel under the pointer, the panels' focus points and
    // the pointer kind.
    void UpdateHover();
    // The pointer kind of the last hover update: 0, CursorBusy, CursorGrab
    // or CursorPoint. The shell has no cursor for it.
    int GetPointerKind() const { return pointerKind_; }
    // Lifts a locked panel under the pointer when scene flag 7 is set.
    void UpdateLift();
    void Lift(SceneNode& node);
    // Leaves the zoom view.
    void CancelZoom();
    // On the default device: zooms into the stack of the cell under the board
    // point, or out again when it is the zoomed one; a haptic tick.
    void ToggleZoom(engine::Vector2 board);
    // The panels of the definitions (in stack order) go into the zoom view;
    // none zooms out.
    void ZoomInto(const std::vector<NodeDefinition*>& definitions, CellCoord cell);
    static bool UsesDefaultDevice();
    // A screen point as a board position; true when it lies in the zoom view
    // and was mapped through the zoomed cell.
    bool ScreenToBoard(engine::Vector2 screen, engine::Vector2& board) const;
    // A board position as a screen point; true when it was mapped through
    // the zoom view.
    bool BoardToScreen(engine::Vector2 board, engine::Vector2& screen) const;
    // The hotspot of the settled panel under a screen point within the
    // limit, with the screen point of its indicator; null and (0, 0) when
    // there is none.
    HotspotElement* HotspotAt(engine::Vector2 screen, double limit, engine::Vector2& screenPoint) const;
    // HotspotAt of the instance; null and (0, 0) without a live one.
    static HotspotElement* HotspotAtScreenPoint(engine::Vector2 screen, double limit, engine::Vector2& screenPoint);

    // ---- Listeners and requests --------------------------------------------------

    // Duplicates are allowed; each registration is told once.
    void AddListener(ISceneListener* listener);
    // Removes the first registration; whether there was one.
    bool RemoveListener(ISceneListener* listener);

    // Schedules an autosave AutosaveDelayFrames frames from now, unless the
    // scene is in its ending.
    void RequestAutosave();
    int GetAutosaveCountdown() const { return autosaveCountdown_; }

    // The scene tick listener's step after the landing: the mode tweens,
    // then every pending transition, advance to the scene time.
    void AdvanceTweens(std::int64_t elapsedMs);

    // ---- Saves and snapshots -------------------------------------------------------
    //
    // A save is a snapshot file in the save-file store, named by its save
    // name: the save folder, the name, the snapshot file extension. Every
    // write goes through the store's atomic replace and keeps the previous
    // good copy as a backup; every load verifies the checksum.

    // The name of the autosave; its file is CloudSaveStatus::FirstSaveFileName.
    static std::string_view AutosaveName();
    static std::string GetSaveFolder();
    static std::string SavePathOf(std::string_view name);
    static bool SaveExists(std::string_view name);
    static bool AutosaveExists();
    // The start-state resource of chapter n; a negative n names the
    // alternative start state.
    static std::string StartStateName(int n);

    // Captures the scene and writes it; whether the file was written (a
    // failure is logged and leaves the previous save).
    bool Save(std::string_view name);
    // The shell's save slots: nothing (false) in the ending.
    bool SaveAs(std::string_view name);
    // Nothing (false) in the ending.
    bool Autosave();
    // Once per frame, also while paused: the tenth call after the last
    // request writes the autosave, or the first later call at which nothing
    // moves.
    void CountDownAutosave();
    // A drag, a picked panel, a pending transition, a panel on the board but
    // not shown in its cell, or a panel playing a hotspot.
    bool IsBusyForAutosave() const;

    // Each answers whether a snapshot was applied. A missing or damaged
    // source leaves the scene as it was; every load that found its source
    // makes the sound director play its one-shot sounds again.
    bool LoadSnapshotFile(std::string_view name);
    bool LoadAutosave();
    // Rebuilds the level and applies its start state from the resources;
    // the start state is read and checked first.
    bool LoadNumberedSnapshot(int n);
    // A snapshot kept as a plain text asset, without checksum.
    bool LoadSnapshotAsset(std::string_view name);

    // The scene now. Panels on their way to a cell are recorded in the cell
    // they are going to.
    std::shared_ptr<SceneSnapshot> CaptureSnapshot();
    // Whether the snapshot can be applied to the level now: no panel twice,
    // every cell on the board, every panel on the board in a cell, no panel
    // holding itself or held twice. When reporting, logs what is wrong with
    // the source and line.
    bool CheckSnapshot(const SceneSnapshot& snapshot, bool report) const;
    // Rebuilds every panel from the snapshot, after CheckSnapshot; false
    // (the scene untouched) when it fails. Records whose ids no longer
    // resolve are left out. A paused scene stays paused.
    bool LoadSnapshot(const SceneSnapshot& snapshot);

protected:
    // Counts the autosave down.
    void LateUpdate() override;

    // The texture cache's unload routine runs on the controller.
    void Start() override;
    // Unless paused: Tick, then one fade step of the host's tutorial hints
    // while the host has them enabled.
    void Update() override;
    // The focus hook: the focused element's panel is made (and shown with
    // the element when that is a scene content) and placed in the focus
    // cell; the ticker starts.
    void OnFocusChanged() override;

    class GridRevealTween;
    class CloseUpTween;
    class CloseUpLayoutListener;
    class OverlayFadeTween;
    class DecorFadeTween;

    engine::Vector2 cellSize_{0.0f, 0.0f};
    std::unique_ptr<BoardCells> cells_;
    std::unique_ptr<BoardLayout> layout_;
    engine::Ref<BoardGraphic> boardGraphic_;
    OverlayController overlay_;
    std::unique_ptr<IntervalTicker> ticker_;
    // Given to every panel when it is made.
    std::set<int> sceneFlags_;
    int indicatorMode_ = 1;
    NodeTable nodes_;
    RegistrationList<ISceneListener> listeners_;
    SceneNode* hoveredNode_ = nullptr;
    SceneMode mode_ = SceneMode::Board;
    int autosaveCountdown_ = 0;

    std::unique_ptr<AudioChannelManager> audio_;
    std::unique_ptr<DragTracker> drag_;
    bool paused_ = false;
    SceneHost* host_ = nullptr;
    // The host as an engine object, when it is one: a host that was
    // destroyed reads as none.
    engine::Ref<engine::Object> hostObject_;
    DocumentElement* level_ = nullptr;
    TransitionList pending_;
    SceneNode* focusedNode_ = nullptr;
    CellCoord focusCell_ = CellCoord::Zero;
    std::unique_ptr<DrivenTween> gridTween_;
    std::unique_ptr<DrivenTween> decorTween_;
    std::unique_ptr<DrivenTween> endingTween_;
    // Kept (the close-up runs on the shell's tween update) so that leaving
    // the close-up for another mode than the ending can end it.
    std::unique_ptr<Tween> closeUpTween_;
    std::unique_ptr<CloseUpLayoutListener> closeUpLayoutListener_;
    engine::Vector2 lastPointer_{0.0f, 0.0f};
    SceneNode* pickedNode_ = nullptr;
    SceneNode* liftedNode_ = nullptr;
    CellCoord lastLiftCell_ = CellCoord::Zero;
    engine::Vector2 analogPointer_;
    CellCoord hoveredCell_ = CellCoord::Zero;
    int pointerKind_ = 0;
    ContentElement* decor_ = nullptr;
    std::vector<SceneNode*> zoomedNodes_;
    CellCoord zoomCell_ = CellCoord::Unset;
    int lastGestureFrame_ = 0;
    bool modeOnePending_ = false;

    // Last, so that they go first: the rule board takes its listeners off
    // the panels and the controller; the selector's watchers and the sound
    // director leave the selector before it goes.
    std::unique_ptr<RuleBoard> rules_;
    std::unique_ptr<VariantSelector> variants_;
    std::unique_ptr<VariantReevaluateHandler> variantNodeWatcher_;
    std::unique_ptr<VariantListenerHandler> variantSceneWatcher_;
    std::unique_ptr<SoundDirector> soundDirector_;
    std::unique_ptr<HintGestureOverlay> hintOverlay_;
    std::unique_ptr<SceneTickListener> tickListener_;
    std::unique_ptr<SceneInputListener> inputListener_;
    std::unique_ptr<SceneNodeWatcher> nodeWatcher_;

private:
    static engine::Ref<SceneController>& InstanceRef();

    // Drops every reference to the panel: focus, hover, pick and drag, lift,
    // zoom and its pending transitions.
    void ForgetNode(SceneNode& node);
    // The panel of a definition laid out in a cell (view rectangle, child of
    // the controller, board position, placed, initialised).
    void LayOutInCell(SceneNode& node, CellCoord cell);
    // Records of panels under way get the cell they are going to.
    void SettleMovingRecords(SceneSnapshot& snapshot) const;
    void StartTransition(std::unique_ptr<ViewTransition> transition, bool atFront);
    // The tweens of the mode being left end, except that the close-up goes
    // on into the ending.
    void EndModeTweens(SceneMode next);
    engine::Rect CellRect(CellCoord cell) const;
    ContentElement* ChooseDecor();
    // The lower-left and upper-right corners of a rectangle on the screen.
    static void ScreenCorners(const engine::RectTransform& rt, engine::Vector2& p0, engine::Vector2& p2);
    // The zoom view's rectangle on the screen (the shell's screen layout);
    // empty without one.
    static engine::Rect ZoomViewScreenRect();

    // Kept between ticks so that landing allocates nothing once they have
    // grown.
    TransitionList landed_;
    TransitionList retargeted_;
};

}  // namespace game
