// The move that brings a panel from the content it shows to the content a
// hotspot leads to. Driven by the scene's interval ticker, it keeps a
// transform record (matrix and bounds) between the two contents' transforms
// that the panel's view follows while the move runs: either straight from
// one origin to the other along an easing curve, or along a motion curve of
// offsets over time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "content/ContentRootDefaults.h"
#include "content/ITransformSource.h"
#include "foundation/DrivenTween.h"
#include "foundation/Ease.h"
#include "foundation/KeyedVectorTable.h"

namespace game {

class SceneContentElement;

class HotspotMoveTween : public DrivenTween {
public:
    using Path = std::vector<SceneContentElement*>;

    // Linear easing, no preset path, a fresh transform record.
    HotspotMoveTween();
    HotspotMoveTween(SceneContentElement* source, SceneContentElement* target);
    ~HotspotMoveTween() override;

    // ---- Ends of the move -------------------------------------------------------

    SceneContentElement* GetSource() const { return source_; }
    void SetSource(SceneContentElement* source) { source_ = source; }
    SceneContentElement* GetTarget() const { return target_; }
    void SetTarget(SceneContentElement* target) { target_ = target; }

    // Set: replaces the end's own transform. Null restores the end's own.
    void SetSourceTransform(const ITransformSource* transform) { sourceTransform_ = transform; }
    void SetTargetTransform(const ITransformSource* transform) { targetTransform_ = transform; }
    // The transform set for the end, else the end content's transform
    // source (the root default for a content without transform); null
    // without either.
    const ITransformSource* GetSourceTransform() const;
    const ITransformSource* GetTargetTransform() const;

    // ---- How it moves -------------------------------------------------------------

    // With a curve the move follows the curve's offsets; the easing is not
    // used then.
    void SetCurve(std::shared_ptr<const LinearVectorKeyCurve> curve) { curve_ = std::move(curve); }
    const LinearVectorKeyCurve* GetCurve() const { return curve_.get(); }
    void SetReversed(bool reversed) { reversed_ = reversed; }
    bool IsReversed() const { return reversed_; }
    void SetCurveStart(std::int32_t key) { curveStart_ = key; }
    std::int32_t GetCurveStart() const { return curveStart_; }
    // Null keeps the curve there is: the move never holds none.
    void SetEasing(const game::Ease* easing);
    const game::Ease& GetEasing() const { return *easing_; }
    // The easing at t.
    float Ease(float t) const { return easing_->Evaluate(t); }

    // ---- What it gives ----------------------------------------------------------------

    // The moving matrix and bounds the view follows.
    ContentRootDefaults& GetTransformRecord() { return output_; }
    const ContentRootDefaults& GetTransformRecord() const { return output_; }

    void SetPresetPath(Path path) { presetPath_ = std::move(path); }
    // Without source or target, the preset path. Otherwise the blend path
    // from source to target of the scene that holds the source directly;
    // when no scene holds it, just the two ends.
    Path GetPath() const;

    // Moves the transform record to progress t. Without a curve t is eased;
    // with one, t runs along the curve (backwards when reversed) from the
    // start key to the last key, the offset measured from where the run
    // starts. Nothing changes while either end's transform is missing.
    void Apply(float t) override;

private:
    SceneContentElement* source_ = nullptr;
    SceneContentElement* target_ = nullptr;
    const ITransformSource* sourceTransform_ = nullptr;
    const ITransformSource* targetTransform_ = nullptr;
    ContentRootDefaults output_;
    std::shared_ptr<const LinearVectorKeyCurve> curve_;
    bool reversed_ = false;
    std::int32_t curveStart_ = 0;
    const game::Ease* easing_;
    Path presetPath_;
};

}  // namespace game
