// Moves one target drawable by the points whose conditions hold, so that
// the state of the scene (another panel's state, say) places it: the points
// are paired index by index with the conditions, and after each pass of the
// rules engine the target is drawn displaced by the sum of the points whose
// conditions held, in view units. While no condition holds it is not drawn.
//
//   <panel-state id="needle" format="1" alignment="None" draw-mode="Normal"
//                anchor="0;0" offset-units="0;0" offset-pixels="0;0"
//                target="needle-picture" offsets="0.1;0|0;0.2">
//     <conditions>
//       <condition id="east" .../>
//       <condition id="south" .../>
//     </conditions>
//   </panel-state>
//
// The target is collected without force: it shows only when its own
// visible flag is set.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "content/DrawableElement.h"
#include "content/ElementRef.h"
#include "engine/Vector2.h"

namespace game {

class ConditionElement;
class IConditionEvaluator;

namespace NodeStateVocabulary {
inline constexpr std::string_view TargetAttribute = "target";
// Not "points": every drawable reads that as its outline.
inline constexpr std::string_view PointsAttribute = "offsets";
}  // namespace NodeStateVocabulary

class NodeStateDrawable : public DrawableElement {
public:
    // A point and the condition it counts under, in pairing order.
    using PointConditions = std::vector<std::pair<engine::Vector2, ConditionElement*>>;

    NodeStateDrawable();
    ~NodeStateDrawable() override;

    std::string_view GetElementName() const override { return DrawableVocabulary::NodeStateElementName; }
    // The base attributes, then the target and the points (required; joined
    // by the point separator of outlines).
    bool ParseAttributes(Attributes& attributes) override;
    // The base children; then the conditions list, whose items become
    // children.
    bool ReadChild(engine::XmlReader& reader) override;

    // The target; null when it names no drawable.
    DrawableElement* GetTarget() const { return target_.Get(); }
    const std::vector<engine::Vector2>& GetPoints() const { return points_; }
    // Null until a conditions list was read.
    const std::vector<std::shared_ptr<ConditionElement>>* GetConditions() const {
        return hasConditions_ ? &conditions_ : nullptr;
    }

    // Point i with condition i while both exist; worked out once. A point
    // listed twice counts once (logged once).
    const PointConditions& BuildPointConditions();
    // Called by the rules engine on each pass: the offset becomes the sum
    // of the points whose conditions hold. True when the offset or whether
    // any held changed.
    bool UpdatePoint(IConditionEvaluator& board);
    engine::Vector2 GetOffset() const { return offset_; }
    bool AnyHolds() const { return anyHolds_; }

    // The target's answers; false without a target.
    bool IsTimed() override;
    bool IsStatic() override;
    int ComputeDuration() override;
    // The target's records, moved by the offset in view pixels (the
    // translation itself moves, whatever the transform's axes); nothing
    // while no condition holds.
    DrawRecordList* BuildDrawRecords(bool collecting, const engine::Matrix4x4& transform, float eased, float c1,
                                     float c2) override;

private:
    ElementRef<DrawableElement> target_;
    std::vector<engine::Vector2> points_;
    std::vector<std::shared_ptr<ConditionElement>> conditions_;
    bool hasConditions_ = false;
    bool anyHolds_ = false;
    engine::Vector2 offset_{0.0f, 0.0f};
    std::optional<PointConditions> pairs_;
};

}  // namespace game
