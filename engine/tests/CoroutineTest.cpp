/*
 * Checks at which point of a frame coroutines resume, how long the different waits last, and when
 * a coroutine ends and releases its locals. The Host behaviour supplies the routines and notes
 * their steps in the same journal as its frame messages, so one list shows the order of both. A
 * test starts a routine, runs frames and takes the journal, which also empties it. Routines that
 * count released locals point at a variable in the test body, so they must end before that body
 * returns.
 */
#include "engine/Coroutine.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/AsyncOperation.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Counts its own destruction: shows when a coroutine's locals are released.
struct Local {
    // The counter is borrowed and written to on destruction, so it must outlive the coroutine that
    // holds this object.
    explicit Local(int* released) : released_(released) {}
    ~Local() { ++*released_; }
    int* released_;
};

// A behaviour that hosts the test's coroutines and journals its frame
// messages, so that resumptions can be placed between them.
class Host : public Recorder {
public:
    // The tag is taken by value so that the coroutine keeps its own copy; a reference to the
    // caller's temporary would dangle after the first yield.
    IEnumerator Frames(std::string tag, int count) {
        for (int i = 0; i < count; ++i) {
            Note(tag + " " + std::to_string(i));
            co_yield nullptr;
        }
        Note(tag + " end");
    }
    IEnumerator Seconds(float seconds) {
        co_yield WaitForSeconds(seconds);
        Note("after " + std::to_string(Time::frameCount()));
    }
    IEnumerator Realtime(float seconds) {
        co_yield WaitForSecondsRealtime(seconds);
        Note("real " + std::to_string(Time::frameCount()));
    }
    IEnumerator EndOfFrame() {
        Note("before");
        co_yield WaitForEndOfFrame();
        Note("end of frame");
        co_yield WaitForEndOfFrame();
        Note("end of next frame");
    }
    // Waits for a child in two ways: through the handle of a coroutine started on its own, and by
    // yielding a routine directly.
    IEnumerator Parent() {
        Note("parent");
        co_yield StartCoroutine(Frames("child", 2));
        Note("parent again");
        co_yield Frames("nested", 1);
        Note("parent done");
    }
    // Never ends by itself, so the local is released only when the routine is destroyed from
    // outside.
    IEnumerator Holding(int* released) {
        Local local(released);
        for (;;) co_yield nullptr;
    }
    // The throw comes on the second step, and unwinding releases the local.
    IEnumerator Throwing(int* released) {
        Local local(released);
        co_yield nullptr;
        throw std::runtime_error("sheet index missing");
    }
    // The shared pointer is held by value, which keeps the operation alive during the wait.
    IEnumerator Waiting(std::shared_ptr<AsyncOperation> op) {
        co_yield op;
        Note("loaded " + std::to_string(Time::frameCount()));
    }

protected:
    void LateUpdate() override { Note("LateUpdate"); }
    void Update() override { Note("Update"); }
    // The remaining messages are silenced so that the journal holds just the updates and the
    // coroutine's notes.
    void Awake() override {}
    void OnEnable() override {}
    void Start() override {}
    void OnDisable() override {}
    void OnDestroy() override {}
};

class CoroutineTest : public JournalTest {
protected:
    Host* NewHost(const char* name = "h") { return GameObject::Create(name)->AddComponent<Host>(); }
};

TEST_F(CoroutineTest, ResumesOncePerFrameBetweenUpdateAndLateUpdate) {
    Host* h = NewHost();
    // Runs a frame and drops its notes, so the journal starts empty at the coroutine.
    Player::RunFrame();
    Take();
    Coroutine c = h->StartCoroutine(h->Frames("co", 2));
    EXPECT_EQ(Take(), (Journal{"h:co 0"})) << "runs to its first yield at once";
    EXPECT_TRUE(c.IsRunning());
    Player::RunFrames(2);
    EXPECT_EQ(Take(), (Journal{"h:Update", "h:co 1", "h:LateUpdate", "h:Update", "h:co end", "h:LateUpdate"}));
    EXPECT_FALSE(c.IsRunning());
    EXPECT_TRUE(c) << "the handle of an ended coroutine is not null";
    h->StopCoroutine(c);  // harmless
}

