/*
 * Steps countdowns by fixed amounts of time and checks the value each tick returns: the start
 * value while time is left, zero from then on. TickTimes advances the countdown it is given, so
 * expectations after a call see the state it left.
 */
#include "foundation/Countdown.h"

#include <gtest/gtest.h>

#include <vector>

namespace game {
namespace {

std::vector<float> TickTimes(Countdown& countdown, float dt, int times) {
    std::vector<float> results;
    for (int i = 0; i < times; ++i) results.push_back(countdown.Tick(dt));
    return results;
}

TEST(CountdownTest, HoldsTheValueUntilTheTimeRunsOut) {
    Countdown countdown(5.0f, 1.0f);
    EXPECT_FALSE(countdown.IsDone());
    // Two ticks come to 0.8, still short of the 1.0 duration; the third brings 1.2 and ends it.
    EXPECT_EQ(TickTimes(countdown, 0.4f, 3), (std::vector<float>{5.0f, 5.0f, 0.0f}));
    EXPECT_TRUE(countdown.IsDone());
    EXPECT_EQ(countdown.Tick(0.4f), 0.0f) << "a finished countdown stays at zero";
}

TEST(CountdownTest, ReachingZeroExactlyCountsAsDone) {
    Countdown countdown(2.0f, 0.5f);
    EXPECT_EQ(countdown.Tick(0.25f), 2.0f);
    EXPECT_EQ(countdown.Tick(0.25f), 0.0f);
    EXPECT_TRUE(countdown.IsDone());
}

TEST(CountdownTest, DelayReadsZeroAndDoesNotRunTheTime) {
    DelayCountdown countdown(5.0f, 1.0f, 0.5f);
    // Two ticks of delay, then the full second of the countdown itself.
    EXPECT_EQ(TickTimes(countdown, 0.25f, 7),
              (std::vector<float>{0.0f, 0.0f, 5.0f, 5.0f, 5.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(countdown.IsDone());
}

}  // namespace
}  // namespace game
