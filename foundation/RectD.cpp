/*
 * Does the heavier work of the double-precision rectangle: reading and writing its text, hit
 * tests, hashing, unions and mapping to and from normalised space. Unions go through UnionEdges,
 * which compares edges and turns the result back into position and size. An empty rectangle
 * travels through the arithmetic as NaN; UnionAll and LerpRect test for it and put another
 * rectangle in its place.
 */
#include "foundation/RectD.h"

#include <bit>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/NumberText.h"
#include "foundation/MathUtil.h"

namespace game {

namespace {

// Runtime Math.Min/Math.Max: NaN in either operand gives NaN.
double MinNaN(double a, double b) {
    // The explicit test is needed because a comparison with NaN is false: a < b alone would return
    // b and lose a NaN held in a.
    return (std::isnan(a) || std::isnan(b)) ? NAN : (a < b ? a : b);
}
double MaxNaN(double a, double b) {
    return (std::isnan(a) || std::isnan(b)) ? NAN : (a > b ? a : b);
}

// Mixes both halves, since a plain cast would drop the high one: 1.0 is 0x3FF0000000000000, whose
// low 32 bits are zero.
std::uint32_t FoldBits(double v) {
    auto bits = std::bit_cast<std::uint64_t>(v);
    return static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32);
}

// The i-th piece; a missing one raises std::out_of_range naming the text.
std::string_view Piece(const std::vector<std::string_view>& pieces, std::size_t i,
                       std::string_view text) {
    if (i >= pieces.size()) {
        throw std::out_of_range("rectangle text needs 4 numbers joined by '" +
                                std::string(TextSeparators::List) + "': \"" + std::string(text) +
                                "\"");
    }
    return pieces[i];
}

}  // namespace

RectD RectD::Parse(std::string_view text) {
    // Each piece is read before the next is looked for, so a malformed first
    // number is reported as such even when pieces are missing.
    auto pieces = TextSeparators::SplitKeepEmpty(text, TextSeparators::List);
    RectD r;
    r.x = engine::ParseDouble(Piece(pieces, 0, text));
    r.y = engine::ParseDouble(Piece(pieces, 1, text));
    r.width = engine::ParseDouble(Piece(pieces, 2, text));
    r.height = engine::ParseDouble(Piece(pieces, 3, text));
    return r;
}

bool RectD::IsFinite() const {
    return !MathUtil::IsNaNOrInfinity(x) && !MathUtil::IsNaNOrInfinity(y) &&
           !MathUtil::IsNaNOrInfinity(width) && !MathUtil::IsNaNOrInfinity(height);
}

bool RectD::Contains(engine::Vector2 p) const {
    double px = p.x;
    double py = p.y;
    // Subtracting x instead of adding it to width keeps infinite rectangles working: with x =
    // -infinity and width = +infinity, x + width would be NaN. A negative width or height contains
    // nothing.
    return x <= px && px - x <= width && y <= py && py - y <= height;
}

bool RectD::Contains(const RectD& r) const {
    return Contains(Narrow(r.x, r.y)) && Contains(Narrow(r.x + r.width, r.y + r.height));
}

std::int32_t RectD::GetHashCode() const {
    // Unsigned arithmetic makes the overflow wrap, where signed overflow would be undefined.
    std::uint32_t hash = 1;
    hash = hash * 31u + FoldBits(height);
    hash = hash * 31u + FoldBits(width);
    hash = hash * 31u + FoldBits(x);
    hash = hash * 31u + FoldBits(y);
    return static_cast<std::int32_t>(hash);
}

std::string RectD::FormatValues() const {
    // The field order must stay that of Parse, or the text would not read back.
    std::string out = engine::FormatDouble(x);
    out += TextSeparators::List;
    out += engine::FormatDouble(y);
    out += TextSeparators::List;
    out += engine::FormatDouble(width);
    out += TextSeparators::List;
    out += engine::FormatDouble(height);
    return out;
}

std::string RectD::ToString() const {
    return "RectD(" + FormatValues() + ")";
}

RectD RectD::UnionEdges(double rxMin, double ryMin, double rxMax, double ryMax) const {
    double xMin = MinNaN(x, rxMin);
    double xMax = MaxNaN(x + width, rxMax);
    double yMin = MinNaN(y, ryMin);
    double yMax = MaxNaN(y + height, ryMax);
    // For example, (0, 0, 2, 1) with (1, -1, 3, 1) has edges 0 to 4 and -1 to 1, giving (0, -1, 4,
    // 2).
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

RectD RectD::Union(const RectD& r) const {
    return UnionEdges(r.x, r.y, r.x + r.width, r.y + r.height);
}

void RectD::Encapsulate(const engine::Rect& r) {
    *this = UnionEdges(r.xMin(), r.yMin(), r.xMax(), r.yMax());
}

RectD RectD::UnionAll(std::span<const RectD> items) {
    RectD result = Empty;
    // Starting from Empty needs the test below, as a union with NaN stays NaN. The items A, Empty,
    // B give B.
    for (const RectD& r : items)
        result = result.IsEmpty() ? r : result.Union(r);
    return result;
}

RectD RectD::LerpRect(const RectD& n) const {
    if (n.IsEmpty())
        return *this;
    // For example, (0.5, 0.5, 0.5, 0.5) read in (10, 20, 4, 2) gives (12, 21, 2, 1).
    return {MathUtil::Lerp(n.x, x, x + width), MathUtil::Lerp(n.y, y, y + height), n.width * width,
            n.height * height};
}

RectD RectD::InverseLerpRect(const RectD& r) const {
    return {MathUtil::InverseLerp(r.x, x, x + width), MathUtil::InverseLerp(r.y, y, y + height),
            r.width / width, r.height / height};
}

engine::Vector2 RectD::LerpPoint(engine::Vector2 p) const {
    return Narrow(MathUtil::Lerp(static_cast<double>(p.x), x, x + width),
                  MathUtil::Lerp(static_cast<double>(p.y), y, y + height));
}

engine::Vector2 RectD::InverseLerpPoint(engine::Vector2 p) const {
    return Narrow(MathUtil::InverseLerp(static_cast<double>(p.x), x, x + width),
                  MathUtil::InverseLerp(static_cast<double>(p.y), y, y + height));
}

RectD RectD::Lerp(const RectD& other, double t) const {
    return {MathUtil::Lerp(t, x, other.x), MathUtil::Lerp(t, y, other.y),
            MathUtil::Lerp(t, width, other.width), MathUtil::Lerp(t, height, other.height)};
}

}  // namespace game