TEST_F(CoroutineTest, SecondsWaitResumesOnTheFirstFrameAtOrPastTheDeadline) {
    struct Case {
        float seconds;
        int frame;  // frame count seen when resumed, at 60 frames a second
    };
    // Frame n sees the time (n + 1) / 60, as the wait starts before the first frame. 0.025 s is
    // past frame 0 (0.0167) and resumes in frame 1 (0.0333); 0.05 s is met by frame 2 and 1 s by
    // frame 59.
    for (const Case& c : {Case{0.0f, 0}, Case{0.01f, 0}, Case{0.025f, 1}, Case{0.05f, 2}, Case{1.0f, 59}}) {
        // Puts frame count and time back to 0 for the next case.
        Player::Reset();
        Recorder::journal = &journal;
        Host* h = GameObject::Create("h")->AddComponent<Host>();
        // A disabled host gets no updates, but its coroutines go on, so the journal holds their
        // notes alone.
        h->set_enabled(false);
        h->StartCoroutine(h->Seconds(c.seconds));
        Player::RunFrames(70);
        EXPECT_EQ(Take(), (Journal{"h:after " + std::to_string(c.frame)})) << c.seconds << " s";
    }
}

TEST_F(CoroutineTest, ScaledWaitsStopWithTimeRealTimeWaitsDoNot) {
    Host* h = NewHost();
    h->set_enabled(false);
    Time::set_timeScale(0.0f);
    h->StartCoroutine(h->Seconds(0.5f));
    h->StartCoroutine(h->Realtime(0.5f));
    Player::RunFrames(100);
    // Half a second is 30 frames, and frame counts start at 0, hence 29.
    EXPECT_EQ(Take(), (Journal{"h:real 29"}));
    Time::set_timeScale(1.0f);
    Player::RunFrames(40);
    // Scaled time stood still for the first 100 frames, so the 30 frames of the wait end at count
    // 129.
    EXPECT_EQ(Take(), (Journal{"h:after 129"}));
}

TEST_F(CoroutineTest, EndOfFrameWaitsResumeAfterRendering) {
    Host* h = NewHost();
    Player::RunFrame();
    Take();
    const int render = Player::AddFrameCallback(Player::Phase::Render, [this] { journal.push_back("render"); });
    h->StartCoroutine(h->EndOfFrame());
    Player::RunFrames(2);
    // The callback refers to this test object, so it is removed before the test ends.
    Player::RemoveFrameCallback(render);
    // The second wait begins at the end of a frame and still lasts until the end of the next one;
    // it does not resume at once.
    EXPECT_EQ(Take(), (Journal{"h:before", "h:Update", "h:LateUpdate", "render", "h:end of frame", "h:Update",
                               "h:LateUpdate", "render", "h:end of next frame"}));
}

TEST_F(CoroutineTest, AParentResumesInTheFrameItsChildEnds) {
    Host* h = NewHost();
    h->set_enabled(false);
    h->StartCoroutine(h->Parent());
    EXPECT_EQ(Take(), (Journal{"h:parent", "h:child 0"}));
    Player::RunFrame();
    EXPECT_EQ(Take(), (Journal{"h:child 1"}));
    Player::RunFrame();
    // One frame holds the child's end, the parent's resumption and the first step of the nested
    // routine, with no idle frame between them.
    EXPECT_EQ(Take(), (Journal{"h:child end", "h:parent again", "h:nested 0"}));
    Player::RunFrame();
    EXPECT_EQ(Take(), (Journal{"h:nested end", "h:parent done"}));
    EXPECT_EQ(CoroutineScheduler::RunningCount(), 0);
}

class Load final : public AsyncOperation {
public:
    explicit Load(int frames) : frames_(frames) {}

protected:
    // True means done. Started with 3, the counter goes 2, 1, 0 and the third call completes the
    // operation.
    bool Advance() override { return --frames_ <= 0; }

private:
    int frames_;
};

TEST_F(CoroutineTest, AnAsyncOperationWaitEndsInTheFrameTheOperationCompletes) {
    Host* h = NewHost();
    h->set_enabled(false);
    auto op = StartAsyncOperation<Load>(3);
    h->StartCoroutine(h->Waiting(op));
    Player::RunFrames(2);
    EXPECT_TRUE(Take().empty());
    Player::RunFrame();
    EXPECT_TRUE(op->isDone());
    // The third frame has count 2, and the waiting routine resumes in that same frame.
    EXPECT_EQ(Take(), (Journal{"h:loaded 2"}));
}

