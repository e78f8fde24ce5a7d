// A start and an end of one comparable type: the time span of a clip in a
// sequence (in 0..1 of the sequence), with inclusive containment, overlap
// and a text for logs. Nothing orders the bounds: a range whose start lies
// after its end is a valid value that contains nothing.
//
// Bounds are compared by a three-way comparison in which, for floating-point
// types, NaN equals NaN and lies below every number: a NaN bound behaves as
// the smallest value, not as an unordered one. So (NaN, 1) contains 0.5 and
// (0, 1) does not contain NaN.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/NumberText.h"
#include "foundation/TextSeparators.h"

namespace game {

namespace ValueRangeText {
// What surrounds the two bounds in the log text: "ValueRange<float>(0;1)".
inline constexpr std::string_view Open = "(";
inline constexpr std::string_view Close = ")";
}  // namespace ValueRangeText

namespace detail {

// Negative, zero or positive as a compares to b; floating-point NaN is equal
// to NaN and less than every number.
template <class T>
int CompareBounds(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T>) {
        const bool aNaN = a != a;
        const bool bNaN = b != b;
        if (aNaN || bNaN) return aNaN == bNaN ? 0 : (aNaN ? -1 : 1);
        return a < b ? -1 : (b < a ? 1 : 0);
    } else {
        const auto order = a <=> b;
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
}

template <class T>
std::string TypeNameOf() {
    if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else if constexpr (std::is_same_v<T, double>) {
        return "double";
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return "int";
    } else {
        return typeid(T).name();
    }
}

template <class T>
std::string BoundText(const T& value) {
    if constexpr (std::is_same_v<T, float>) {
        return engine::FormatFloat(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return engine::FormatDouble(static_cast<double>(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return engine::FormatInt(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return engine::FormatUInt(static_cast<std::uint64_t>(value));
    } else {
        return value.ToString();
    }
}

}  // namespace detail

template <class T>
struct ValueRange {
    T start{};
    T end{};

    constexpr ValueRange() = default;
    constexpr ValueRange(T first, T second) : start(first), end(second) {}

    // (default of T, default of T): (0, 0) for numbers.
    static const ValueRange Default;

    const T& Start() const { return start; }
    const T& End() const { return end; }

    // start <= value <= end; the start is not looked at when the end lies
    // below the value.
    bool Contains(const T& value) const {
        if (detail::CompareBounds(end, value) < 0) return false;
        return detail::CompareBounds(start, value) <= 0;
    }

    // Whether the two share a value: this contains the other's start or end,
    // or the other contains this one's end (this lies wholly inside it).
    bool Overlaps(const ValueRange& other) const {
        return Contains(other.start) || Contains(other.end) || other.Contains(end);
    }

    // "ValueRange<float>(0;1)", for logs.
    std::string ToString() const {
        return "ValueRange<" + detail::TypeNameOf<T>() + ">" + std::string(ValueRangeText::Open) +
               detail::BoundText(start) + std::string(TextSeparators::List) + detail::BoundText(end) +
               std::string(ValueRangeText::Close);
    }

    // An integer range from two integers joined by the list separator
    // ("3;7", " 3; -7 "), whatever T is. No text, or a text of another
    // number of pieces, gives (0, 0); a piece that is no 32-bit integer
    // raises engine::FormatException or engine::OverflowException.
    static ValueRange<std::int32_t> Parse(std::optional<std::string_view> text) {
        if (!text) return ValueRange<std::int32_t>::Default;
        const auto pieces = TextSeparators::SplitKeepEmpty(*text, TextSeparators::List);
        if (pieces.size() != 2) return ValueRange<std::int32_t>(0, 0);
        const std::int32_t first = engine::ParseInt32(pieces[0]);
        const std::int32_t second = engine::ParseInt32(pieces[1]);
        return ValueRange<std::int32_t>(first, second);
    }

    friend bool operator==(const ValueRange& a, const ValueRange& b) {
        return detail::CompareBounds(a.start, b.start) == 0 && detail::CompareBounds(a.end, b.end) == 0;
    }
};

template <class T>
const ValueRange<T> ValueRange<T>::Default = ValueRange<T>(T{}, T{});

}  // namespace game
