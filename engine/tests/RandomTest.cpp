/*
 * Checks that the shared generator replays its draws from a seed or a saved state, and that
 * integer and float ranges keep their bounds. The generator is static state, so each test seeds it
 * first and its draws do not depend on what ran before.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace engine {
namespace {

TEST(RandomTest, SeedAndStateReplayTheSameDraws) {
    Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::value());
    Random::InitState(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::value(), first[static_cast<std::size_t>(i)]);

    Random::InitState(43);
    EXPECT_NE(Random::value(), first[0]) << "neighbouring seeds give other sequences";

    // Saved one draw into the sequence, so this covers resuming midway. The integer and float
    // draws must be repeated in the same order, as both advance the one state.
    Random::State saved = Random::state();
    const int a = Random::Range(0, 1000);
    const float b = Random::Range(-1.0f, 1.0f);
    Random::set_state(saved);
    EXPECT_EQ(Random::Range(0, 1000), a);
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), b);
}

TEST(RandomTest, IntegerRangeExcludesItsUpperEnd) {
    Random::InitState(7);
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        int r = Random::Range(0, 3);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 3);
        ++seen[r];
    }
    // The spread of such a count is about 26, so 850 lies nearly six deviations below the mean.
    for (int count : seen) EXPECT_GT(count, 850);  // about 1000 each

    struct Case {
        int min, max, expected;
    };
    // An empty or reversed range gives its lower argument: (5, 3) yields 5.
    for (const Case& c : {Case{0, 1, 0}, Case{5, 5, 5}, Case{5, 3, 5}, Case{-4, -3, -4}}) {
        for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(c.min, c.max), c.expected) << c.min << ".." << c.max;
    }
    // The widest range neither overflows nor leaves its bounds.
    for (int i = 0; i < 100; ++i) {
        // The span here is 2^32 - 1, too large for an int.
        int r = Random::Range(INT_MIN, INT_MAX);
        EXPECT_LT(r, INT_MAX);
    }
}

TEST(RandomTest, FloatRangeStaysWithinBothEndsInEitherOrder) {
    Random::InitState(11);
    for (int i = 0; i < 2000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        float r = Random::Range(0.9f, 1.1f);
        ASSERT_GE(r, 0.9f);
        ASSERT_LE(r, 1.1f);
        float swapped = Random::Range(3.0f, -2.0f);
        ASSERT_GE(swapped, -2.0f);
        ASSERT_LE(swapped, 3.0f);
    }
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

}  // namespace
}  // namespace engine
