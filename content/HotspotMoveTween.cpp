/*
 * Turns a progress value into a matrix and bounds between two ends and writes them to the
 * transform record. Each end is resolved again on every Apply, an override before the content's
 * own transform source, so changes to either end during the run are picked up.
 */
#include "content/HotspotMoveTween.h"

#include "content/ContentUtil.h"
#include "content/SceneContentElement.h"
#include "content/SceneDefinition.h"
#include "engine/Vector3.h"

namespace game {

HotspotMoveTween::HotspotMoveTween() : easing_(&game::Ease::Linear()) {}

// Delegates because easing_ has no initialiser of its own and Apply dereferences it unchecked.
HotspotMoveTween::HotspotMoveTween(SceneContentElement* source, SceneContentElement* target)
    : HotspotMoveTween() {
    source_ = source;
    target_ = target;
}

HotspotMoveTween::~HotspotMoveTween() = default;

void HotspotMoveTween::SetEasing(const game::Ease* easing) {
    if (easing != nullptr) easing_ = easing;
}

const ITransformSource* HotspotMoveTween::GetSourceTransform() const {
    if (sourceTransform_ != nullptr) return sourceTransform_;
    return source_ != nullptr ? &SceneContentElement::GetTransformSource(source_) : nullptr;
}

const ITransformSource* HotspotMoveTween::GetTargetTransform() const {
    if (targetTransform_ != nullptr) return targetTransform_;
    return target_ != nullptr ? &SceneContentElement::GetTransformSource(target_) : nullptr;
}

HotspotMoveTween::Path HotspotMoveTween::GetPath() const {
    if (source_ == nullptr || target_ == nullptr) return presetPath_;
    if (const auto* scene = ContentUtil::ParentAs<SceneDefinition>(source_)) {
        return scene->FindBlendPath(source_, target_);
    }
    return Path{source_, target_};
}

void HotspotMoveTween::Apply(float t) {
    const ITransformSource* from = GetSourceTransform();
    const ITransformSource* to = GetTargetTransform();
    if (from == nullptr || to == nullptr) return;

    const float u = curve_ != nullptr ? (reversed_ ? 1.0f - t : t) : easing_->Evaluate(t);
    const ViewMatrix fromMatrix = from->GetMatrix();
    output_.SetBounds(from->GetBounds().Lerp(to->GetBounds(), u));

    engine::Vector3 offset;
    if (curve_ != nullptr) {
        const double start = curveStart_;
        const double end = curve_->LastKey();
        // Subtracting the value where the run begins makes the offset zero at t = 0 in both
        // directions. With keys from 0 to 0.5, reversed, t = 0.25 gives u = 0.75: the curve is
        // sampled at 0.375 and its value at 0.5 subtracted.
        const double runStart = reversed_ ? end : start;
        offset = curve_->Evaluate(start + u * (end - start)) - curve_->Evaluate(runStart);
    } else {
        // Only the position heads for the target; nothing else of its matrix is used.
        offset = (to->GetMatrix().Position() - fromMatrix.Position()) * u;
    }
    output_.SetMatrix(fromMatrix.Translated(false, offset.x, offset.y, offset.z));
}

}  // namespace game
