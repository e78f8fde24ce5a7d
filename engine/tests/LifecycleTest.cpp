/*
 * Checks when engine messages reach behaviours, using Player to step frames by hand. Recorder
 * components write lines such as "a:Update" to a shared journal, and Take returns the lines
 * gathered since it was last called, so each expectation covers just the steps before it. Small
 * behaviours defined between the tests misbehave on purpose: they spawn, destroy, throw or quit
 * from inside a message. The later tests cover frame callbacks, quitting and the clock, which
 * moves by a fixed 1/60 second a frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;
using LifecycleTest = JournalTest;

TEST_F(LifecycleTest, MessagesFollowTheEngineOrderAcrossFrames) {
    GameObject* go = GameObject::Create("a");
    Recorder* a = go->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Journal{"a:Awake", "a:OnEnable"})) << "Awake runs inside AddComponent";

    Player::RunFrame();
    EXPECT_EQ(Take(), (Journal{"a:Start", "a:Update", "a:LateUpdate"}));
    Player::RunFrame();
    EXPECT_EQ(Take(), (Journal{"a:Update", "a:LateUpdate"}));

    // The frame run while disabled adds no lines, so the journal goes straight from OnDisable to
    // OnEnable.
    a->set_enabled(false);
    Player::RunFrame();
    a->set_enabled(true);
    Player::RunFrame();
    EXPECT_EQ(Take(), (Journal{"a:OnDisable", "a:OnEnable", "a:Update", "a:LateUpdate"})) << "no second Start";

    // Destroy only marks the object, which is why the journal is still empty. The object gets its
    // Update and LateUpdate in the next frame and is taken down after them.
    Object::Destroy(go);
    EXPECT_TRUE(Take().empty());
    Player::RunFrame();
    EXPECT_EQ(Take(), (Journal{"a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}))
        << "the object lives until the end of the update phase";
}

// Adds a Recorder to a new object from inside its own Update.
class Spawner : public MonoBehaviour {
protected:
    void Update() override {
        // Without this guard the second frame would spawn another Recorder, and its Awake and
        // OnEnable would mix with the lines the test expects.
        if (!spawned_) {
            spawned_ = true;
            GameObject::Create("late")->AddComponent<Recorder>();
        }
    }

private:
    bool spawned_ = false;
};

TEST_F(LifecycleTest, ComponentsAddedDuringAFrameStartInTheNextOne) {
    GameObject::Create("spawner")->AddComponent<Spawner>();
    Player::RunFrame();
    EXPECT_EQ(Take(), (Journal{"late:Awake", "late:OnEnable"}));
    Player::RunFrame();
    EXPECT_EQ(Take(), (Journal{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsAndDisabledBehavioursWaitForTheirMessages) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* go = GameObject::Create("b", parent->transform());
    go->AddComponent<Recorder>();
    Player::RunFrame();
    EXPECT_TRUE(Take().empty()) << "no Awake on an inactive object";

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"b:Awake", "b:OnEnable"}));

    GameObject* other = GameObject::Create("c");
    Recorder* c = other->AddComponent<Recorder>();
    c->set_enabled(false);
    // Drops the lines from adding and disabling c, so that the next check sees the two frames
    // alone.
    Take();
    Player::RunFrames(2);
    EXPECT_EQ(Take(), (Journal{"b:Start", "b:Update", "b:LateUpdate", "b:Update", "b:LateUpdate"}))
        << "a disabled behaviour woke but gets nothing per frame";
    c->set_enabled(true);
    Player::RunFrame();
    // OnEnable comes from the setter itself, before the frame runs. Start then precedes every
    // Update of the frame, and all Updates precede the first LateUpdate, so messages are grouped
    // by kind and not by object.
    EXPECT_EQ(Take(), (Journal{"c:OnEnable", "c:Start", "b:Update", "c:Update", "b:LateUpdate", "c:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyingAHierarchyDisablesEverythingBeforeAnyOnDestroy) {
    GameObject* root = GameObject::Create("root");
    root->AddComponent<Recorder>();
    GameObject* child = GameObject::Create("child", root->transform());
    child->AddComponent<Recorder>();
    GameObject* asleep = GameObject::Create("asleep", root->transform());
    asleep->SetActive(false);
    asleep->AddComponent<Recorder>();
    Take();

    Object::DestroyImmediate(root);
    // OnDisable goes from parent to child and OnDestroy from child to parent, so a parent's
    // OnDestroy runs when its children have already had theirs.
    EXPECT_EQ(Take(), (Journal{"root:OnDisable", "child:OnDisable", "child:OnDestroy", "root:OnDestroy"}))
        << "a behaviour that never woke gets no OnDestroy";
}

// Destroys another object at once from inside OnDisable.
class DestroysSibling : public MonoBehaviour {
public:
    // A Ref compares equal to null once its object is destroyed, where a plain pointer would be
    // left dangling.
    Ref<GameObject> victim;

protected:
    void OnDisable() override { Object::DestroyImmediate(victim.Get()); }
};

TEST_F(LifecycleTest, AChangeReachesEveryChildEvenWhenAMessageDestroysOne) {
    GameObject* root = GameObject::Create("root");
    GameObject* b = GameObject::Create("b", root->transform());
    GameObject* a = GameObject::Create("a", root->transform());  // destroys b, which lies before it
    GameObject* c = GameObject::Create("c", root->transform());
    GameObject* d = GameObject::Create("d", root->transform());
    a->AddComponent<DestroysSibling>()->victim = b;
    for (GameObject* go : {b, c, d}) go->AddComponent<Recorder>();
    Take();

    // The children are b, a, c, d. When a's OnDisable destroys b, the later ones move down a
    // place: c goes from index 2 to 1. A walk that simply stepped on to index 2 would land on d
    // and skip c, which is what the expected c:OnDisable rules out. By then b has had its
    // OnDisable, so only OnDestroy follows.
    root->SetActive(false);
    EXPECT_EQ(Take(), (Journal{"b:OnDisable", "b:OnDestroy", "c:OnDisable", "d:OnDisable"}));
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_FALSE(d->activeInHierarchy());
    root->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"c:OnEnable", "d:OnEnable"}));
}

class ThrowsInUpdate : public MonoBehaviour {
protected:
    void Update() override { throw std::runtime_error("the board is upside down"); }
};

class ThrowsInAwake : public MonoBehaviour {
protected:
    void Awake() override { throw std::runtime_error("no settings file"); }
};

class DestroysItself : public MonoBehaviour {
protected:
    void Update() override {
        Object::DestroyImmediate(gameObject());
        // Still running on memory the frame keeps until its end.
        ++after;
    }

public:
    // Static, so the test can read it after the instance is gone; for the same reason the test has
    // to zero it first.
    static inline int after = 0;
};

TEST_F(LifecycleTest, AnExceptionEndsOnlyTheCallThatRaisedIt) {
    LogCapture log;
    GameObject::Create("bad")->AddComponent<ThrowsInUpdate>();
    GameObject::Create("good")->AddComponent<Recorder>();
    // The behaviour stays enabled after throwing, so three frames give three errors, and the other
    // object still gets its three Updates.
    Player::RunFrames(3);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("the board is upside down", LogLevel::Error));
    EXPECT_TRUE(log.Contains("in Update of 'bad'", LogLevel::Error));
    int updates = 0;
    for (const auto& line : Take()) updates += line == "good:Update" ? 1 : 0;
    EXPECT_EQ(updates, 3);

    // A failing Awake still leaves the component in place.
    log.Clear();
    GameObject* go = GameObject::Create("awake");
    EXPECT_NE(go->AddComponent<ThrowsInAwake>(), nullptr);
    EXPECT_TRUE(log.Contains("no settings file", LogLevel::Error));

    // A behaviour that destroys its own object at once does not take the frame down.
    DestroysItself::after = 0;
    Ref<GameObject> gone = GameObject::Create("gone");
    gone->AddComponent<DestroysItself>();
    Player::RunFrame();
    EXPECT_TRUE(gone == nullptr);
    EXPECT_EQ(DestroysItself::after, 1);
}

TEST_F(LifecycleTest, FrameCallbacksRunInOrderAfterTheUpdatePhase) {
    Journal order;
    GameObject::Create("a")->AddComponent<Recorder>();
    Player::RunFrame();
    Take();
    // Registered in the reverse of the expected order, so the result can only come from the phase
    // and the order number, not from the order of the calls.
    const int render = Player::AddFrameCallback(Player::Phase::Render, [&] { order.push_back("render"); });
    const int canvas2 = Player::AddFrameCallback(Player::Phase::CanvasUpdate, [&] { order.push_back("canvas 2"); }, 2);
    const int canvas1 = Player::AddFrameCallback(Player::Phase::CanvasUpdate, [&] { order.push_back("canvas 1"); }, 1);
    // Shares order number 1 with "canvas 1". Its exception is logged, and "canvas 2" and the
    // render callback still run.
    const int failing = Player::AddFrameCallback(Player::Phase::CanvasUpdate, [] { throw std::runtime_error("mesh"); }, 1);
    LogCapture log;
    // Messages and callbacks go into one list here so that their relative order can be compared.
    // The pointer is put back right after the frame, because order is a local and later messages
    // must not be written to it.
    Recorder::journal = &order;
    Player::RunFrame();
    Recorder::journal = &journal;
    EXPECT_EQ(order, (Journal{"a:Update", "a:LateUpdate", "canvas 1", "canvas 2", "render"}));
    EXPECT_TRUE(log.Contains("mesh", LogLevel::Error));

    order.clear();
    Player::RemoveFrameCallback(render);
    Player::RemoveFrameCallback(failing);
    Player::RunFrame();
    EXPECT_EQ(order, (Journal{"canvas 1", "canvas 2"}));
    // The callbacks hold a reference to order, so they have to be removed before it goes out of
    // scope.
    Player::RemoveFrameCallback(canvas1);
    Player::RemoveFrameCallback(canvas2);
}

class CancelsQuit : public MonoBehaviour {
public:
    int quits = 0;

protected:
    void OnApplicationQuit() override {
        // Cancels the first request only; the second one goes through.
        if (++quits == 1) Application::CancelQuit();
    }
};

TEST_F(LifecycleTest, QuitIsSentAtTheEndOfTheFrameAndCanBeCancelled) {
    CancelsQuit* asker = GameObject::Create("asker")->AddComponent<CancelsQuit>();
    GameObject::Create("r")->AddComponent<Recorder>();
    Player::SendApplicationPause(true);
    Player::SendApplicationPause(false);
    EXPECT_EQ(Take(), (Journal{"r:Awake", "r:OnEnable", "r:Pause", "r:Resume"}));

    Application::Quit();
    Player::RunFrame();
    EXPECT_EQ(asker->quits, 1);
    EXPECT_FALSE(Player::HasQuit()) << "the first quit was cancelled";

    Application::Quit();
    // Of the five frames asked for only the first runs, since the quit takes effect at its end.
    // With the frame of the cancelled quit that makes a frame count of 2.
    Player::RunFrames(5);
    EXPECT_EQ(asker->quits, 2);
    EXPECT_TRUE(Player::HasQuit());
    EXPECT_EQ(Time::frameCount(), 2) << "no frame runs after the quit";
}

class QuitsOnThirdUpdate : public MonoBehaviour {
public:
    static inline int updates = 0;

protected:
    void Update() override {
        if (++updates == 3) Application::Quit();
    }
};

TEST_F(LifecycleTest, RunPlaysUntilTheQuitThenTearsEverythingDown) {
    // The counter is static and would otherwise keep its value from an earlier run in the same
    // process, and the test for exactly 3 would not be met.
    QuitsOnThirdUpdate::updates = 0;
    GameObject::Create("q")->AddComponent<QuitsOnThirdUpdate>();
    GameObject::Create("r")->AddComponent<Recorder>();
    Player::Run(0);
    EXPECT_EQ(QuitsOnThirdUpdate::updates, 3);
    EXPECT_EQ(Object::LiveObjectCount(), 0u);
    EXPECT_FALSE(Application::isPlaying());
    EXPECT_NE(Time::fixedStepClock(), nullptr) << "tests are back on the fixed-step clock";
    const Journal j = Take();
    // Guards the index below: the size is unsigned, so with fewer than three lines size - 3 would
    // wrap round to a huge number.
    ASSERT_GE(j.size(), 3u);
    EXPECT_EQ(j[j.size() - 3], "r:Quit");
    EXPECT_EQ(j.back(), "r:OnDestroy");
}

TEST_F(LifecycleTest, TimeAdvancesByTheClockWithTheDeltaCappedAndScaled) {
    Player::RunFrame();
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60.0f);
    EXPECT_EQ(Time::frameCount(), 1);
    // One frame and 59 more make 60 steps of 1/60 second, which is exactly one second.
    Player::RunFrames(59);
    EXPECT_FLOAT_EQ(Time::time(), 1.0f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.0f);

    // A stall of two seconds: the frame delta is capped, real time is not.
    Time::fixedStepClock()->Advance(2.0);
    Player::RunFrame();
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f + 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Time::time(), 1.0f + 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 3.0f + 1.0f / 60.0f);

    // The scale halves deltaTime and leaves the unscaled delta alone. The frame count is 1 + 59 +
    // 1 + 1 = 62: a long stall still counts as one frame.
    Time::set_timeScale(0.5f);
    Player::RunFrame();
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f / 60.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60.0f);
    EXPECT_EQ(Time::frameCount(), 62);
}

}  // namespace
}  // namespace engine
