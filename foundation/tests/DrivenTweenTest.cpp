/*
 * Feeds DrivenTween explicit millisecond times and records both the progress it applies and the
 * calls its listeners get. Start only makes the tween ready: the first Update after it fixes the
 * start time, and later updates measure from there.
 */
#include "foundation/DrivenTween.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace game {
namespace {

class RecordingDriven : public DrivenTween {
public:
    std::vector<float> applied;

protected:
    void Apply(float progress) override { applied.push_back(progress); }
};

struct Counter : ITweenListener {
    int starts = 0, stops = 0, updates = 0;
    std::function<void()> onUpdate, onStop;
    void OnStart(ITween&) override { ++starts; }
    // The count goes up before the callback runs, so a listener that removes itself in the
    // callback has still counted that call.
    void OnStop(ITween&) override {
        ++stops;
        if (onStop) onStop();
    }
    void OnUpdate(ITween&, float) override {
        ++updates;
        if (onUpdate) onUpdate();
    }
};

TEST(DrivenTweenTest, RunsFromItsFirstUpdateAndStopsOnceAtTheEnd) {
    RecordingDriven tween;
    Counter c;
    tween.AddListener(&c);
    tween.Start();
    // Until an update supplies a time, -1 stands for no start time.
    EXPECT_EQ(tween.StartMs(), -1);
    tween.Update(5000);
    EXPECT_EQ(tween.StartMs(), 5000);
    tween.Update(6000);
    tween.Update(7000);
    EXPECT_FALSE(tween.IsRunning());
    tween.Update(8000);
    tween.Update(9000);

    // No duration was set, so 0.5 after 1000 ms and 1 after 2000 ms show a default of 2000 ms.
    EXPECT_EQ(tween.applied, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(c.stops, 1);
    EXPECT_EQ(tween.CurrentMs(), 9000) << "stopped updates only record the time";
    EXPECT_EQ(tween.StartMs(), 5000) << "kept until the next start";
}

TEST(DrivenTweenTest, ProgressCases) {
    struct Case {
        const char* what;
        std::int64_t durationMs;
        bool loop;
        std::int64_t elapsedMs;
        float expected;
        bool stillRunning;
    };
    // A loop keeps the remainder: 2250 ms over 1000 leaves 250, hence 0.25, and exactly 1000
    // leaves 0, so progress goes back to 0 and never rests at 1.
    const Case cases[] = {
        {"loop wraps", 1000, true, 2250, 0.25f, true},
        {"loop at the end restarts", 1000, true, 1000, 0.0f, true},
        {"zero duration is over at once", 0, false, 0, 1.0f, false},
        {"negative duration is over at once", -1, false, 10, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDriven tween;
        tween.SetDuration(c.durationMs);
        tween.SetLoop(c.loop);
        tween.Start();
        tween.Update(100);
        tween.Update(100 + c.elapsedMs);
        // Only the last applied value counts, so the case holds whether the tween ended in the
        // first update or the second.
        EXPECT_FLOAT_EQ(tween.applied.back(), c.expected);
        EXPECT_EQ(tween.IsRunning(), c.stillRunning);
    }
}

TEST(DrivenTweenTest, NotRunningItOnlyRecordsTheTimeAndSeekKeepsTheRunningState) {
    RecordingDriven tween;
    tween.Update(1234);
    EXPECT_TRUE(tween.applied.empty());
    EXPECT_EQ(tween.CurrentMs(), 1234);

    tween.Seek(0.4f);
    EXPECT_FALSE(tween.IsRunning());
    tween.Start();
    tween.SetProgress(0.0f);
    EXPECT_TRUE(tween.IsRunning());
    // Seek and SetProgress each apply their value at once, running or not, while Start applies
    // nothing by itself.
    EXPECT_EQ(tween.applied, (std::vector<float>{0.4f, 0.0f}));
}

TEST(DrivenTweenTest, ListenersMayRegisterAndUnregisterWhileTold) {
    RecordingDriven tween;
    tween.SetDuration(100);
    Counter first, joined, second;
    tween.AddListener(&first);
    tween.AddListener(&second);
    // Told of an update, first brings in another listener (told of that same
    // update: the live list is walked) and leaves; told of the stop, second
    // leaves too.
    first.onUpdate = [&] {
        tween.AddListener(&joined);
        tween.RemoveListener(&first);
    };
    second.onStop = [&] { tween.RemoveListener(&second); };
    tween.Start();
    tween.Update(0);
    tween.Update(100);

    EXPECT_EQ(first.updates, 1);
    EXPECT_EQ(joined.updates, 2);
    EXPECT_EQ(joined.stops, 1);
    // second stands right behind first in the list; missing an update here would mean that
    // removing first made the walk skip its neighbour.
    EXPECT_EQ(second.updates, 2);
    EXPECT_EQ(second.stops, 1);
}

}  // namespace
}  // namespace game
