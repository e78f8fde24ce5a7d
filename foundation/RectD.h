// The rectangle value type of the whole game: content rectangles, hotspot
// areas, view rectangles, board cells and projected screen areas. A NaN in any
// field marks an absent (empty) rectangle; widths and heights may be negative
// and are never normalised. Its text form is read by the content reader and
// reads back exactly what FormatValues writes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "foundation/TextSeparators.h"

namespace game {

struct RectD {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    // The separators of every number-list text: one, the list separator.
    static constexpr std::array<std::string_view, 1> Separators{TextSeparators::List};
    static const RectD Unit;   // (0, 0, 1, 1)
    static const RectD Empty;  // all NaN

    constexpr RectD() = default;
    constexpr RectD(double x, double y, double width, double height)
        : x(x), y(y), width(width), height(height) {}
    // (0, 0, size.x, size.y).
    explicit constexpr RectD(engine::Vector2 size) : width(size.x), height(size.y) {}
    // From two corners; the differences are taken in single precision.
    constexpr RectD(engine::Vector2 min, engine::Vector2 max)
        : x(min.x), y(min.y), width(max.x - min.x), height(max.y - min.y) {}
    static constexpr RectD FromRect(const engine::Rect& r) { return {r.x, r.y, r.width, r.height}; }

    // Reads the text form: four numbers joined by the list separator, extra
    // pieces ignored, empty pieces counted, each number in the engine's fixed
    // culture (white space around, sign, point, group separators, exponent).
    // The pieces are read in order: the first that is not a number raises
    // engine::FormatException, one beyond the double range
    // engine::OverflowException, and a missing piece std::out_of_range.
    static RectD Parse(std::string_view text);

