/*
 * Evaluates easing curves of two kinds: formulas computed on demand and a motion table filled at
 * construction. Sine and table curves are both rescaled by their own end values, so differing
 * shapes share the 0 to 1 range and can be chained.
 */
#include "foundation/EaseCurve.h"

#include "engine/FloatConvert.h"
#include "engine/Mathf.h"
#include "foundation/MathUtil.h"

#include <algorithm>

namespace game {

namespace {

// pi/2 in single precision; the quarter turns are multiplied in single precision.
constexpr float QuarterTurn = 1.5707964f;

}  // namespace

float ReverseCurve::Evaluate(float t) const {
    return 1.0f - t;
}

SineCurve::SineCurve() : a0_(-QuarterTurn), a1_(QuarterTurn) {
    CacheEnds();
}

SineCurve::SineCurve(int fromQuarterTurns, int toQuarterTurns)
    : a0_(static_cast<float>(fromQuarterTurns) * QuarterTurn),
      a1_(static_cast<float>(toQuarterTurns) * QuarterTurn) {
    CacheEnds();
}

// Must run after both angles are set; Evaluate rescales against these cached sines.
void SineCurve::CacheEnds() {
    sin0_ = engine::Mathf::Sin(a0_);
    sin1_ = engine::Mathf::Sin(a1_);
}

float SineCurve::Evaluate(float t) const {
    // With the default angles, t = 0.5 gives angle 0 and sine 0, halfway between -1 and 1, so the
    // result is 0.5.
    return MathUtil::InverseLerp(engine::Mathf::Sin(MathUtil::Lerp(t, a0_, a1_)), sin0_, sin1_);
}

ChainedCurve::ChainedCurve(std::vector<EaseCurvePtr> curves) : curves_(std::move(curves)) {}

float ChainedCurve::Evaluate(float t) const {
    for (const EaseCurvePtr& curve : curves_) {
        if (curve) {
            t = curve->Evaluate(t);
        }
    }
    return t;
}

EaseTable::EaseTable(float accelPhase, float decelPhase, float accel) {
    float velocity = 0.0f;
    float min = 0.0f;
    float max = 0.0f;
    // Sums acceleration into velocity and velocity into position. With (0.2, 0.2, 1) velocity
    // climbs to 20 by sample 20, holds through sample 79 and is back to 0 at sample 99, where the
    // position is 1580.
    for (int i = 0; i < SampleCount - 1; ++i) {
        const float g = static_cast<float>(i + 1) / 100.0f;
        float acceleration = 0.0f;
        if (g <= accelPhase) {
            acceleration = accel;
        } else if (g >= 1.0f - decelPhase) {
            acceleration = -accel;
        }
        velocity += acceleration;
        samples_[i + 1] = samples_[i] + velocity;
        min = std::min(min, samples_[i + 1]);
        max = std::max(max, samples_[i + 1]);
    }
    // Rescaling by the range cancels the size of a positive accel. In that example sample 49 is
    // 790, which becomes 0.5.
    for (float& sample : samples_) {
        sample = MathUtil::InverseLerp(sample, min, max);
    }
}

float EaseTable::Evaluate(float t) const {
    // The engine's conversion toward zero keeps NaN and huge t defined; the
    // clamp then lands them on a real sample.
    const int index = std::clamp(engine::TruncToInt(t * 99.0f), 0, SampleCount - 1);
    return samples_[index];
}

}  // namespace game
