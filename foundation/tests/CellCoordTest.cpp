/*
 * Pins down how a cell coordinate is parsed, formatted, compared, indexed and hashed. The texts
 * are built with the shared list separator, so the tables follow it if it changes. Much of the
 * weight is on edge values: signed zeros, NaN, infinities and floats beyond the 32-bit integer
 * range. The tests share no state and can run in any order.
 */
#include "foundation/CellCoord.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/NumberText.h"
#include "foundation/TextSeparators.h"

namespace game {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::string Pair(std::string_view a, std::string_view b) {
    return std::string(a) + std::string(TextSeparators::List) + std::string(b);
}

TEST(CellCoordTest, ParseTable) {
    struct Case {
        std::string text;
        float x, y;
    };
    // Blanks around a number, a leading plus, an exponent and grouping commas are accepted, so the
    // list separator cannot be a comma. Pieces after the second are ignored, even when they are
    // not numbers.
    const Case cases[] = {
        {Pair("0", "1"), 0, 1},
        {Pair(" 0.5 ", "\t-1.25"), 0.5f, -1.25f},
        {Pair("+1e1", "1,000.5"), 10, 1000.5f},
        {Pair("1", "2") + std::string(TextSeparators::List) + "ignored", 1, 2},
        {Pair("0.1", "3.4028235e38"), 0.1f, std::numeric_limits<float>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CellCoord cell = CellCoord::Parse(c.text);
        EXPECT_EQ(cell.x, c.x);
        EXPECT_EQ(cell.y, c.y);
    }
}

TEST(CellCoordTest, ParseErrors) {
    // The first number is read before the second piece is looked for: a bad
    // first number is a format error even when the second piece is missing.
    struct Case {
        std::string text;
        enum { Format, Overflow, Range } error;
    };
    // A lone valid number is a range error, while an empty text already fails as the first number.
    // "1 2" holds no separator, so it is read as one malformed number. 1e39 is well formed but
    // lies above the largest float, about 3.4e38, hence overflow.
    const Case cases[] = {
        {"1", Case::Range},
        {"  2.5 ", Case::Range},
        {"", Case::Format},
        {"x", Case::Format},
        {Pair("1", ""), Case::Format},
        {Pair("", "1"), Case::Format},
        {Pair("1", "2cells"), Case::Format},
        {"1 2", Case::Format},
        {Pair("1", "1e39"), Case::Overflow},
        {Pair("-3.5e38", "1"), Case::Overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        switch (c.error) {
            case Case::Format:
                EXPECT_THROW(CellCoord::Parse(c.text), engine::FormatException);
                break;
            case Case::Overflow:
                EXPECT_THROW(CellCoord::Parse(c.text), engine::OverflowException);
                break;
            case Case::Range:
                EXPECT_THROW(CellCoord::Parse(c.text), std::out_of_range);
                break;
        }
    }
}

TEST(CellCoordTest, FormatReadsBackExactly) {
    // Values that a short or careless number text would lose: sums needing many digits, a negative
    // zero, the smallest and largest magnitudes, infinities and the unset cell. The literal
    // 16777217 is 2^24 + 1, which a float cannot hold, so the cell really stores 16777216.
    const CellCoord cells[] = {
        {0.5f, 1.0f},
        {0.1f + 0.2f, 1.0f / 3.0f},
        {-0.0f, 0.0f},
        {std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::max()},
        {16777217.0f, 1e-30f},
        {kInf, -kInf},
        CellCoord::Unset,
    };
    for (const CellCoord& c : cells) {
        std::string text = c.Format();
        SCOPED_TRACE(text);
        CellCoord back = CellCoord::Parse(text);
        // Bits are compared because == would take -0 for 0 and would fail for NaN even after a
        // correct round trip.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.x), std::bit_cast<std::uint32_t>(c.x));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.y), std::bit_cast<std::uint32_t>(c.y));
        // A number's own text must not contain the separator, or parsing would split it in the
        // wrong place.
        EXPECT_EQ(TextSeparators::SplitKeepEmpty(text, TextSeparators::List).size(), 2u);
    }
    EXPECT_EQ(CellCoord(0.5f, 1.0f).Format(), Pair("0.5", "1"));
    // The log text ends like a rectangle's.
    EXPECT_EQ(CellCoord(0.5f, 1.0f).ToString().back(), ')');
}

// One NaN or infinite component is enough to make a cell unset; size does not matter as long as
// both are finite, as 1e30 shows.
TEST(CellCoordTest, SetAndUnset) {
    struct Case {
        CellCoord cell;
        bool set;
    };
    for (const Case& c :
         {Case{CellCoord::Zero, true}, Case{CellCoord::One, true}, Case{{-3.5f, 1e30f}, true},
          Case{CellCoord::Unset, false}, Case{{1, kInf}, false}, Case{{-kInf, 1}, false},
          Case{{kNaN, 0}, false}, Case{{0, kNaN}, false}}) {
        SCOPED_TRACE(c.cell.ToString());
        EXPECT_EQ(c.cell.IsSet(), c.set);
        EXPECT_EQ(c.cell.IsUnset(), !c.set);
    }
}

TEST(CellCoordTest, EqualityIsExactAndAnUnsetCellNeverEqualsItself) {
    EXPECT_EQ(CellCoord(1, 2), CellCoord(1, 2));
    EXPECT_NE(CellCoord(1, 2), CellCoord(2, 1));
    // The neighbouring float already differs: there is no tolerance.
    EXPECT_NE(CellCoord(1, 2), CellCoord(1, std::nextafter(2.0f, 3.0f)));
    EXPECT_EQ(CellCoord(0.0f, 0), CellCoord(-0.0f, 0));
    EXPECT_FALSE(CellCoord::Unset == CellCoord::Unset);
    EXPECT_FALSE(CellCoord::Unset.Equals(CellCoord::Unset));
    EXPECT_NE(CellCoord(1, kNaN), CellCoord(1, kNaN));
    // Only NaN breaks equality with itself. This cell counts as unset too, yet its infinities
    // compare equal.
    EXPECT_EQ(CellCoord(1, kInf), CellCoord(1, kInf));
}

TEST(CellCoordTest, CellIndexFloorsWhileTheHashTruncates) {
    struct Case {
        float v;
        std::int32_t cell, truncated;
    };
    for (const Case& c : {Case{-0.5f, -1, 0}, Case{0.5f, 0, 0}, Case{1.99f, 1, 1},
                          Case{-1.0f, -1, -1}, Case{-1.5f, -2, -1}, Case{3.0f, 3, 3}}) {
        CellCoord cell(c.v, c.v);
        EXPECT_EQ(cell.CellX(), c.cell) << c.v;
        EXPECT_EQ(cell.CellY(), c.cell) << c.v;
        // The hash is 961 + 31 * y + x over the truncated components. For -1.5 the cell index is
        // -2 but the hash uses -1: 961 - 31 - 1 = 929.
        EXPECT_EQ(cell.GetHashCode(), 961 + 31 * c.truncated + c.truncated) << c.v;
    }
    EXPECT_EQ(CellCoord(2, 3).GetHashCode(), 961 + 31 * 3 + 2);
    // All four components truncate to 0, so both hash to 961 although their x cells are 0 and -1.
    // Such collisions are allowed; equality tells the keys apart.
    EXPECT_EQ(CellCoord(0.5f, 0.25f).GetHashCode(), CellCoord(-0.5f, 0.75f).GetHashCode());
}

TEST(CellCoordTest, UnsetAndHugeComponentsHaveDefinedIndicesAndHashes) {
    // NaN, infinities and values beyond the 32-bit range go through the
    // engine's conversion: no undefined behaviour, and the same answer each time.
    const CellCoord odd[] = {CellCoord::Unset, {kInf, -kInf}, {3e9f, -3e9f}, {kNaN, 2.5f}};
    for (const CellCoord& c : odd) {
        EXPECT_EQ(c.GetHashCode(), CellCoord(c).GetHashCode());
        EXPECT_EQ(c.CellX(), CellCoord(c).CellX());
    }
    // Out-of-range values saturate at the nearest 32-bit limit, and NaN becomes 0.
    EXPECT_EQ(CellCoord(kInf, 0).CellX(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(CellCoord(-kInf, 0).CellX(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(CellCoord(kNaN, 0).CellX(), 0);
    // int32 max * 31 wraps instead of overflowing.
    EXPECT_EQ(CellCoord(0, 3e9f).GetHashCode(),
              static_cast<std::int32_t>(961u + 31u * 2147483647u));
}

// Equal cells must share a hash for lookups to work; 0 and -0 do, since both truncate to 0. A cell
// holding NaN is unfit as a key: it never equals itself, so a lookup cannot find it again.
TEST(CellCoordTest, UsableAsATableKey) {
    std::unordered_map<CellCoord, int> map;
    map[CellCoord(0, 1)] = 1;
    map[CellCoord(1, 0)] = 2;
    // Overwrites the first entry instead of adding a third.
    map[CellCoord(0, 1)] = 3;
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(CellCoord(0, 1)), 3);
    EXPECT_EQ(CellCoord(0.5f, 1.5f).ToVector2().x, 0.5f);
    EXPECT_EQ(CellCoord(0.5f, 1.5f).ToVector2().y, 1.5f);
}

}  // namespace
}  // namespace game
