// Easing curves: small immutable maps from animation progress (normally 0..1)
// to an eased value, evaluated in single precision. Content refers to the
// shared ones through Ease; views and hints also build sine curves directly.
#pragma once

#include <array>
#include <memory>
#include <vector>

namespace game {

class IEaseCurve {
public:
    virtual ~IEaseCurve() = default;
    virtual float Evaluate(float t) const = 0;
};

using EaseCurvePtr = std::shared_ptr<const IEaseCurve>;

// 1 - t.
class ReverseCurve final : public IEaseCurve {
public:
    float Evaluate(float t) const override;
};

// The stretch of the sine between two angles, rescaled so that t = 0 gives 0
// and t = 1 gives 1. Quarter turns (-1, 0) ease in, (0, 1) ease out and
// (-1, 1), the default, eases in and out.
class SineCurve final : public IEaseCurve {
public:
    SineCurve();
    SineCurve(int fromQuarterTurns, int toQuarterTurns);

    float Evaluate(float t) const override;

    float StartAngle() const { return a0_; }
    float EndAngle() const { return a1_; }

private:
    void CacheEnds();

    float a0_;
    float a1_;
    float sin0_ = 0.0f;
    float sin1_ = 0.0f;
};

// Applies each curve in order to the previous result, starting with t; null
// entries are skipped, so an empty chain is the identity.
class ChainedCurve final : public IEaseCurve {
public:
    explicit ChainedCurve(std::vector<EaseCurvePtr> curves);

    float Evaluate(float t) const override;

private:
    std::vector<EaseCurvePtr> curves_;
};

// A curve sampled 100 times from a motion that accelerates, cruises and
// decelerates; evaluation picks a sample without interpolating.
class EaseTable final : public IEaseCurve {
public:
    static constexpr int SampleCount = 100;

    // accelPhase and decelPhase are the fractions of the run spent speeding up
    // and slowing down; accel is the speed change per sample.
    EaseTable(float accelPhase, float decelPhase, float accel);

    float Evaluate(float t) const override;

    const std::array<float, SampleCount>& Samples() const { return samples_; }

private:
    std::array<float, SampleCount> samples_{};
};

}  // namespace game