TEST_F(CoroutineTest, StoppingEndsACoroutineAndReleasesItsLocals) {
    Host* h = NewHost();
    int released = 0;
    Coroutine one = h->StartCoroutine(h->Holding(&released));
    // Keeps a holder of the routine in the test besides the scheduler's, so stopping it and
    // freeing its locals can be told apart.
    IEnumerator routine = h->Holding(&released);
    h->StartCoroutine(routine);
    h->StartCoroutine(h->Holding(&released));
    EXPECT_EQ(CoroutineScheduler::RunningCount(), 3);

    h->StopCoroutine(one);
    EXPECT_FALSE(one.IsRunning());
    EXPECT_EQ(released, 1);
    h->StopCoroutine(routine);
    EXPECT_EQ(CoroutineScheduler::RunningCount(), 1);
    EXPECT_EQ(released, 1) << "the game still holds that routine";
    // Lets go of the last holder, and the routine's local is released with it.
    routine = IEnumerator();
    EXPECT_EQ(released, 2);
    h->StopAllCoroutines();
    EXPECT_EQ(released, 3);
    EXPECT_EQ(CoroutineScheduler::RunningCount(), 0);

    // Another behaviour cannot stop this one's coroutines.
    Host* other = NewHost("other");
    Coroutine mine = h->StartCoroutine(h->Holding(&released));
    other->StopCoroutine(mine);
    EXPECT_TRUE(mine.IsRunning());
    h->StopAllCoroutines();  // before `released` goes out of scope
    EXPECT_EQ(released, 4);
}

TEST_F(CoroutineTest, CoroutinesEndWithTheirObjectAndGoOnWhileTheBehaviourIsDisabled) {
    int released = 0;
    Host* h = NewHost();
    Coroutine c = h->StartCoroutine(h->Frames("co", 100));
    h->set_enabled(false);
    Player::RunFrame();
    EXPECT_TRUE(c.IsRunning()) << "disabling a behaviour leaves its coroutines running";

    h->gameObject()->SetActive(false);
    EXPECT_FALSE(c.IsRunning()) << "deactivating its object ends them";
    LogCapture log;
    // A refused start gives a null handle and a logged error rather than an exception, unlike the
    // handle of an ended coroutine, which is not null.
    EXPECT_EQ(h->StartCoroutine(h->Frames("x", 1)), nullptr);
    EXPECT_TRUE(log.Contains("inactive", LogLevel::Error));

    h->gameObject()->SetActive(true);
    h->StartCoroutine(h->Holding(&released));
    Object::Destroy(h->gameObject());
    Player::RunFrame();
    EXPECT_EQ(released, 1) << "destroying the object ends them and frees their locals";
    EXPECT_EQ(CoroutineScheduler::RunningCount(), 0);
}

TEST_F(CoroutineTest, TheGameCanDisposeARoutineItHolds) {
    Host* h = NewHost();
    int released = 0;
    IEnumerator routine = h->Holding(&released);
    Coroutine c = h->StartCoroutine(routine);
    // Disposing releases the locals at once, though the routine was started and not stopped. The
    // next frame then finds nothing left to step, and the coroutine counts as ended.
    routine.Dispose();
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(routine.MoveNext());
    Player::RunFrame();
    EXPECT_FALSE(c.IsRunning());
    EXPECT_THROW(routine.Reset(), NotSupportedError);
}

TEST_F(CoroutineTest, AnExceptionInAStepEndsThatCoroutineOnly) {
    Host* h = NewHost();
    h->set_enabled(false);
    int released = 0;
    LogCapture log;
    Coroutine bad = h->StartCoroutine(h->Throwing(&released));
    Coroutine good = h->StartCoroutine(h->Frames("good", 3));
    Player::RunFrames(3);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(log.Contains("sheet index missing", LogLevel::Error));
    // One error in three frames: the failed routine is not stepped again, while the other one runs
    // to its end.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(Take(), (Journal{"h:good 0", "h:good 1", "h:good 2", "h:good end"}));
    EXPECT_FALSE(good.IsRunning());
}

// A hand-written enumerator: three frames, then done.
class Countdown final : public Enumerator {
public:
    explicit Countdown(int* steps) : steps_(steps) {}
    // Counts the calls: the first three give true and the fourth gives false, which ends the
    // routine.
    bool MoveNext() override { return ++*steps_ <= 3; }
    // Returns a reference to a member, so it is valid only as long as the enumerator. The plain
    // instruction waits one frame.
    const YieldInstruction& Current() const override { return next_; }

private:
    int* steps_;
    YieldInstruction next_;
};

TEST_F(CoroutineTest, HandWrittenEnumeratorsRunLikeCoroutines) {
    Host* h = NewHost();
    int steps = 0;
    Coroutine c = h->StartCoroutine(IEnumerator(std::make_shared<Countdown>(&steps)));
    EXPECT_EQ(steps, 1);
    Player::RunFrames(5);
    // One call at the start and one in each of the next three frames. The last two frames make no
    // call, as the fourth had ended the routine.
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(c.IsRunning());
}

}  // namespace
}  // namespace engine
