/*
 * Checks ranges given by a start and an end: membership, overlap, parsing, text and equality.
 * Bounds are kept as given, so a reversed range is legal and is not sorted. Floating-point NaN
 * takes part in the ordering as the lowest value and equals itself, which differs from the
 * built-in operators. Parsing separates a wrong shape, which gives zeros, from a bad number, which
 * throws.
 */
#include "foundation/ValueRange.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace game {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A value must be at or above the start and at or below the end. For (2, 1) no value can meet
// both: 2 passes the start but exceeds the end, and 1 does the reverse.
TEST(ValueRangeTest, ContainsIsInclusiveAndAReversedRangeHoldsNothing) {
    struct Case {
        float start, end, value;
        bool contained;
    };
    const Case cases[] = {
        {0, 10, 0, true},     {0, 10, 10, true},    {0, 10, 5, true},      {0, 10, -0.001f, false},
        {0, 10, 10.5f, false}, {2, 1, 1.5f, false}, {2, 1, 1, false},      {2, 1, 2, false},
        // NaN is the smallest value: it lies below every start but never above an end.
        {kNaN, 1, 0.5f, true}, {0, 1, kNaN, false}, {kNaN, kNaN, kNaN, true}, {kNaN, 1, kNaN, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueRange<float>(c.start, c.end).Contains(c.value), c.contained)
            << "(" << c.start << ", " << c.end << ") contains " << c.value;
    }
}

// Overlap is decided by whether a bound of one range lies inside the other. A reversed range
// contains nothing itself, yet it still overlaps when one of its own bounds falls in the other
// range, as 1 from (2, 1) does in (0, 10).
TEST(ValueRangeTest, OverlapsWhenTheRangesShareAValueEitherWayRound) {
    struct Case {
        float a0, a1, b0, b1;
        bool overlap;
    };
    const Case cases[] = {
        {0, 10, 2, 3, true},   // the second inside the first
        {2, 3, 0, 10, true},   // the first inside the second: only the third test finds it
        {0, 1, 1, 2, true},    // the shared bound
        {1, 2, 0, 1, true},
        {0, 1, 1.5f, 2, false},
        {1.5f, 2, 0, 1, false},
        {0, 0.25f, 0.25f, 1, true},
        {2, 1, 0, 10, true},   // reversed, but its end lies inside the other
        {0, 10, 2, 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueRange<float>(c.a0, c.a1).Overlaps(ValueRange<float>(c.b0, c.b1)), c.overlap)
            << "(" << c.a0 << ", " << c.a1 << ") and (" << c.b0 << ", " << c.b1 << ")";
    }
}

// Text must split at the semicolon into exactly two parts; otherwise both bounds are 0. Spaces
// around a number and a leading plus are accepted. The result is an integer range even though
// Parse is called on the float one.
TEST(ValueRangeTest, ParseReadsTwoIntegersAndGivesZeroForAnyOtherShape) {
    struct Case {
        std::optional<std::string_view> text;
        std::int32_t start, end;
    };
    const Case cases[] = {
        {std::nullopt, 0, 0}, {"", 0, 0},      {"3", 0, 0},         {"1;2;3", 0, 0},
        {"3;7", 3, 7},        {" 3; -7 ", 3, -7}, {"+4;-2147483648", 4, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        const ValueRange<std::int32_t> range = ValueRange<float>::Parse(c.text);
        EXPECT_EQ(range.Start(), c.start) << (c.text ? std::string(*c.text) : "(none)");
        EXPECT_EQ(range.End(), c.end) << (c.text ? std::string(*c.text) : "(none)");
    }
}

// These texts have the right two parts, so the zero fallback does not apply. An empty part counts
// as a malformed number, and 2147483648 is one above the 32-bit maximum.
TEST(ValueRangeTest, ParseLetsANumberErrorThrough) {
    EXPECT_THROW(ValueRange<float>::Parse("1.5;2"), engine::FormatException);
    EXPECT_THROW(ValueRange<float>::Parse(";2"), engine::FormatException);
    EXPECT_THROW(ValueRange<float>::Parse("1;2147483648"), engine::OverflowException);
}

TEST(ValueRangeTest, DefaultTextAndEquality) {
    EXPECT_EQ(ValueRange<float>::Default, ValueRange<float>(0, 0));
    EXPECT_EQ(ValueRange<std::int32_t>::Default, ValueRange<std::int32_t>(0, 0));
    EXPECT_EQ(ValueRange<float>(0.25f, 1).ToString(), "ValueRange<float>(0.25;1)");
    // The text carries the element type's C++ keyword, so std::int32_t appears as int, and a
    // reversed range prints in its given order.
    EXPECT_EQ(ValueRange<std::int32_t>(3, -7).ToString(), "ValueRange<int>(3;-7)");
    EXPECT_EQ(ValueRange<double>(kNaN, 0.1).ToString(), "ValueRange<double>(NaN;0.1)");
    // With the built-in == this would fail, because NaN is unequal to itself there.
    EXPECT_EQ(ValueRange<float>(kNaN, 1), ValueRange<float>(kNaN, 1));
}

}  // namespace
}  // namespace game
