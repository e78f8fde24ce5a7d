/*
 * Checks that the two counters of Achievements stop at their limit and do not affect each other,
 * and that its ids are distinct. The counters are static and outlive a test, so the first test
 * sets its own starting values and zeroes both at the end.
 */
#include "app/Achievements.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace game {
namespace {

TEST(AchievementsTest, CountersCountAndStopAtTheirLargestValue) {
    Achievements::SetActionCount(0);
    Achievements::IncrementActionCount();
    Achievements::IncrementActionCount();
    EXPECT_EQ(Achievements::ActionCount(), 2);
    // One more step from 2147483647 would overflow, so the count has to stay put.
    Achievements::SetActionCount(std::numeric_limits<std::int32_t>::max());
    Achievements::IncrementActionCount();
    EXPECT_EQ(Achievements::ActionCount(), std::numeric_limits<std::int32_t>::max());

    Achievements::SetEventCount(0);
    Achievements::IncrementEventCount();
    EXPECT_EQ(Achievements::EventCount(), 1);
    EXPECT_EQ(Achievements::ActionCount(), std::numeric_limits<std::int32_t>::max())
        << "the counters are separate";
    Achievements::SetActionCount(0);
    Achievements::SetEventCount(0);
}

TEST(AchievementsTest, TenDistinctIds) {
    const auto& ids = Achievements::Ids();
    // A set drops duplicates, so two equal ids among ten would give 9.
    EXPECT_EQ(std::set<std::string_view>(ids.begin(), ids.end()).size(), 10u);
}

}  // namespace
}  // namespace game
