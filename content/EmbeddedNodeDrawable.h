// Shows, inside one panel, the view of another panel: one the panel holds,
// one its content's relations reach, or the one beneath it in its cell.
// Which panel is decided from the scene each time it is drawn; while none
// applies, a small placeholder in the background colour is drawn instead.
// Optionally the first record of a frame drawable masks the embedded view.
//
//   <embedded-panel id="window" format="1" alignment="None" draw-mode="Normal"
//                   anchor="0;0" offset-units="0;0" offset-pixels="0;0"
//                   panels="garden;yard" standing="false" placeholder-states="window-shut"
//                   frame="window-frame">
//     <embed-when><condition .../></embed-when>
//   </embedded-panel>
//
// The placeholder is an engine sprite, made on the main thread only, while
// drawables are made during the content parse on the content worker: a
// drawable made there joins a pending list (under its own lock) that the
// content loader finishes on the main thread once the document is read.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "content/DrawableElement.h"
#include "content/ElementRef.h"
#include "drawing/SpriteHandle.h"
#include "engine/Object.h"

namespace engine {
class Sprite;
}

namespace game {

class ConditionElement;
class DebugLogger;
class IConditionEvaluator;
class IScenePanel;
class NodeDefinition;
class RuleList;

namespace EmbeddedNodeVocabulary {
inline constexpr std::string_view PlaceholderStatesAttribute = "placeholder-states";
inline constexpr std::string_view FrameAttribute = "frame";
inline constexpr std::string_view NodeKeysAttribute = "panels";
inline constexpr std::string_view StandingRequestAttribute = "standing";
// The list holding the drawable's second condition.
inline constexpr std::string_view EmbedConditionElement = "embed-when";
// The name of the placeholder's texture.
inline constexpr std::string_view PlaceholderTextureName = "embedded-panel-placeholder";
}  // namespace EmbeddedNodeVocabulary

class EmbeddedNodeDrawable : public DrawableElement {
public:
    // On the main thread the placeholder is made at once; elsewhere the new
    // drawable joins the pending list.
    EmbeddedNodeDrawable();
    // Leaves the pending list when still in it.
    ~EmbeddedNodeDrawable() override;

    std::string_view GetElementName() const override { return DrawableVocabulary::EmbeddedNodeElementName; }
    // The base attributes, then the frame drawable, the panels (required),
    // the standing flag (required) and the placeholder states (required).
    bool ParseAttributes(Attributes& attributes) override;
    // The base children; then the embed-condition list, whose first item
    // becomes the embed condition and a child.
    bool ReadChild(engine::XmlReader& reader) override;

    // ---- Main-thread work the parse leaves ---------------------------------------

    // Makes the placeholder for the pending drawables and empties the list.
    // Main thread.
    static void FinishPending();
    static std::size_t PendingCount();
    // The shared placeholder: a 4 x 4 texture of the background colour, made
    // when there is none (again when the engine destroyed it). Main thread.
    static void PlaceholderSprite();
    static engine::Sprite* GetPlaceholder();

    // ---- The panel that shows it ---------------------------------------------------

    // Set by the panel whose content holds the drawable; null when it goes.
    void SetBinding(IScenePanel* panel) { binding_ = panel; }
    IScenePanel* GetBinding() const { return binding_; }
    bool GetStandingRequest() const { return standingRequest_; }
    ConditionElement* GetEmbedCondition() const { return embedCondition_.get(); }
    // A condition also becomes a child.
    void SetEmbedCondition(std::shared_ptr<ConditionElement> condition);
    // Called by the rules engine on each pass; whether the condition result
    // changed. Without an embed condition the result becomes true once.
    bool UpdateCondition(IConditionEvaluator& board);
    bool GetConditionResult() const { return conditionResult_; }

    // Whether the placeholder is drawn instead of another panel: without a
    // binding panel or a true condition result; when the binding panel holds
    // a placeholder state on the drawable's layer; unless there are
    // candidates, while the binding panel is busy; unless there is an embed
    // condition, when the panel shows another content than the drawable's.
    bool IsSatisfied();
    // The panels the binding panel holds, then the free panels (neither on
    // the board nor held) that the relations of the drawable's content
    // reach. Valid until the next call.
    const std::vector<IScenePanel*>& GetCandidates();
    // The first of the panels named by the drawable that is a candidate
    // (none when none is); without names, the first candidate; without
    // candidates, the panel beneath the drawable's panel in its cell.
    IScenePanel* ChosenNode();
    bool ChosenNodeHasUnregisteredLayers();
    // The drawable's sprite handle, made empty on first use.
    SpriteHandle& GetSpriteHandle();

    // The frame drawable; null without one, and when it names this drawable.
    DrawableElement* GetFrameDrawable() const;
    const ElementRefList<NodeDefinition>& GetNodeKeys() const { return nodeKeys_; }
    const ElementRefList<RuleList>& GetPlaceholderStates() const { return placeholderStates_; }

    // 3 when it draws the placeholder or a panel, else 8.
    int GetComposeMode() override;
    using DrawableElement::GetRect;
    // The frame drawable's rectangle; the unit square without.
    RectD GetRect() override;
    bool IsTimed() override { return false; }
    bool IsStatic() override { return false; }
    int GetDrawMode() override { return 0; }
    // The chosen panel's draw list, or the placeholder; with a frame
    // drawable that draws, its records with the first one masking those.
    DrawRecordList* BuildDrawRecords(bool collecting, const engine::Matrix4x4& transform, float eased, float c1,
                                     float c2) override;

    static DebugLogger& Logger();

private:
    DrawRecordList* BuildOwnRecords(const engine::Matrix4x4& transform);

    ElementRefList<RuleList> placeholderStates_;
    ElementRef<DrawableElement> frameDrawable_;
    ElementRefList<NodeDefinition> nodeKeys_;
    bool standingRequest_ = false;
    std::shared_ptr<ConditionElement> embedCondition_;
    IScenePanel* binding_ = nullptr;
    std::unique_ptr<SpriteHandle> spriteHandle_;
    bool conditionResult_ = false;
    std::vector<IScenePanel*> candidates_;
    bool missingPanelReported_ = false;
};

}  // namespace game
