// Lets the rules engine choose what a panel shows: a list of drawables
// paired index by index with a list of conditions. After each pass of the
// rules engine the drawables whose conditions hold are the active ones; the
// switch draws the first of them, or all of them, or the one a script
// behaviour selects.
//
//   <switch id="lamp" format="1" alignment="None" draw-mode="Normal"
//           anchor="0;0" offset-units="0;0" offset-pixels="0;0"
//           drawables="lamp-off;lamp-on" mode="First">
//     <conditions>
//       <condition id="is-off" .../>
//       <condition id="is-on" .../>
//     </conditions>
//   </switch>
//
// A switch may take its pairing from another switch (pairs-of) and keep its
// own mode and active list for drawing. The children are collected with
// force: the switch decides whether they show.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "content/DrawableElement.h"
#include "content/ElementRef.h"
#include "drawing/FlagSet64.h"

namespace game {

class ConditionElement;
class IConditionEvaluator;
class IContentBehaviour;
class ScriptBinding;

namespace SwitchVocabulary {
inline constexpr std::string_view DrawablesAttribute = "drawables";
inline constexpr std::string_view ModeAttribute = "mode";
inline constexpr std::string_view BindingAttribute = "binding";
inline constexpr std::string_view PairingSourceAttribute = "pairs-of";
}  // namespace SwitchVocabulary

// Which of the active drawables a switch shows.
enum class SwitchMode : std::int32_t {
    First = 0,  // the first active drawable
    All = 1,    // every active drawable (any value but First does so)
};

class SwitchDrawable : public DrawableElement {
public:
    // A drawable and the condition it shows under, in pairing order.
    using Pairs = std::vector<std::pair<DrawableElement*, ConditionElement*>>;
    // Pairs beyond this many share the bits of the selection.
    static constexpr int SelectionBits = 64;

    SwitchDrawable();
    ~SwitchDrawable() override;

    std::string_view GetElementName() const override { return DrawableVocabulary::SwitchElementName; }
    // The base attributes, then the drawables and the mode (both required),
    // the script binding and the pairing source.
    bool ParseAttributes(Attributes& attributes) override;
    // The base children; then the conditions list, whose items become
    // children of the switch.
    bool ReadChild(engine::XmlReader& reader) override;

    // The resolved drawables (ids that find none are passed over, so the
    // index counts resolved drawables only) with the conditions of the same
    // index; the pairing source's pairs when it has one. Worked out once.
    // Content errors do not stop the pairing: a drawable listed twice is
    // paired once, drawables beyond the conditions are left unpaired, and a
    // chain of pairing sources that comes back on itself is cut; each is
    // logged once.
    const Pairs& BuildPairs();
    std::size_t GetConditionCount() const { return conditions_.size(); }
    // The condition at the drawable's index among the resolved drawables;
    // null when it is not listed or has no condition.
    ConditionElement* ConditionFor(const DrawableElement* drawable) const;
    SwitchMode GetMode() const { return mode_; }
    ScriptBinding* GetBinding() const;
    IContentBehaviour* GetBehaviour() const;
    const std::vector<std::shared_ptr<ConditionElement>>& GetConditions() const { return conditions_; }

    // Called by the rules engine on each pass: the active drawables become
    // those whose conditions hold. True when the set differs from the last
    // pass (always on the first).
    bool UpdateSelection(IConditionEvaluator& board);
    // What the switch shows now: the behaviour's choice, every active
    // drawable (a mode other than First), or the first active one. Valid
    // until the next call.
    const std::vector<DrawableElement*>& CurrentSelection();
    const std::vector<DrawableElement*>& GetActive() const { return active_; }

    int GetComposeMode() override;
    // The switch, then the leaves of every listed drawable, active or not.
    LeafList& GatherLeaves(LeafList& list) override;
    using DrawableElement::GetRect;
    // The first paired drawable's rectangle; the unit square without, and
    // when that drawable's rectangle comes back to this switch (logged once).
    RectD GetRect() override;
    bool IsTimed() override { return false; }
    bool IsStatic() override { return false; }
    int GetDrawMode() override { return 0; }
    // The records of what CurrentSelection shows; nothing while no drawable
    // is active.
    DrawRecordList* BuildDrawRecords(bool collecting, const engine::Matrix4x4& transform, float eased, float c1,
                                     float c2) override;

private:
    const Pairs& OwnPairs();

    ElementRef<ScriptBinding> binding_;
    ElementRef<SwitchDrawable> pairingSource_;
    ElementRefList<DrawableElement> drawables_;
    std::vector<std::shared_ptr<ConditionElement>> conditions_;
    SwitchMode mode_ = SwitchMode::First;
    std::vector<DrawableElement*> active_;
    std::optional<FlagSet64> lastSelection_;
    std::vector<DrawableElement*> selection_;
    std::optional<Pairs> pairs_;
    std::optional<Pairs> ownPairs_;
    bool askingRect_ = false;
    bool rectLoopReported_ = false;
};

}  // namespace game

template <>
struct engine::EnumNames<game::SwitchMode> {
    static constexpr std::string_view typeName = "SwitchMode";
    static constexpr engine::EnumMember members[] = {{"First", 0}, {"All", 1}};
};
