// The allocation checks pass without proving anything if the counter misses
// allocations, so it is checked on its own here.
#include "engine/tests/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

TEST(AllocationCounterTest, CountsWhatIsAllocatedBetweenStartAndStopOnly) {
    if (!testing::AllocationCounter::Sanitized()) GTEST_SKIP() << "allocations are counted in the sanitized build only";
    ASSERT_TRUE(testing::AllocationCounter::Available());
    // Called through a volatile pointer so that the compiler cannot drop the
    // allocation it never uses.
    void* (*volatile allocate)(std::size_t) = std::malloc;
    testing::AllocationCounter::Start();
    void* counted = allocate(64);
    const long during = testing::AllocationCounter::Stop();
    void* after = allocate(64);
    EXPECT_EQ(during, 1);
    EXPECT_EQ(testing::AllocationCounter::Stop(), 1) << "nothing is counted once stopped";
    std::free(counted);
    std::free(after);
}

}  // namespace
}  // namespace engine
