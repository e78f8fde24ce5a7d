#include "foundation/RectD.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "foundation/MathUtil.h"

namespace game {

namespace {

// Runtime Math.Min/Math.Max: NaN in either operand gives NaN.
double MinNaN(double a, double b) { return (std::isnan(a) || std::isnan(b)) ? NAN : (a < b ? a : b); }
double MaxNaN(double a, double b) { return (std::isnan(a) || std::isnan(b)) ? NAN : (a > b ? a : b); }

std::uint32_t FoldBits(double v) {
    auto bits = std::bit_cast<std::uint64_t>(v);
    return static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32);
}

// Interim number text until the engine's locale-independent helper lands:
// trims white space and a leading '+', reads the rest with from_chars.
double ParseNumber(std::string_view piece) {
    constexpr std::string_view space = " \t\r\n\v\f";
    std::size_t first = piece.find_first_not_of(space);
    if (first == std::string_view::npos) throw std::invalid_argument("not a number: empty text");
    piece = piece.substr(first, piece.find_last_not_of(space) - first + 1);
    std::string_view digits = piece;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double value = 0.0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc::result_out_of_range) {
        throw std::overflow_error("number beyond the double range: " + std::string(piece));
    }
    if (ec != std::errc() || end != digits.data() + digits.size()) {
        throw std::invalid_argument("not a number: " + std::string(piece));
    }
    return value;
}

void AppendNumber(std::string& out, double v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    (void)ec;
    out.append(buffer, end);
}

}  // namespace

RectD RectD::Parse(std::string_view text) {
    auto pieces = TextSeparators::SplitKeepEmpty(text, TextSeparators::List);
    if (pieces.size() < 4) {
        throw std::out_of_range("rectangle text needs 4 numbers, has " +
                                std::to_string(pieces.size()) + ": \"" + std::string(text) + "\"");
    }
    return RectD(ParseNumber(pieces[0]), ParseNumber(pieces[1]), ParseNumber(pieces[2]),
                 ParseNumber(pieces[3]));
}

bool RectD::IsFinite() const {
    return !MathUtil::IsNaNOrInfinity(x) && !MathUtil::IsNaNOrInfinity(y) &&
           !MathUtil::IsNaNOrInfinity(width) && !MathUtil::IsNaNOrInfinity(height);
}

bool RectD::Contains(engine::Vector2 p) const {
    double px = p.x;
    double py = p.y;
    return x <= px && px - x <= width && y <= py && py - y <= height;
}

bool RectD::Contains(const RectD& r) const {
    return Contains(Narrow(r.x, r.y)) && Contains(Narrow(r.x + r.width, r.y + r.height));
}

std::int32_t RectD::GetHashCode() const {
    std::uint32_t hash = 1;
    hash = hash * 31u + FoldBits(height);
    hash = hash * 31u + FoldBits(width);
    hash = hash * 31u + FoldBits(x);
    hash = hash * 31u + FoldBits(y);
    return static_cast<std::int32_t>(hash);
}

std::string RectD::FormatValues() const {
    std::string out;
    AppendNumber(out, x);
    out += TextSeparators::List;
    AppendNumber(out, y);
    out += TextSeparators::List;
    AppendNumber(out, width);
    out += TextSeparators::List;
    AppendNumber(out, height);
    return out;
}

std::string RectD::ToString() const { return "RectD(" + FormatValues() + ")"; }

RectD RectD::UnionEdges(double rxMin, double ryMin, double rxMax, double ryMax) const {
    double xMin = MinNaN(x, rxMin);
    double xMax = MaxNaN(x + width, rxMax);
    double yMin = MinNaN(y, ryMin);
    double yMax = MaxNaN(y + height, ryMax);
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

RectD RectD::Union(const RectD& r) const { return UnionEdges(r.x, r.y, r.x + r.width, r.y + r.height); }

void RectD::Encapsulate(const engine::Rect& r) {
    *this = UnionEdges(r.xMin(), r.yMin(), r.xMax(), r.yMax());
}

RectD RectD::UnionAll(std::span<const RectD> items) {
    RectD result = Empty;
    for (const RectD& r : items) result = result.IsEmpty() ? r : result.Union(r);
    return result;
}

RectD RectD::LerpRect(const RectD& n) const {
    if (n.IsEmpty()) return *this;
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
