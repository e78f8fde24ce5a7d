// A position on the board in cell units: the whole part of each component is
// the cell, the fraction a position inside it. The first component is the
// board row, the second the column. A NaN or infinite component means unset.
// Read from content and scene snapshots and written into snapshots, so its
// text form reads back exactly what Format writes.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "engine/Vector2.h"

namespace game {

struct CellCoord {
    float x = 0.0f;
    float y = 0.0f;

    static const CellCoord Zero;   // (0, 0)
    static const CellCoord One;    // (1, 1)
    static const CellCoord Unset;  // (NaN, NaN)

    constexpr CellCoord() = default;
    constexpr CellCoord(float x, float y) : x(x), y(y) {}

    // Reads the text form: two single-precision numbers joined by the list
    // separator, extra pieces ignored, empty pieces counted, each number in
    // the engine's fixed culture. The pieces are read in order: the first that
    // is not a number raises engine::FormatException, a finite value beyond
    // the single-precision range engine::OverflowException, and a missing
    // second piece std::out_of_range.
    static CellCoord Parse(std::string_view text);

    constexpr float X() const { return x; }
    constexpr float Y() const { return y; }
    // The cell index: the floor of each component. An unset component gives
    // the engine's defined conversion result rather than undefined behaviour.
    std::int32_t CellX() const;
    std::int32_t CellY() const;
    constexpr engine::Vector2 ToVector2() const { return {x, y}; }

    // x and y joined by the list separator, each in the shortest form that
    // reads back to the same float.
    std::string Format() const;
    // A log text.
    std::string ToString() const;

    // 961 + 31 * int(y) + int(x), int() converting toward zero (the engine's
    // defined conversion), wrapping in 32 bits. Coordinates that truncate to
    // the same whole numbers share a hash; equality decides.
    std::int32_t GetHashCode() const;

    // Exact float comparison: an unset coordinate never equals itself.
    constexpr bool Equals(const CellCoord& c) const { return c.y == y && c.x == x; }
    friend constexpr bool operator==(const CellCoord& a, const CellCoord& b) { return a.Equals(b); }

    bool IsUnset() const;
    bool IsSet() const { return !IsUnset(); }
};

inline constexpr CellCoord CellCoord::Zero{0.0f, 0.0f};
inline constexpr CellCoord CellCoord::One{1.0f, 1.0f};
inline constexpr CellCoord CellCoord::Unset{std::numeric_limits<float>::quiet_NaN(),
                                            std::numeric_limits<float>::quiet_NaN()};

}  // namespace game

template <>
struct std::hash<game::CellCoord> {
    std::size_t operator()(const game::CellCoord& c) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(c.GetHashCode()));
    }
};
