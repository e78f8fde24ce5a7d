// The one float-to-integer conversion toward zero that the game uses wherever
// it cuts a value to a whole number (milliseconds, pixel sizes, cell indices,
// table indices, colour bytes). A plain static_cast is undefined behaviour for
// NaN and for values outside the target range; these give a defined result
// instead, the one the 64-bit ARM conversion instruction gives: NaN becomes 0
// and out-of-range values saturate at the type's limits.
#pragma once

#include <cstdint>
#include <limits>

namespace engine {

// Converts toward zero to a 32-bit integer. Floats widen to double exactly,
// so one overload serves both.
constexpr std::int32_t TruncToInt(double value) noexcept {
    if (!(value == value)) {
        return 0;
    }
    if (value >= 2147483648.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483649.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

// Converts toward zero to a 64-bit integer (millisecond clocks and stamps).
constexpr std::int64_t TruncToInt64(double value) noexcept {
    if (!(value == value)) {
        return 0;
    }
    // 2^63 is exact in double; every double below it and at or above -2^63
    // converts without overflow.
    if (value >= 9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value < -9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

// Converts toward zero and then clamps to 0..255, for colour channels that
// are already scaled to the byte range.
constexpr std::uint8_t TruncToByte(double value) noexcept {
    const std::int32_t i = TruncToInt(value);
    return static_cast<std::uint8_t>(i < 0 ? 0 : (i > 255 ? 255 : i));
}

}  // namespace engine
