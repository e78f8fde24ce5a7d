/*
 * Checks a rectangle of four doubles: its text form, equality and hashing, derived rectangles,
 * unions, mapping to and from normalised space, and conversions to the single-precision engine
 * types. A NaN in any field makes a rectangle empty, and much follows from that: an empty
 * rectangle does not equal itself, and it spoils a union. Where NaN can occur, the tests therefore
 * ask IsEmpty or use the two comparison helpers, since a plain equality check would fail.
 */
#include "foundation/RectD.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <list>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/NumberText.h"
#include "foundation/TextSeparators.h"

namespace game {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Joins numbers written as text with the list separator, so the tests do not
// restate the separator's literal.
std::string List(std::initializer_list<std::string_view> pieces) {
    std::string out;
    bool first = true;
    for (std::string_view p : pieces) {
        // The separator goes before each piece but the first, so an empty last piece still leaves
        // a trailing separator in the text.
        if (!first)
            out += TextSeparators::List;
        out += p;
        first = false;
    }
    return out;
}

// Compares raw bits because == cannot tell -0.0 from 0.0 and never matches NaN, and both matter
// for an exact round trip.
void ExpectSameBits(const RectD& a, const RectD& b) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.x), std::bit_cast<std::uint64_t>(b.x));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.y), std::bit_cast<std::uint64_t>(b.y));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.width), std::bit_cast<std::uint64_t>(b.width));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.height), std::bit_cast<std::uint64_t>(b.height));
}

// Equal field by field, NaN matching NaN.
void ExpectSameValues(const RectD& a, const RectD& b) {
    // The == part also accepts equal infinities and treats -0 as 0, which is why the parsed "-0"
    // may be compared with a plain 0.
    auto same = [](double p, double q) { return p == q || (std::isnan(p) && std::isnan(q)); };
    EXPECT_TRUE(same(a.x, b.x) && same(a.y, b.y) && same(a.width, b.width) &&
                same(a.height, b.height))
        << a.ToString() << " vs " << b.ToString();
}

