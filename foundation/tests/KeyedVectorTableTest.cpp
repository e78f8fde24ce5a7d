/*
 * Checks a table of vectors sorted by key and the linear curve built on it. The curve blends the
 * two values around a position and holds the first or last value beyond the ends. Keys can also be
 * rescaled to run from 0 to 1, after which positions must be given on that scale.
 */
#include "foundation/KeyedVectorTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace game {
namespace {

using engine::Vector3;

// Compares exactly, so the positions used here give fractions such as 0.25 and 0.5 that floats
// hold without rounding.
void ExpectVector(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
    EXPECT_EQ(actual.z, expected.z) << what;
}

TEST(KeyedVectorTableTest, FindBracketTable) {
    KeyedVectorTable::Source source{{2.0, {}}, {0.0, {}}, {1.0, {}}};
    KeyedVectorTable table(source);
    ASSERT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Keys()[0], 0.0) << "keys come out ascending";
    EXPECT_EQ(table.Keys()[2], 2.0);

    struct Case {
        double x;
        int lower, upper;
    };
    // Both indices are equal on a key. Before the first key the lower one is -1 and after the last
    // the upper one is the count, 3, so neither may be used as an index unchecked. NaN is treated
    // like a position before the first key.
    for (const Case& c : {Case{-1, -1, 0}, Case{0, 0, 0}, Case{0.5, 0, 1}, Case{1, 1, 1},
                          Case{1.5, 1, 2}, Case{2, 2, 2}, Case{5, 2, 3},
                          Case{std::numeric_limits<double>::quiet_NaN(), -1, 0}}) {
        // 99 is no possible answer here, so an output left unwritten shows up as a failure.
        int lower = 99, upper = 99;
        table.FindBracket(c.x, lower, upper);
        EXPECT_EQ(lower, c.lower) << c.x;
        EXPECT_EQ(upper, c.upper) << c.x;
    }

    int lower = 99, upper = 99;
    KeyedVectorTable::Empty().FindBracket(3.0, lower, upper);
    // An empty table gives the same pair as a position before the first key, but here index 0 is
    // outside the table too.
    EXPECT_EQ(lower, -1);
    EXPECT_EQ(upper, 0);
}

TEST(KeyedVectorTableTest, ExactLookupsScanForEqualKeys) {
    KeyedVectorTable table(KeyedVectorTable::Source{{0.5, {1, 2, 3}}});
    Vector3 value{9, 9, 9};
    EXPECT_TRUE(table.ContainsKey(0.5));
    EXPECT_TRUE(table.TryGetValue(0.5, value));
    ExpectVector(value, {1, 2, 3}, "found");
    // Keys must be equal, with no tolerance for near values.
    EXPECT_FALSE(table.ContainsKey(0.5000001));
    EXPECT_FALSE(table.TryGetValue(0.25, value));
    // value still held {1, 2, 3} from the lookup before, so a miss overwrites the output instead
    // of leaving it alone.
    ExpectVector(value, {0, 0, 0}, "not found writes zero");
}

TEST(KeyedVectorTableTest, LinearCurveInterpolatesAndHoldsItsEnds) {
    KeyedVectorTable::Source source{{0.0, {0, 0, 0}}, {10.0, {10, 20, 0}}};
    LinearVectorKeyCurve curve(source, false);
    // 2.5 is a quarter of the way from 0 to 10, so each component is a quarter of {10, 20, 0}.
    ExpectVector(curve.Evaluate(2.5), {2.5f, 5, 0}, "between");
    ExpectVector(curve.Evaluate(-3), {0, 0, 0}, "before the first key");
    ExpectVector(curve.Evaluate(12), {10, 20, 0}, "after the last key");
    ExpectVector(curve.Evaluate(10), {10, 20, 0}, "on a key");
    ExpectVector(curve.Evaluate(std::numeric_limits<double>::quiet_NaN()), {0, 0, 0},
                 "NaN holds the first value");
    EXPECT_EQ(curve.LastKey(), 10.0);
    EXPECT_FALSE(curve.NormalizeKeys());
}

TEST(KeyedVectorTableTest, NormalizedKeysRunFromZeroToOne) {
    KeyedVectorTable::Source source{{0.0, {0, 0, 0}}, {10.0, {10, 20, 0}}, {5.0, {1, 1, 1}}};
    LinearVectorKeyCurve curve(source, true);
    ASSERT_EQ(curve.Keys().size(), 3u);
    EXPECT_EQ(curve.Keys()[1], 0.5);
    EXPECT_EQ(curve.LastKey(), 1.0);
    // The middle key 5 became 0.5, so 0.75 lies halfway between {1, 1, 1} and {10, 20, 0}.
    ExpectVector(curve.Evaluate(0.75), {5.5f, 10.5f, 0.5f}, "between the rescaled keys");

    LinearVectorKeyCurve two(KeyedVectorTable::Source{{0.0, {0, 0, 0}}, {10.0, {10, 20, 0}}}, true);
    ExpectVector(two.Evaluate(0.25), {2.5f, 5, 0}, "the edge case of the format");

    LinearVectorKeyCurve single(KeyedVectorTable::Source{{7.0, {4, 5, 6}}}, true);
    ASSERT_EQ(single.Keys().size(), 1u);
    // A single key has no span to divide by, so it is placed at 0 instead of being scaled.
    EXPECT_EQ(single.Keys()[0], 0.0) << "one key keeps key 0";
    ExpectVector(single.Evaluate(3), {4, 5, 6}, "a single key holds everywhere");
}

TEST(KeyedVectorTableTest, AbsentEntriesGiveAnEmptyTableExceptWhenRescaling) {
    LinearVectorKeyCurve curve(nullptr, false);
    EXPECT_EQ(curve.Table().Count(), 0);
    EXPECT_EQ(curve.LastKey(), 0.0);
    ExpectVector(curve.Evaluate(1.0), {0, 0, 0}, "empty");
    EXPECT_EQ(KeyedVectorTable(nullptr).Count(), 0);
    // A null source counts as empty when keys are kept as they are, but asking to rescale it
    // throws.
    EXPECT_THROW(LinearVectorKeyCurve(nullptr, true), std::invalid_argument);
}

}  // namespace
}  // namespace game
