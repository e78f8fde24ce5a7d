// Scalar functions shared by the value types, easing curves, animations and
// input code. Interpolation is unclamped and takes the parameter first; the
// inverse interpolation of an empty interval is 0 rather than a division by
// zero. Every function is pure.
#pragma once

#include <cmath>
#include <cstdint>

namespace game {

class MathUtil {
public:
    MathUtil() = delete;

    // The single-precision 2*pi widened to double: animations and view
    // transitions take it as their full turn. The degree conversions use the
    // double constant instead, so the two differ in the eighth digit.
    static constexpr double TwoPi = static_cast<double>(6.2831855f);

    static constexpr double Lerp(double t, double a, double b) { return (b - a) * t + a; }
    static constexpr float Lerp(float t, float a, float b) { return (b - a) * t + a; }

    static constexpr double InverseLerp(double v, double a, double b) {
        return a == b ? 0.0 : (v - a) / (b - a);
    }
    static constexpr float InverseLerp(float v, float a, float b) {
        return a == b ? 0.0f : (v - a) / (b - a);
    }

    static constexpr std::int32_t Clamp(std::int32_t v, std::int32_t min, std::int32_t max) {
        return v < min ? min : (v > max ? max : v);
    }
    // A NaN value passes through: both comparisons are false.
    static constexpr float Clamp(float v, float min, float max) {
        return v < min ? min : (v > max ? max : v);
    }
    // Raises std::invalid_argument when min > max; a NaN anywhere gives NaN.
    static double Clamp(double v, double min, double max);

    // The remainder of a / n moved into [0, |n|) for a positive divisor (a
    // negative divisor keeps the plain rule: r + n when r < 0). n = -1 gives
    // 0 for every a, the smallest integer included. A zero divisor raises
    // std::domain_error, as integer division by zero does in the runtime.
    static std::int32_t PositiveMod(std::int32_t a, std::int32_t n);

    // The floating-point remainder of a / b (sign of a), plus b when negative;
    // b = 0 gives NaN.
    static float PositiveFmod(float a, float b);
    static double PositiveFmod(double a, double b);

    static constexpr double DegToRad(double degrees) { return degrees / 360.0 * 6.283185307179586; }
    static constexpr double RadToDeg(double radians) { return radians / 6.283185307179586 * 360.0; }

    // Tolerance tests; the bound itself counts as within.
    static bool Approximately(double a, double b, double epsilon) {
        return epsilon >= std::fabs(a - b);
    }
    // target when v lies within epsilon of it, else v.
    static double SnapTo(double v, double target, double epsilon) {
        return epsilon >= std::fabs(v - target) ? target : v;
    }
    // The difference is taken in 64 bits, so bounds far apart never wrap.
    static constexpr bool IsWithin(std::int32_t a, std::int32_t b, std::int32_t tolerance) {
        std::int64_t d = static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a);
        return tolerance >= (d < 0 ? -d : d);
    }
    // The bounds may come in either order; both count as between.
    static constexpr bool IsBetween(std::int32_t v, std::int32_t a, std::int32_t b) {
        return (a < b ? a : b) <= v && v <= (a < b ? b : a);
    }

    static bool IsNaNOrInfinity(double x) { return !std::isfinite(x); }
};

}  // namespace game
