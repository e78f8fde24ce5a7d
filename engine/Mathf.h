// Single-precision scalar functions and constants of the engine. Trigonometric
// and exponential functions are computed in double and narrowed once, so
// results such as sin(pi/6) = 0.5 come out as exact as a float allows.
// Interpolations follow the engine: `Lerp` clamps its parameter to 0..1,
// `LerpUnclamped` does not.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "engine/FloatConvert.h"

namespace engine {

class Mathf {
public:
    static constexpr float PI = 3.14159274f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    static constexpr float Deg2Rad = PI / 180.0f;  // 0.0174532924
    static constexpr float Rad2Deg = 57.29578f;
    // The smallest positive single-precision value (a subnormal).
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    static float Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
    static float Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
    static float Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
    static float Asin(float f) { return static_cast<float>(std::asin(static_cast<double>(f))); }
    static float Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
    static float Atan(float f) { return static_cast<float>(std::atan(static_cast<double>(f))); }
    static float Atan2(float y, float x) {
        return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    }
    static float Sqrt(float f) { return static_cast<float>(std::sqrt(static_cast<double>(f))); }
    static float Pow(float f, float p) {
        return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
    }
    static float Exp(float p) { return static_cast<float>(std::exp(static_cast<double>(p))); }
    static float Log(float f) { return static_cast<float>(std::log(static_cast<double>(f))); }
    static float Log10(float f) { return static_cast<float>(std::log10(static_cast<double>(f))); }

    static float Abs(float f) { return std::fabs(f); }
    // The most negative int has no positive counterpart and is returned as is.
    static constexpr int Abs(int value) {
        return value < 0 ? static_cast<int>(0u - static_cast<unsigned>(value)) : value;
    }
    // Engine semantics: a < b ? a : b, so a NaN second operand is returned.
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    // 1 for zero and positive values, -1 otherwise (NaN included).
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // Rounds half to even, as the runtime's rounding does: 0.5 -> 0, 1.5 -> 2.
    static float Round(float f) { return static_cast<float>(RoundHalfEven(f)); }
    static int FloorToInt(float f) { return TruncToInt(std::floor(static_cast<double>(f))); }
    static int CeilToInt(float f) { return TruncToInt(std::ceil(static_cast<double>(f))); }
    static int RoundToInt(float f) { return TruncToInt(RoundHalfEven(f)); }

    static constexpr float Clamp(float value, float min, float max) {
        if (value < min) {
            value = min;
        } else if (value > max) {
            value = max;
        }
        return value;
    }
    static constexpr int Clamp(int value, int min, int max) {
        if (value < min) {
            value = min;
        } else if (value > max) {
            value = max;
        }
        return value;
    }
    static constexpr float Clamp01(float value) {
        if (value < 0.0f) {
            return 0.0f;
        }
        if (value > 1.0f) {
            return 1.0f;
        }
        return value;
    }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // 0 for equal bounds instead of dividing by zero; clamped to 0..1.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    static float LerpAngle(float a, float b, float t) {
        float delta = Repeat(b - a, 360.0f);
        if (delta > 180.0f) {
            delta -= 360.0f;
        }
        return a + delta * Clamp01(t);
    }
    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) {
            return target;
        }
        return current + Sign(target - current) * maxDelta;
    }
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    // t wrapped into [0, length].
    static float Repeat(float t, float length) {
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
    // The shortest signed difference between two angles in degrees.
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) {
            delta -= 360.0f;
        }
        return delta;
    }

    // The engine's float comparison: equal within a relative tolerance of
    // 1e-6 of the larger magnitude, with an absolute floor of eight times
    // `Epsilon` near zero. NaN is never approximately anything.
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }

private:
    static double RoundHalfEven(double v) {
        const double lower = std::floor(v);
        const double diff = v - lower;
        if (diff > 0.5) {
            return lower + 1.0;
        }
        if (diff < 0.5) {
            return lower;
        }
        return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    }
};

// Fixed-point text of a value with the given number of decimals, with '.' as
// the decimal separator whatever the locale. A value that rounds to zero is
// written without a minus sign, as the runtime's number formatting does.
// Used by the text forms of the value types.
std::string FormatFixed(double value, int decimals);
void AppendFixed(std::string& out, double value, int decimals);
// "<open>a, b, c)": each value in fixed-point text as above, the form the
// vectors, quaternions and colours print in.
std::string FormatComponents(std::string_view open, std::initializer_list<double> values, int decimals);

}  // namespace engine