TEST(RectDTest, ParseReadsFourNumbersAndIgnoresExtraPieces) {
    struct Case {
        std::string text;
        RectD expected;
    };
    // White space around a piece is ignored, and a comma inside one is a group mark, so "1,000.5"
    // gives 1000.5. Pieces after the fourth are not read as numbers, so "junk" there raises
    // nothing.
    const Case cases[] = {
        {List({"1", "2", "3", "4"}), {1, 2, 3, 4}},
        {List({" -0.45 ", "\t-0.45", "0.9 ", "+0.9"}), {-0.45, -0.45, 0.9, 0.9}},
        {List({"1e3", "-2.5E-2", "0", "-0"}), {1000, -0.025, 0, 0}},
        {List({"1,000.5", "NaN", "Infinity", "-Infinity"}), {1000.5, kNaN, kInf, -kInf}},
        {List({"1", "2", "3", "4", "5"}), {1, 2, 3, 4}},
        {List({"1", "2", "3", "4", ""}), {1, 2, 3, 4}},
        {List({"1", "2", "3", "4", "junk"}), {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectSameValues(RectD::Parse(c.text), c.expected);
    }
}

TEST(RectDTest, ParseErrors) {
    // The pieces are read in order, so the first fault in reading order is
    // the one reported: a malformed number before a missing piece.
    enum Error { Format, Overflow, Range };
    struct Case {
        std::string text;
        Error error;
    };
    // A lone "1" is a valid first number with no second piece, hence Range. In the pair "x", "2"
    // the bad number is met before the missing third piece, hence Format. "-1e309" lies beyond the
    // largest double, about 1.8e308, and is likewise reported before the missing pieces.
    const Case cases[] = {
        {"1", Range},
        {List({"1", "2", "3"}), Range},
        {List({"1", "2", "3", "4"}).substr(0, 5), Range},
        {"", Format},
        {"1 2 3 4", Format},
        {List({"x", "2"}), Format},
        {List({"1", "2", "", "4"}), Format},
        {List({"1", "x", "3", "4"}), Format},
        {List({"1", "2", "3", "4px"}), Format},
        {List({"1", "2", "3", " "}), Format},
        {List({"1", "2", "3", "1.5.2"}), Format},
        {List({"1", "2", "3", "1e999"}), Overflow},
        {List({"-1e309", "2"}), Overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        switch (c.error) {
            case Format:
                EXPECT_THROW(RectD::Parse(c.text), engine::FormatException);
                break;
            case Overflow:
                EXPECT_THROW(RectD::Parse(c.text), engine::OverflowException);
                break;
            case Range:
                EXPECT_THROW(RectD::Parse(c.text), std::out_of_range);
                break;
        }
    }
}

TEST(RectDTest, FormatValuesReadsBackExactly) {
    // Values that a shortened text form would lose: 0.1 + 0.2 needs 17 digits
    // (0.30000000000000004), and the smallest and largest doubles sit at the ends of the range.
    // The sign of -0.0 and the NaN pattern of Empty have to survive as well, since the bits are
    // compared.
    const RectD rects[] = {
        {1, 2, 3, 4},
        {-0.45, -0.45, 0.9, 0.9},
        {0.1 + 0.2, 1.0 / 3.0, 1e-300, -1e300},
        {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
         -std::numeric_limits<double>::min(), 123456789.123456789},
        {-0.0, 0.0, kInf, -kInf},
        RectD::Empty,
    };
    for (const RectD& r : rects) {
        std::string text = r.FormatValues();
        SCOPED_TRACE(text);
        ExpectSameBits(RectD::Parse(text), r);
        // Exactly three separators, and no white space the reader would trim.
        EXPECT_EQ(TextSeparators::SplitKeepEmpty(text, TextSeparators::List).size(), 4u);
        EXPECT_EQ(text.find(' '), std::string::npos);
    }
    EXPECT_EQ(RectD(0.5, 1, 2.25, -3).FormatValues(), List({"0.5", "1", "2.25", "-3"}));
    EXPECT_EQ(RectD(1, 2, 3, 4).ToString(), "RectD(" + RectD(1, 2, 3, 4).FormatValues() + ")");
}

TEST(RectDTest, EqualityIsExactAndAnEmptyRectNeverEqualsItself) {
    EXPECT_EQ(RectD(1, 2, 3, 4), RectD(1, 2, 3, 4));
    // The last literal is the next double above 4, so a difference of one unit in the last place
    // already counts: there is no tolerance.
    EXPECT_NE(RectD(1, 2, 3, 4), RectD(1, 2, 3, 4.000000000000001));
    EXPECT_NE(RectD(1, 2, 3, 4), RectD(2, 1, 3, 4));
    EXPECT_EQ(RectD(0, 0, 1, 1), RectD(-0.0, 0, 1, 1));
    EXPECT_FALSE(RectD::Empty == RectD::Empty);
    EXPECT_FALSE(RectD::Empty.Equals(RectD::Empty));
    EXPECT_NE(RectD(1, 2, 3, kNaN), RectD(1, 2, 3, kNaN));
    EXPECT_EQ(RectD(kInf, 0, 0, 0), RectD(kInf, 0, 0, 0));
    // The four numbers compare as the rectangle of them does.
    EXPECT_TRUE(RectD(1, 2, 3, 4).Equals(1, 2, 3, 4));
    EXPECT_FALSE(RectD(1, 2, 3, 4).Equals(1, 2, 4, 3));
    EXPECT_TRUE(RectD(0, 0, 1, 1).Equals(-0.0, 0, 1, 1));
    EXPECT_FALSE(RectD(1, 2, 3, kNaN).Equals(1, 2, 3, kNaN));
}

TEST(RectDTest, HashFollowsTheFieldBitPatterns) {
    // Folds a double to 32 bits by XOR of the upper and lower halves of its bit pattern.
    auto fold = [](double v) {
        auto bits = std::bit_cast<std::uint64_t>(v);
        return static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32);
    };
    for (const RectD& r :
         {RectD(0, 0, 0, 0), RectD(1, 2, 3, 4), RectD(-0.45, 7.5, 1e10, -2), RectD::Empty}) {
        // This is the expanded form of starting at 1 and, for height, width, x and y in that
        // order, multiplying by 31 and adding the folded field: 31^4 = 923521, 31^3 = 29791, 31^2
        // = 961. Unsigned arithmetic lets the sum wrap, and the result is cast to match.
        std::uint32_t expected =
            923521u + 29791u * fold(r.height) + 961u * fold(r.width) + 31u * fold(r.x) + fold(r.y);
        EXPECT_EQ(static_cast<std::uint32_t>(r.GetHashCode()), expected) << r.ToString();
    }
    // Four zero fields fold to 0, so only the constant term is left.
    EXPECT_EQ(RectD().GetHashCode(), 923521);
    EXPECT_NE(RectD(1, 2, 3, 4).GetHashCode(), RectD(2, 1, 3, 4).GetHashCode());
    // Equal, yet hashed differently: the raw bits count.
    EXPECT_NE(RectD(0, 0, 1, 1).GetHashCode(), RectD(-0.0, 0, 1, 1).GetHashCode());

    // A table still finds equal keys: its hash folds -0 onto 0.
    std::unordered_set<RectD> set{RectD(1, 2, 3, 4), RectD(1, 2, 3, 4), RectD(0, 0, 1, 1)};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.count(RectD(1, 2, 3, 4)), 1u);
    EXPECT_EQ(set.count(RectD(-0.0, -0.0, 1, 1)), 1u);
    // Equal keys must have equal std::hash values or lookups would miss them. GetHashCode does not
    // meet that for -0, so the table cannot use it unchanged.
    EXPECT_EQ(std::hash<RectD>()(RectD(-0.0, -0.0, 1, 1)), std::hash<RectD>()(RectD(0, 0, 1, 1)));
}

TEST(RectDTest, EmptinessAndFiniteness) {
    EXPECT_TRUE(RectD::Empty.IsEmpty());
    EXPECT_FALSE(RectD::Empty.IsNotEmpty());
    // Puts NaN in one field at a time: a single one is enough to make the rectangle empty and not
    // finite.
    for (const RectD& r :
         {RectD(kNaN, 0, 1, 1), RectD(0, kNaN, 1, 1), RectD(0, 0, kNaN, 1), RectD(0, 0, 1, kNaN)}) {
        EXPECT_TRUE(r.IsEmpty());
        EXPECT_FALSE(r.IsFinite());
    }
    // Infinite or negative extents are not empty.
    EXPECT_FALSE(RectD(0, 0, kInf, 1).IsEmpty());
    EXPECT_FALSE(RectD(0, 0, kInf, 1).IsFinite());
    EXPECT_FALSE(RectD(0, 0, -1, -1).IsEmpty());
    EXPECT_TRUE(RectD(0, 0, -1, -1).IsFinite());
    EXPECT_EQ(RectD::Unit, RectD(0, 0, 1, 1));
    // Content and Centered lie around the origin, from -0.45 to 0.45 and from -0.5 to 0.5, while
    // Unit starts at the origin and ends at 1.
    EXPECT_EQ(DefaultRects::Content, RectD(-0.45, -0.45, 0.9, 0.9));
    EXPECT_EQ(DefaultRects::Centered, RectD(-0.5, -0.5, 1, 1));
    EXPECT_EQ(DefaultRects::Unit, RectD::Unit);
    EXPECT_EQ(RectD::Separators.size(), 1u);
    EXPECT_EQ(RectD::Separators[0], TextSeparators::List);
}

TEST(RectDTest, QueriesAndDerivedRects) {
    RectD r(10, 20, 4, 8);
    EXPECT_EQ(r.XMax(), 14);
    EXPECT_EQ(r.YMax(), 28);
    EXPECT_EQ(r.CenterX(), 12);
    EXPECT_EQ(r.CenterY(), 24);
    EXPECT_EQ(r.Offset(1, -2), RectD(11, 18, 4, 8));
    // The amount applies to each side, so x goes from 10 to 9 and the width from 4 to 6, while the
    // centre stays at 12.
    EXPECT_EQ(r.Inflate(1), RectD(9, 19, 6, 10));
    EXPECT_EQ(r.Deflate(1), RectD(11, 21, 2, 6));
    // The centre (12, 24) stays fixed: half of width 4 is 2, so x = 12 - 1 = 11. A factor of -1
    // gives width -4 and x = 12 + 2 = 14, the same area described from the opposite corner.
    EXPECT_EQ(r.ScaleAboutCenter(0.5), RectD(11, 22, 2, 4));
    EXPECT_EQ(r.ScaleAboutCenter(-1), RectD(14, 28, -4, -8));
    RectD odd(0.1, 0.7, 0.3, 1.9);
    // These decimals have no exact binary form, so growing and shrinking may differ in the last
    // bits. EXPECT_DOUBLE_EQ accepts up to 4 units in the last place.
    RectD back = odd.Inflate(0.35).Deflate(0.35);
    EXPECT_DOUBLE_EQ(back.x, odd.x);
    EXPECT_DOUBLE_EQ(back.y, odd.y);
    EXPECT_DOUBLE_EQ(back.width, odd.width);
    EXPECT_DOUBLE_EQ(back.height, odd.height);

    RectD grown = r;
    // Takes separate amounts for the two axes and changes the object itself: y = 20 - 2 = 18 and
    // height = 8 + 4 = 12.
    grown.InflateInPlace(1, 2);
    EXPECT_EQ(grown, RectD(9, 18, 6, 12));
}

TEST(RectDTest, ContainsIncludesBothEdgesAndNarrowsRectCorners) {
    RectD r(0, 0, 10, 5);
    EXPECT_TRUE(r.Contains(RectD(0, 0, 10, 5)));
    // A rectangle without extent counts as contained when its point is inside. In the next check
    // the far edge is 2 + 9 = 11, past 10.
    EXPECT_TRUE(r.Contains(RectD(2, 1, 0, 0)));
    EXPECT_FALSE(r.Contains(RectD(2, 1, 9, 0)));
    EXPECT_FALSE(r.Contains(RectD(-1, 1, 2, 2)));
    // Corners are narrowed to single precision before the test: a corner a
    // hair outside in double but equal in float is inside.
    EXPECT_TRUE(r.Contains(RectD(0, 0, 10.0000000001, 5)));
    EXPECT_FALSE(RectD::Empty.Contains(RectD(0, 0, 0, 0)));
    // Corners computed from NaN fail the comparisons, so an empty rectangle is not inside anything
    // here, just as it contains nothing above.
    EXPECT_FALSE(r.Contains(RectD::Empty));
}

TEST(RectDTest, UnionPropagatesEmptiness) {
    RectD a(0, 0, 1, 1);
    RectD b(2, -1, 1, 1);
    // The far edges are max(1, 3) = 3 and max(1, 0) = 1, and the near corner is (0, -1), which
    // gives a size of 3 by 2.
    EXPECT_EQ(a.Union(b), RectD(0, -1, 3, 2));
    EXPECT_EQ(b.Union(a), RectD(0, -1, 3, 2));
    EXPECT_TRUE(a.Union(RectD::Empty).IsEmpty());
    EXPECT_TRUE(RectD::Empty.Union(a).IsEmpty());
    // A single NaN field spoils every field of the union's extent.
    EXPECT_TRUE(a.Union(RectD(0, 0, kNaN, 1)).IsEmpty());

    RectD c = a;
    c.Encapsulate(b);
    EXPECT_EQ(c, RectD(0, -1, 3, 2));
    c.Encapsulate(RectD::Empty);
    EXPECT_TRUE(c.IsEmpty());
}

TEST(RectDTest, UnionAllRestartsAfterAnEmptyItem) {
    RectD a(0, 0, 1, 1);
    RectD b(5, 5, 1, 1);
    RectD c(-1, 2, 1, 1);
    EXPECT_TRUE(RectD::UnionAll(std::vector<RectD>{}).IsEmpty());
    EXPECT_EQ(RectD::UnionAll(std::vector<RectD>{a}), a);
    EXPECT_EQ(RectD::UnionAll(std::vector<RectD>{a, b}), RectD(0, 0, 6, 6));
    // The empty item discards what was gathered so far and b starts afresh, so a is missing from
    // the result. Chained Union calls would stay empty instead.
    EXPECT_EQ(RectD::UnionAll(std::vector<RectD>{a, RectD::Empty, b}), b);
    EXPECT_TRUE(RectD::UnionAll(std::vector<RectD>{a, b, RectD::Empty}).IsEmpty());
    // The sequence overload gives the same results.
    EXPECT_EQ(RectD::UnionAll(std::list<RectD>{a, RectD::Empty, b, c}), RectD(-1, 2, 7, 4));
    EXPECT_TRUE(RectD::UnionAll(std::list<RectD>{}).IsEmpty());
    RectD arr[] = {a, b};
    EXPECT_EQ(RectD::UnionAll(arr), RectD(0, 0, 6, 6));
}

TEST(RectDTest, NormalisedSpace) {
    RectD frame(10, 20, 4, 8);
    EXPECT_EQ(frame.LerpRect(RectD::Unit), frame);
    // The position is scaled by the frame and shifted by its corner: 10 + 0.5 * 4 = 12 and 20 +
    // 0.25 * 8 = 22. The size is only scaled.
    EXPECT_EQ(frame.LerpRect(RectD(0.5, 0.25, 0.5, 0.5)), RectD(12, 22, 2, 4));
    // Coordinates outside 0 to 1 are not clamped: 10 - 1 * 4 = 6 and 20 + 2 * 8 = 36.
    EXPECT_EQ(frame.LerpRect(RectD(-1, 2, 1, 1)), RectD(6, 36, 4, 8));
    // An empty argument yields the whole frame, not an empty rectangle, unlike in a union.
    EXPECT_EQ(frame.LerpRect(RectD(kNaN, 0.5, 1, 1)), frame);
    EXPECT_EQ(frame.InverseLerpRect(RectD(12, 22, 2, 4)), RectD(0.5, 0.25, 0.5, 0.5));
    RectD n(0.3, -0.7, 1.1, 0.2);
    RectD back = frame.InverseLerpRect(frame.LerpRect(n));
    EXPECT_DOUBLE_EQ(back.x, n.x);
    EXPECT_DOUBLE_EQ(back.y, n.y);
    EXPECT_DOUBLE_EQ(back.width, n.width);
    EXPECT_DOUBLE_EQ(back.height, n.height);
    // A zero extent: the position maps to 0 (empty interval), the size divides
    // by zero as floating point does.
    RectD flat = RectD(1, 1, 0, 2).InverseLerpRect(RectD(3, 2, 1, 1));
    EXPECT_EQ(flat.x, 0);
    EXPECT_EQ(flat.y, 0.5);
    EXPECT_EQ(flat.width, kInf);
    // Here the width is 0 / 0, which is NaN, so the whole result counts as empty.
    EXPECT_TRUE(RectD(1, 1, 0, 2).InverseLerpRect(RectD(3, 2, 0, 1)).IsEmpty());

    EXPECT_EQ(RectD(0, 0, 2, 2).Lerp(RectD(10, 20, 4, 6), 0.5), RectD(5, 10, 3, 4));
    // The factor is not clamped either: at 2 the width becomes 2 + 2 * (4 - 2) = 6.
    EXPECT_EQ(RectD(0, 0, 2, 2).Lerp(RectD(10, 20, 4, 6), 2), RectD(20, 40, 6, 10));
}

TEST(RectDTest, EngineTypeConversions) {
    using engine::Rect;
    using engine::Vector2;
    // A single vector is taken as a size at the origin, whereas two vectors are the near and far
    // corners, so (1, 2) and (4, 6) give size (3, 4).
    EXPECT_EQ(RectD(Vector2(3, 4)), RectD(0, 0, 3, 4));
    EXPECT_EQ(RectD(Vector2(1, 2), Vector2(4, 6)), RectD(1, 2, 3, 4));
    // The corner differences are single precision: 16777216 - 0.1 rounds to
    // 16777216 in float, not 16777215.9 as in double.
    EXPECT_EQ(RectD(Vector2(0.1f, 0), Vector2(16777216.0f, 1)).width, 16777216.0);
    // Widening keeps the rounding of the float, so the expected x is 0.1f as a double and not the
    // double 0.1.
    EXPECT_EQ(RectD::FromRect(Rect(0.1f, 2, 3, 4)), RectD(static_cast<double>(0.1f), 2, 3, 4));

    RectD r(0.1, 20, 4, 8);
    EXPECT_EQ(r.ToRect(), Rect(0.1f, 20, 4, 8));
    EXPECT_EQ(r.Position().x, 0.1f);
    EXPECT_EQ(r.Min().y, 20.0f);
    // The edge is added up in double and narrowed once at the end, and the expected value is
    // formed the same way.
    EXPECT_EQ(r.Max().x, static_cast<float>(0.1 + 4));
    EXPECT_EQ(r.Max().y, 28.0f);
    EXPECT_EQ(r.Center().x, static_cast<float>(2.1));
    EXPECT_EQ(r.Center().y, 24.0f);
    EXPECT_EQ(r.Size().x, 4.0f);
    EXPECT_EQ(r.Size().y, 8.0f);
}

TEST(RectDTest, ContainsPointIncludesBothEdges) {
    using engine::Vector2;
    struct Case {
        Vector2 p;
        bool inside;
    };
    RectD r(0, 0, 10, 5);
    // Points on the far edges count as inside, and a NaN coordinate is outside because comparisons
    // with it are false.
    for (const Case& c :
         {Case{{0, 0}, true}, Case{{10, 5}, true}, Case{{10, 0}, true}, Case{{5, 2.5f}, true},
          Case{{10.001f, 2}, false}, Case{{-0.001f, 2}, false}, Case{{5, 5.001f}, false},
          Case{{std::numeric_limits<float>::quiet_NaN(), 1}, false}}) {
        EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << ", " << c.p.y;
    }
    EXPECT_FALSE(RectD::Empty.Contains(Vector2(0, 0)));
    EXPECT_FALSE(RectD(0, 0, kNaN, 1).Contains(Vector2(0, 0)));
    // A negative extent contains nothing.
    EXPECT_FALSE(RectD(0, 0, -1, -1).Contains(Vector2(-0.5f, -0.5f)));
}

TEST(RectDTest, NormalisedPoints) {
    using engine::Vector2;
    RectD frame(10, 20, 4, 8);
    // Points outside the frame are allowed: 20 - 0.25 * 8 = 18 lies below its y. The inverse does
    // not clamp either, as (15 - 10) / 4 = 1.25 shows.
    Vector2 p = frame.LerpPoint(Vector2(0.5f, -0.25f));
    EXPECT_EQ(p.x, 12.0f);
    EXPECT_EQ(p.y, 18.0f);
    Vector2 n = frame.InverseLerpPoint(Vector2(15, 24));
    EXPECT_EQ(n.x, 1.25f);
    EXPECT_EQ(n.y, 0.5f);
    // An empty interval maps every point to 0.
    EXPECT_EQ(RectD(3, 3, 0, 0).InverseLerpPoint(Vector2(7, -1)).x, 0.0f);
}

TEST(RectDTest, EncapsulateEngineRect) {
    RectD r(0, 0, 1, 1);
    r.Encapsulate(engine::Rect(2, -1, 1, 1));
    EXPECT_EQ(r, RectD(0, -1, 3, 2));
    // The engine rectangle's far edge is taken in single precision.
    RectD s(0, 0, 0, 0);
    s.Encapsulate(engine::Rect(0.1f, 0, 0.2f, 0));
    EXPECT_EQ(s.width, static_cast<double>(0.1f + 0.2f));
    // An empty rectangle cannot serve as the start value for gathering others, because it stays
    // empty whatever is added here.
    RectD e = RectD::Empty;
    e.Encapsulate(engine::Rect(0, 0, 1, 1));
    EXPECT_TRUE(e.IsEmpty());
}

}  // namespace
}  // namespace game
