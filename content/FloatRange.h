// A pair of floats {min, max}: the range a value is mapped onto 0..1 over
// (the board graphic's progress curve, the presentation's cross-fades).
#pragma once

#include "foundation/MathUtil.h"

namespace game {

struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;

    constexpr FloatRange() = default;
    constexpr FloatRange(float min_, float max_) : min(min_), max(max_) {}

    // 0 at or below min, 1 at or above max, linear in between.
    float InverseLerpClamped(float x) const { return InverseLerpClamped(x, min, max); }
    static float InverseLerpClamped(float x, float min, float max) {
        if (x <= min) return 0.0f;
        if (x >= max) return 1.0f;
        return MathUtil::InverseLerp(x, min, max);
    }
};

}  // namespace game
