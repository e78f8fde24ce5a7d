/*
 * Draws a target displaced by a sum of points, each gated by the condition at the same index.
 * Parsing fills the points and the condition list, and the first BuildPointConditions call joins
 * them into pairs that are then kept. UpdatePoint adds up the pairs and stores the sum and whether
 * any condition held. BuildDrawRecords works from that stored state, so a draw reflects the last
 * UpdatePoint and is empty before the first.
 */
#include "content/NodeStateDrawable.h"

#include <algorithm>
#include <string>

#include "content/ChildListReader.h"
#include "content/ConditionElement.h"
#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "content/DocumentElement.h"
#include "content/IConditionEvaluator.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"

namespace game {
namespace {

namespace words = NodeStateVocabulary;

constexpr std::string_view kDuplicate = ": a point listed twice counts once: ";

}  // namespace

NodeStateDrawable::NodeStateDrawable() = default;
NodeStateDrawable::~NodeStateDrawable() = default;

bool NodeStateDrawable::ParseAttributes(Attributes& attributes) {
    bool ok = DrawableElement::ParseAttributes(attributes);
    TryGetObject(attributes, words::TargetAttribute, this, target_);
    ok &= TryGetPointArray(attributes, words::PointsAttribute, DrawableVocabulary::PointSeparator, points_);
    return ok;
}

bool NodeStateDrawable::ReadChild(engine::XmlReader& reader) {
    if (DrawableElement::ReadChild(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        if (!IsComment(reader)) LogUnexpectedNode(*this, reader);
        return false;
    }
    if (reader.Name() != ConditionVocabulary::ConditionListElement) return false;
    conditions_ = ChildListReader::ReadChildList<ConditionElement>(reader, ConditionElement::Factory());
    // Kept apart from the list itself, so that an empty conditions list still differs from none at
    // all.
    hasConditions_ = true;
    ContentUtil::AddChildren(*this, conditions_);
    return true;
}

// The pairs are never rebuilt, so the first call must come after the attributes and children are
// read; a later change to either list would go unseen.
const NodeStateDrawable::PointConditions& NodeStateDrawable::BuildPointConditions() {
    if (pairs_) return *pairs_;
    pairs_.emplace();
    bool duplicateReported = false;
    for (std::size_t i = 0; i < points_.size() && i < conditions_.size(); ++i) {
        const engine::Vector2 point = points_[i];
        const bool listed = std::any_of(pairs_->begin(), pairs_->end(),
                                        [&](const auto& pair) { return pair.first.Equals(point); });
        // The first listing wins together with its condition: points A, B, A with conditions 0, 1,
        // 2 give A with 0 and B with 1, and condition 2 is left out of the pairs.
        if (listed) {
            if (!duplicateReported) {
                engine::Debug::LogError(GetPath(10) + std::string(kDuplicate) + engine::FormatFloat(point.x) +
                                        ";" + engine::FormatFloat(point.y));
            }
            duplicateReported = true;
            continue;
        }
        pairs_->emplace_back(point, conditions_[i].get());
    }
    return *pairs_;
}

bool NodeStateDrawable::UpdatePoint(IConditionEvaluator& board) {
    engine::Vector2 sum(0.0f, 0.0f);
    bool any = false;
    for (const auto& [point, condition] : BuildPointConditions()) {
        if (condition != nullptr && board.EvaluateCondition(*condition)) {
            sum = sum + point;
            any = true;
        }
    }
    // The flag is compared too, because points can cancel: with 0.1;0 and -0.1;0 both held the sum
    // is 0;0 as at the start, yet the target must now appear.
    if (sum == offset_ && any == anyHolds_) return false;
    offset_ = sum;
    anyHolds_ = any;
    return true;
}

bool NodeStateDrawable::IsTimed() {
    DrawableElement* target = GetTarget();
    return target != nullptr && target->IsTimed();
}

bool NodeStateDrawable::IsStatic() {
    DrawableElement* target = GetTarget();
    return target != nullptr && target->IsStatic();
}

int NodeStateDrawable::ComputeDuration() {
    DrawableElement* target = GetTarget();
    return target != nullptr ? target->GetDuration() : 0;
}

DrawRecordList* NodeStateDrawable::BuildDrawRecords(bool, const engine::Matrix4x4& transform, float eased, float c1,
                                                    float c2) {
    DrawableElement* target = GetTarget();
    if (target == nullptr || !anyHolds_) return DrawRecord::NewList();
    engine::Matrix4x4 m = transform;
    // An x offset of 0.1 in a view 800 wide adds 80 to the translation; multiplying in a
    // translation matrix on the right would scale and turn that shift with the transform.
    m.m03 += offset_.x * static_cast<float>(DocumentElement::ViewRect.Width());
    m.m13 += offset_.y * static_cast<float>(DocumentElement::ViewRect.Height());
    return Collect(*target, m, false, eased, c1, c2);
}

}  // namespace game
