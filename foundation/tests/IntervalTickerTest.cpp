/*
 * Moves a test clock to chosen times and checks the tick total, elapsed time and listener calls of
 * IntervalTicker. Outside step mode, each Update adds the whole intervals in the current game
 * time, not just those since the last update, so the total grows much faster than time. Step mode
 * adds only the intervals since the last update. The clock must be set before the call that is
 * meant to see the new time.
 */
#include "foundation/IntervalTicker.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "foundation/tests/TestClock.h"

namespace game {
namespace {

struct Tick {
    int who;
    std::int32_t count;
    std::int64_t elapsed;
    bool operator==(const Tick&) const = default;
};

struct Recorder : ITickListener {
    Recorder(int id, std::vector<Tick>* log) : id(id), log(log) {}
    int id;
    std::vector<Tick>* log;
    std::function<void()> onTick;
    void OnTick(std::int32_t count, std::int64_t elapsed) override {
        // Logged before the callback runs, so a listener that removes itself still leaves its last
        // tick in the log.
        log->push_back({id, count, elapsed});
        if (onTick) onTick();
    }
};

class IntervalTickerTest : public ::testing::Test {
protected:
    void At(std::int64_t ms) { clock.Set(static_cast<float>(ms) / 1000.0f); }
    testing::TestClock clock;
    std::vector<Tick> log;
};

TEST_F(IntervalTickerTest, TheTickTotalSumsTheWholeIntervalsOfEachUpdate) {
    IntervalTicker ticker(20);
    Recorder r(1, &log);
    ticker.AddListener(&r);
    At(1000);
    ticker.Start();
    At(1500);
    ticker.Update();
    At(1520);
    ticker.Update();
    // 1500 / 20 = 75, then 1520 / 20 = 76 on top makes 151. The elapsed time counts from Start at
    // 1000, but the tick total does not.
    EXPECT_EQ(log, (std::vector<Tick>{{1, 75, 500}, {1, 151, 520}}));
    EXPECT_EQ(ticker.Count(), 151);
    EXPECT_EQ(ticker.ElapsedMs(), 520);
}

TEST_F(IntervalTickerTest, PausesAreTakenOutOfTheElapsedTime) {
    IntervalTicker ticker(20);
    At(1000);
    ticker.Start();
    At(2000);
    ticker.SetPaused(true);
    EXPECT_FALSE(ticker.IsRunning());
    At(3000);
    ticker.SetPaused(true);  // a second pause keeps the first start
    At(5000);
    ticker.SetPaused(false);
    EXPECT_TRUE(ticker.IsRunning());
    At(5020);
    ticker.Update();
    // The pause runs from 2000 to 5000, leaving 1020; had the second call begun it anew at 3000,
    // only 2000 would come off.
    EXPECT_EQ(ticker.ElapsedMs(), 5020 - 1000 - 3000);
}

TEST_F(IntervalTickerTest, StartingAPausedTickerCountsThePauseAsElapsed) {
    IntervalTicker ticker(20);
    At(1000);
    ticker.Start();
    At(2000);
    ticker.SetPaused(true);
    At(5000);
    ticker.Start();
    EXPECT_FALSE(ticker.IsPaused());
    ticker.SetPaused(false);  // nothing: the pause is already over
    At(5020);
    ticker.Update();
    // Start ended the pause but kept the first start at 1000, so the 3000 ms of pause stay in:
    // 5020 - 1000 = 4020.
    EXPECT_EQ(ticker.ElapsedMs(), 4020);

    ticker.Start();  // restarting a running ticker resets the time base
    EXPECT_EQ(ticker.ElapsedMs(), 0);
    EXPECT_EQ(ticker.Count(), 0);
}

TEST_F(IntervalTickerTest, ListenersInOrderOncePerUpdateEvenWhileTheyRegister) {
    IntervalTicker ticker(1000);  // far above the step: still one call per update
    Recorder a(1, &log), b(2, &log), c(3, &log), late(4, &log);
    ticker.AddListener(&a);
    ticker.AddListener(&b);
    ticker.AddListener(&c);
    // b leaves at its first tick and brings in another listener.
    b.onTick = [&] {
        ticker.RemoveListener(&b);
        ticker.AddListener(&late);
    };
    At(0);
    ticker.Start();
    At(16);
    ticker.Update();
    At(33);
    ticker.Update();
    std::vector<int> order;
    for (const Tick& t : log) order.push_back(t.who);
    // Removing b during the walk does not make it skip c, and late, added at the end, is reached
    // in that same update.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 1, 3, 4}));
}

TEST_F(IntervalTickerTest, TheTickTotalWrapsIn32Bits) {
    IntervalTicker ticker(20);
    // 1e6 s of game time: each update adds 5e7 intervals, so the total
    // passes 2^31 at the 43rd update (and 2^32 only at the 86th).
    clock.Set(1.0e6f);
    // Summed unsigned because unsigned overflow wraps by definition, while signed overflow is
    // undefined.
    std::uint32_t expected = 0;
    // Read back from the game clock, so the expected sum uses the same milliseconds as the ticker
    // after the float conversion.
    const std::int64_t nowMs = GameClock::GameTimeMs();
    for (int i = 0; i < 50; ++i) {
        ticker.Update();
        expected += static_cast<std::uint32_t>(nowMs / 20);
    }
    // 50 * 5e7 is 2.5e9, which as a signed 32-bit number is 2.5e9 - 2^32 = -1794967296.
    EXPECT_EQ(ticker.Count(), static_cast<std::int32_t>(expected));
    EXPECT_LT(ticker.Count(), 0) << "wrapped past 2^31";
}

TEST_F(IntervalTickerTest, ANeverStartedTickerReportsTheClock) {
    IntervalTicker ticker(20);
    At(700);
    ticker.Update();
    // Without a Start the time base is 0, so elapsed time equals the clock.
    EXPECT_EQ(ticker.ElapsedMs(), 700);
    EXPECT_EQ(ticker.Count(), 35);
}

TEST_F(IntervalTickerTest, StepModeCountsOneTickPerIntervalSinceTheLastUpdate) {
    IntervalTicker ticker(20);
    Recorder r(1, &log);
    At(0);
    ticker.Start();
    At(100);
    ticker.Update();
    // Added after the first update, so the log holds only calls made in step mode.
    ticker.AddListener(&r);
    ticker.SetStepMode(true);
    EXPECT_EQ(ticker.Count(), 5);
    EXPECT_EQ(ticker.ElapsedMs(), 100 + 5 * 20) << "the base plus every counted step";
    At(110);
    ticker.Update();  // 10 ms since the last update: no step
    At(140);
    ticker.Update();
    // The update at 110 adds nothing and calls no listener, but it still moves the reference time:
    // 140 - 110 = 30 holds one interval, where 140 - 100 would hold two.
    EXPECT_EQ(log, (std::vector<Tick>{{1, 6, 100 + 6 * 20}}));
    ticker.SetStepMode(false);
    // Leaving step mode brings back the time measured by the clock.
    EXPECT_EQ(ticker.ElapsedMs(), 140);
}

TEST_F(IntervalTickerTest, ANonPositiveIntervalIsRefused) {
    EXPECT_THROW(IntervalTicker(0), std::invalid_argument);
    EXPECT_THROW(IntervalTicker(-20), std::invalid_argument);
}

}  // namespace
}  // namespace game
