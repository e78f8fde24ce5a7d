#include "foundation/MathUtil.h"

#include <stdexcept>

namespace game {

namespace {
// Math.Min/Math.Max of the runtime: NaN in either operand gives NaN.
double MinNaN(double a, double b) {
    return (std::isnan(a) || std::isnan(b)) ? NAN : (a < b ? a : b);
}
double MaxNaN(double a, double b) {
    return (std::isnan(a) || std::isnan(b)) ? NAN : (a > b ? a : b);
}
}  // namespace

double MathUtil::Clamp(double v, double min, double max) {
    if (min > max)
        throw std::invalid_argument("MathUtil::Clamp: min is greater than max");
    return MaxNaN(MinNaN(v, max), min);
}

std::int32_t MathUtil::PositiveMod(std::int32_t a, std::int32_t n) {
    if (n == 0)
        throw std::domain_error("MathUtil::PositiveMod: divisor is zero");
    // The smallest integer divided by -1 overflows; its remainder is 0 anyway.
    if (n == -1)
        return 0;
    std::int32_t r = a % n;
    if (r >= 0)
        return r;
    // r + n only leaves the 32-bit range for a negative divisor near the
    // smallest integer; wrap as the runtime does instead of overflowing.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(r) + static_cast<std::uint32_t>(n));
}

float MathUtil::PositiveFmod(float a, float b) {
    float r = std::fmod(a, b);
    return r < 0.0f ? r + b : r;
}

double MathUtil::PositiveFmod(double a, double b) {
    double r = std::fmod(a, b);
    return r < 0.0 ? r + b : r;
}

}  // namespace game