    constexpr double X() const { return x; }
    constexpr double Y() const { return y; }
    constexpr double Width() const { return width; }
    constexpr double Height() const { return height; }
    constexpr double XMin() const { return x; }
    constexpr double YMin() const { return y; }
    constexpr double XMax() const { return x + width; }
    constexpr double YMax() const { return y + height; }
    constexpr double CenterX() const { return x + width * 0.5; }
    constexpr double CenterY() const { return y + height * 0.5; }
    // Vector queries are computed in double and narrowed to single precision.
    constexpr engine::Vector2 Position() const { return Narrow(x, y); }
    constexpr engine::Vector2 Min() const { return Narrow(x, y); }
    constexpr engine::Vector2 Max() const { return Narrow(x + width, y + height); }
    constexpr engine::Vector2 Center() const { return Narrow(x + width * 0.5, y + height * 0.5); }
    constexpr engine::Vector2 Size() const { return Narrow(width, height); }
    constexpr engine::Rect ToRect() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                static_cast<float>(height)};
    }

    constexpr bool IsEmpty() const {
        return x != x || y != y || width != width || height != height;
    }
    constexpr bool IsNotEmpty() const { return !IsEmpty(); }
    // No field NaN or infinite (an infinite rectangle is not empty).
    bool IsFinite() const;

    // x <= p.x, p.x - x <= width and the same in y, in double precision: both
    // edges are inside. An empty rectangle contains nothing.
    bool Contains(engine::Vector2 p) const;
    // Both corners, narrowed to single precision, pass the point test.
    bool Contains(const RectD& r) const;

    // Exact equality of all four fields: an empty rectangle is not equal to
    // itself, and 0 equals -0.
    constexpr bool Equals(const RectD& r) const { return Equals(r.x, r.y, r.width, r.height); }
    constexpr bool Equals(double rx, double ry, double rwidth, double rheight) const {
        return x == rx && y == ry && width == rwidth && height == rheight;
    }
    friend constexpr bool operator==(const RectD& a, const RectD& b) { return a.Equals(b); }

    // Hashes the raw bit patterns (so 0 and -0 hash differently although they
    // compare equal): 31^4 + 31^3 H(height) + 31^2 H(width) + 31 H(x) + H(y),
    // with H = low 32 bits XOR high 32 bits, wrapping in 32 bits.
    std::int32_t GetHashCode() const;

    // x, y, width, height joined by the list separator, each in the shortest
    // form that reads back to the same double.
    std::string FormatValues() const;
    // A log text: the class name with the values in brackets.
    std::string ToString() const;

    constexpr RectD Offset(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
    constexpr RectD Inflate(double d) const {
        return {x - d, y - d, width + 2 * d, height + 2 * d};
    }
    constexpr RectD Deflate(double d) const {
        return {x + d, y + d, width - 2 * d, height - 2 * d};
    }
    // Width and height times s about the unchanged centre.
    constexpr RectD ScaleAboutCenter(double s) const {
        return {(width * 0.5 + x) - width * s * 0.5, (height * 0.5 + y) - height * s * 0.5,
                width * s, height * s};
    }
    // The bounding rectangle of both. No emptiness test: NaN propagates, so
    // the union with an empty rectangle is empty.
    RectD Union(const RectD& r) const;

    // Unites the items in order; an empty accumulator takes the next item as
    // it is, so an empty item restarts the accumulation. No items give Empty.
    static RectD UnionAll(std::span<const RectD> items);
    template <std::ranges::input_range R>
    requires(std::is_convertible_v<std::ranges::range_reference_t<R>, const RectD&> &&
             !std::is_convertible_v<R, std::span<const RectD>>) static RectD UnionAll(R&& items);

    // n read in this rectangle's normalised space (the unit square becomes
    // this rectangle); an empty n gives this rectangle.
    RectD LerpRect(const RectD& n) const;
    // The inverse of LerpRect; no emptiness test, a zero extent gives
    // infinities or NaN.
    RectD InverseLerpRect(const RectD& r) const;
    // p read in normalised space (unclamped), and the inverse.
    engine::Vector2 LerpPoint(engine::Vector2 p) const;
    engine::Vector2 InverseLerpPoint(engine::Vector2 p) const;
    // Each field interpolated on its own towards other, unclamped.
    RectD Lerp(const RectD& other, double t) const;

    // This rectangle becomes Union(r).
    void Encapsulate(const RectD& r) { *this = Union(r); }
    // The same with the engine rectangle's edges (taken in single precision)
    // widened to double.
    void Encapsulate(const engine::Rect& r);
    void InflateInPlace(double dx, double dy) {
        x -= dx;
        y -= dy;
        width += 2 * dx;
        height += 2 * dy;
    }

private:
    static constexpr engine::Vector2 Narrow(double a, double b) {
        return {static_cast<float>(a), static_cast<float>(b)};
    }
    RectD UnionEdges(double xMin, double yMin, double xMax, double yMax) const;
};

inline constexpr RectD RectD::Unit{0.0, 0.0, 1.0, 1.0};
inline constexpr RectD RectD::Empty{
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};

template <std::ranges::input_range R>
requires(std::is_convertible_v<std::ranges::range_reference_t<R>, const RectD&> &&
         !std::is_convertible_v<R, std::span<const RectD>>) RectD RectD::UnionAll(R&& items) {
    RectD result = Empty;
    for (auto&& item : items) {
        const RectD& r = item;
        result = result.IsEmpty() ? r : result.Union(r);
    }
    return result;
}

// The rectangles content elements fall back on.
struct DefaultRects {
    DefaultRects() = delete;
    // A content element without a rectangle of its own; also the frame that
    // content rectangles are normalised against.
    static constexpr RectD Content{-0.45, -0.45, 0.9, 0.9};
    // The unit square centred on the origin.
    static constexpr RectD Centered{-0.5, -0.5, 1.0, 1.0};
    // The unit square at the origin (the content root's rectangle).
    static constexpr RectD Unit{0.0, 0.0, 1.0, 1.0};
};

}  // namespace game

// Table hash. GetHashCode keeps the raw bits, so 0 and -0 would hash apart
// although they compare equal; a table needs equal keys to hash alike, so
// negative zeros are folded onto zero first (adding 0.0 does exactly that).
template <>
struct std::hash<game::RectD> {
    std::size_t operator()(const game::RectD& r) const noexcept {
        game::RectD folded(r.x + 0.0, r.y + 0.0, r.width + 0.0, r.height + 0.0);
        return static_cast<std::size_t>(static_cast<std::uint32_t>(folded.GetHashCode()));
    }
};
