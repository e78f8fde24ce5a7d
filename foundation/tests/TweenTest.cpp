/*
 * Drives tweens by setting a test clock and calling the static update pass by hand, then compares
 * the progress values drawn and the events sent. Start notes the current game time, and each later
 * pass derives progress from the time elapsed since then, so the clock must be set before both
 * Start and UpdateAll. The set of running tweens is shared by the whole process. Hooks in the
 * recording types let a test change tweens or listeners in the middle of a pass or notification.
 */
#include "foundation/Tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/GameClock.h"
#include "foundation/tests/TestClock.h"

namespace game {
namespace {

// Logs each progress value handed to Apply, then runs the hook, so the value is already recorded
// when a hook starts, stops or destroys other tweens.
class RecordingTween : public Tween {
public:
    std::vector<float> applied;
    std::function<void()> onApply;

protected:
    void Apply(float progress) override {
        applied.push_back(progress);
        if (onApply) onApply();
    }
};

// Stops the way the hint overlay does: draws progress 0, then the base stop.
class ResettingTween : public RecordingTween {
public:
    int stops = 0;
    void Stop() override {
        ++stops;
        Apply(0.0f);
        Tween::Stop();
    }
};

// Stores each event before running the hook, so an event that makes a listener unregister itself
// is still counted. Progress is written with std::to_string, and expected strings are built by the
// same call to match its fixed six decimals.
struct EventLog : ITweenListener {
    std::vector<std::string> events;
    std::function<void(const std::string&)> onEvent;
    void Record(std::string e) {
        events.push_back(e);
        if (onEvent) onEvent(e);
    }
    void OnStart(ITween&) override { Record("start"); }
    void OnStop(ITween&) override { Record("stop"); }
    void OnUpdate(ITween&, float p) override { Record("update " + std::to_string(p)); }
};

// The leading :: is needed: inside namespace game, plain testing names game::testing, where
// TestClock lives. The clock is a fixture member, so it outlives the tweens local to a test body,
// and its destructor puts the previous clock source back.
class TweenTest : public ::testing::Test {
protected:
    testing::TestClock clock;
};

TEST_F(TweenTest, ANonLoopingRunReachesItsEndStopsOnceAndLeavesTheRunningSet) {
    RecordingTween tween;
    EventLog log;
    tween.AddListener(&log);
    tween.SetDuration(1000);
    // The running set is static, so the test compares against the count it finds rather than
    // assuming zero.
    const std::size_t before = Tween::RunningCount();

    clock.Set(10.0f);
    tween.Start();
    EXPECT_EQ(Tween::RunningCount(), before + 1);
    clock.Set(10.5f);
    Tween::UpdateAll();
    // 1200 of 1000 ms have passed, so progress clamps to 1 and the end is drawn and reported
    // before the stop. The later pass at 12.0 must add nothing.
    clock.Set(11.2f);
    Tween::UpdateAll();
    EXPECT_FALSE(tween.IsRunning());
    EXPECT_EQ(Tween::RunningCount(), before);
    clock.Set(12.0f);
    Tween::UpdateAll();

    EXPECT_EQ(tween.applied, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(log.events, (std::vector<std::string>{"start", "update " + std::to_string(0.5f),
                                                    "update " + std::to_string(1.0f), "stop"}));
}

// Elapsed time is counted in whole milliseconds and divided by the duration. The looping case has
// 2250 ms over 1000, which leaves 250 and gives 0.25. A duration of zero or less counts as
// complete at the first pass, without a division by it.
TEST_F(TweenTest, ProgressFromElapsedGameTime) {
    struct Case {
        const char* what;
        std::int64_t durationMs;
        bool loop;
        float elapsed;
        float expected;
        bool stillRunning;
    };
    const Case cases[] = {
        {"halfway", 1000, false, 0.5f, 0.5f, true},
        {"loop wraps", 1000, true, 2.25f, 0.25f, true},
        {"cut to whole milliseconds first", 1000, false, 0.0009f, 0.0f, true},
        {"past the end clamps", 1000, false, 3.0f, 1.0f, false},
        {"zero duration is over at once", 0, false, 0.0f, 1.0f, false},
        {"negative duration is over at once", -5, false, 0.25f, 1.0f, false},
        {"zero duration looping holds the end", 0, true, 0.25f, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Some cases leave the tween running when it goes out of scope, so its destruction must
        // also take it out of the running set before the next case calls UpdateAll.
        RecordingTween tween;
        tween.SetDuration(c.durationMs);
        tween.SetLoop(c.loop);
        clock.Set(100.0f);
        tween.Start();
        clock.Set(100.0f + c.elapsed);
        Tween::UpdateAll();
        // Exactly one entry means that Start itself draws nothing and the pass draws once.
        ASSERT_EQ(tween.applied.size(), 1u);
        EXPECT_FLOAT_EQ(tween.applied[0], c.expected);
        EXPECT_EQ(tween.IsRunning(), c.stillRunning);
    }
}

TEST_F(TweenTest, AnExtendedStopRunsWhenTheRunEnds) {
    ResettingTween tween;
    tween.SetDuration(100);
    tween.Start();
    clock.Set(1.0f);
    Tween::UpdateAll();
    EXPECT_EQ(tween.stops, 1);
    // The end of a run goes through the virtual Stop: the pass draws 1, then the override draws 0.
    EXPECT_EQ(tween.applied, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(tween.Progress(), 1.0f) << "Apply draws; the stored progress stays";
}

TEST_F(TweenTest, ASoughtTweenHoldsItsProgressAgainstTime) {
    RecordingTween tween;
    EventLog log;
    tween.AddListener(&log);
    tween.SetDuration(1000);
    const std::size_t before = Tween::RunningCount();
    tween.Start();
    clock.Set(0.2f);
    Tween::UpdateAll();

    // Seek draws and reports the new progress at once, then takes the tween out of the running
    // set, so the passes in the loop below add nothing.
    tween.Seek(0.75f);
    EXPECT_FALSE(tween.IsRunning());
    EXPECT_EQ(Tween::RunningCount(), before) << "nothing drives a tween that is not running";
    for (float t : {0.3f, 0.9f, 5.0f}) {
        clock.Set(t);
        Tween::UpdateAll();
    }
    EXPECT_EQ(tween.applied, (std::vector<float>{0.2f, 0.75f}));
    EXPECT_EQ(tween.Progress(), 0.75f);
    EXPECT_EQ(log.events.back(), "update " + std::to_string(0.75f)) << "no stop is sent by a seek";

    tween.Start();  // runs again from the new start time
    // The loop left the clock at 5.0, so 500 of 1000 ms have passed since the restart; progress
    // does not go on from the sought 0.75.
    clock.Set(5.5f);
    Tween::UpdateAll();
    EXPECT_FLOAT_EQ(tween.applied.back(), 0.5f);
}

TEST_F(TweenTest, TweensStartedStoppedOrDestroyedDuringAPassDoNotDisturbIt) {
    auto first = std::make_unique<RecordingTween>();
    auto stoppedLater = std::make_unique<RecordingTween>();
    auto destroyedLater = std::make_unique<RecordingTween>();
    RecordingTween startedDuring;
    for (Tween* t : {static_cast<Tween*>(first.get()), static_cast<Tween*>(stoppedLater.get()),
                     static_cast<Tween*>(destroyedLater.get())}) {
        t->SetDuration(1000);
        t->SetLoop(true);
        t->Start();
    }
    startedDuring.SetDuration(1000);
    // Runs inside the update pass, while the other two tweens are still waiting for their turn.
    // The guard limits the changes to the first pass, since startedDuring is still running in the
    // second.
    first->onApply = [&] {
        if (startedDuring.IsRunning()) return;
        startedDuring.Start();
        stoppedLater->Stop();
        destroyedLater.reset();
    };
    clock.Set(0.5f);
    Tween::UpdateAll();
    EXPECT_EQ(first->applied.size(), 1u);
    EXPECT_TRUE(stoppedLater->applied.empty());
    EXPECT_TRUE(startedDuring.applied.empty()) << "a tween started in a pass joins the next one";

    clock.Set(0.75f);
    Tween::UpdateAll();
    EXPECT_EQ(first->applied.size(), 2u);
    // Its start time is 0.5, the clock value during the first pass, so at 0.75 it has run 250 of
    // 1000 ms.
    EXPECT_FLOAT_EQ(startedDuring.applied.at(0), 0.25f);
    EXPECT_TRUE(stoppedLater->applied.empty());
    first->Stop();
    startedDuring.Stop();
}

TEST_F(TweenTest, ListenersMayRegisterAndUnregisterWhileTold) {
    RecordingTween tween;
    EventLog a, b, late;
    tween.AddListener(&a);
    tween.AddListener(&b);
    tween.SetDuration(1000);
    // a adds a listener when told of the start and leaves at its first update.
    a.onEvent = [&](const std::string& e) {
        if (e == "start") tween.AddListener(&late);
        if (e.rfind("update", 0) == 0) tween.RemoveListener(&a);
    };
    tween.Start();
    clock.Set(0.1f);
    Tween::UpdateAll();
    clock.Set(0.2f);
    Tween::UpdateAll();
    tween.Stop();

    EXPECT_EQ(a.events.size(), 2u);  // start, first update
    EXPECT_EQ(b.events.size(), 4u);  // start, two updates, stop
    EXPECT_EQ(late.events.size(), 3u) << "added during the start: told from the next event on";
    EXPECT_EQ(late.events.front(), "update " + std::to_string(0.1f));
}

// 0.0009 s is 0.9 ms and becomes 0; -0.0015 s is -1.5 ms and becomes -1, not -2. Casting NaN or
// infinity straight to an integer is undefined in C++, so both need a result of their own: zero
// and the largest value.
TEST_F(TweenTest, GameTimeToMillisecondsCutsTowardZero) {
    EXPECT_EQ(GameClock::ToMs(0.0009f), 0);
    EXPECT_EQ(GameClock::ToMs(1.5f), 1500);
    EXPECT_EQ(GameClock::ToMs(-0.0015f), -1);
    EXPECT_EQ(GameClock::ToMs(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(GameClock::ToMs(std::numeric_limits<float>::infinity()),
              std::numeric_limits<std::int64_t>::max());
    clock.Set(2.5f);
    EXPECT_EQ(GameClock::GameTimeMs(), 2500);
}

}  // namespace
}  // namespace game
