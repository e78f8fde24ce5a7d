/*
 * Raises events on one InputEventSource component and checks what its listeners receive, then
 * covers the source's parameters, the equality of their definitions and its switches. Journal
 * listeners live on the test's stack, are registered by address and append to the fixture's shared
 * lines vector, so comparing that vector checks both who was told and in what order. Each Journal
 * can also run an action inside its handler, which the tests use to read the live event, change
 * the listener list or throw in the middle of a dispatch.
 */
#include "scene/InputEventSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "engine/tests/EngineFixture.h"

namespace game {
namespace {

// Writes "<name>:<kind>@<time>" for every event it hears; may run an action
// inside its handler.
class Journal : public IInputListener {
public:
    // Holds the vector by reference so that several journals write into one sequence; it has to
    // outlive them.
    Journal(std::string name, std::vector<std::string>& lines)
        : m_name(std::move(name)), m_lines(lines) {}
    void OnInput(InputEventSource& source, const InputEvent& event) override {
        (void)source;
        // The line is written before the action runs, so a listener that throws still leaves its
        // entry.
        m_lines.push_back(m_name + ":" + InputEventKindName(event.GetKind()) + "@" +
                          std::to_string(event.GetTimeMs()));
        // Set before the action, because actions read the event through it. Tests dereference it
        // only inside the handler and afterwards compare addresses at most.
        last = &event;
        if (action)
            action();
    }
    std::function<void()> action;
    const InputEvent* last = nullptr;

private:
    std::string m_name;
    std::vector<std::string>& m_lines;
};

class InputEventSourceTest : public engine::EngineTest {
protected:
    void SetUp() override {
        engine::EngineTest::SetUp();
        source = engine::GameObject::Create("Source")->AddComponent<InputEventSource>();
    }
    InputEventSource* source = nullptr;
    std::vector<std::string> lines;
};

TEST_F(InputEventSourceTest, EventsAreStampedWithTruncatedGameMilliseconds) {
    // A limit of 10 s leaves room for a single frame of 1.0009 s.
    engine::Time::set_maximumDeltaTime(10.0f);
    engine::Time::fixedStepClock()->set_step(1.0009);
    engine::Player::RunFrame();
    Journal a("a", lines);
    source->AddListener(&a);
    source->Raise(InputEventKind::Tap, 3.0f, 4.0f, 0.0f, 0.0f);
    // 1.0009 s × 1000 in single precision is 1000.9..., cut to 1000.
    EXPECT_EQ(lines, (std::vector<std::string>{"a:Tap@1000"}));
}

TEST_F(InputEventSourceTest, EveryListenerHearsTheSameEventInRegistrationOrder) {
    Journal a("a", lines), b("b", lines);
    std::vector<const InputEvent*> seen;
    a.action = [&] { seen.push_back(a.last); };
    b.action = [&] { seen.push_back(b.last); };
    source->Raise(InputEventKind::Move, 1.0f, 2.0f, 0.0f, 0.0f);  // nobody listens
    source->AddListener(&a);
    source->AddListener(&b);
    // A listener may be registered twice and is then told twice, once at each place: a, b, a.
    source->AddListener(&a);
    source->Raise(InputEventKind::DragMove, 1.0f, 2.0f, 5.0f, -6.0f);
    EXPECT_EQ(lines, (std::vector<std::string>{"a:DragMove@0", "b:DragMove@0", "a:DragMove@0"}));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[1], seen[2]);

    lines.clear();
    source->RemoveListener(&a);  // the first registration only
    source->Raise(InputEventKind::Exit, 0.0f, 0.0f, 0.0f, 0.0f);
    // Taking the first entry from a, b, a leaves b, a. Had the last one gone, the order would be
    // a, b.
    EXPECT_EQ(lines, (std::vector<std::string>{"b:Exit@0", "a:Exit@0"}));
}

TEST_F(InputEventSourceTest, RaisedEventsCarryPositionDeltaAndAFreshTargetList) {
    Journal a("a", lines);
    InputEvent::TargetList targets;
    a.action = [&] {
        EXPECT_EQ(a.last->GetPosition(), engine::Vector2(7.0f, 8.0f));
        // Copied out while the handler runs, so the list can be checked once Raise has returned.
        targets = a.last->GetHitTargets();
        // Both raises use position 7, 8, but the tap passes a zero delta, so the delta is checked
        // for the drag alone.
        if (a.last->GetKind() == InputEventKind::DragMove) {
            EXPECT_EQ(a.last->GetDelta(), engine::Vector2(1.5f, -2.5f));
        }
    };
    source->AddListener(&a);
    source->Raise(InputEventKind::DragMove, 7.0f, 8.0f, 1.5f, -2.5f);
    // Checked before the second raise overwrites the copy: the overload without a list yields an
    // empty one.
    EXPECT_TRUE(targets.empty());
    engine::GameObject* hit = engine::GameObject::Create("Hit");
    source->Raise(InputEventKind::Tap, {hit, source}, 7.0f, 8.0f, 0.0f, 0.0f);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].Get(), hit);
    EXPECT_EQ(targets[1].Get(), source);
}

TEST_F(InputEventSourceTest, ListenersMayChangeTheListWhileAnEventIsHandedOut) {
    Journal a("a", lines), b("b", lines), c("c", lines);
    // a removes b and adds c: b was registered when the dispatch began but is
    // gone before its turn; c waits for the next event.
    a.action = [&] {
        source->RemoveListener(&b);
        source->AddListener(&c);
        // Without this the next event would add c a second time. It destroys the closure that is
        // running, so nothing captured may be used after it.
        a.action = nullptr;
    };
    source->AddListener(&a);
    source->AddListener(&b);
    source->Raise(InputEventKind::Tap, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(lines, (std::vector<std::string>{"a:Tap@0"}));
    lines.clear();
    // c removes itself while being told; a still hears the next event.
    c.action = [&] { source->RemoveListener(&c); };
    source->Raise(InputEventKind::Move, 0.0f, 0.0f, 0.0f, 0.0f);
    source->Raise(InputEventKind::Move, 0.0f, 0.0f, 0.0f, 0.0f);
    // Two events give three lines: a and c hear the first, a alone the second.
    EXPECT_EQ(lines, (std::vector<std::string>{"a:Move@0", "c:Move@0", "a:Move@0"}));
}

TEST_F(InputEventSourceTest, AListenerErrorEndsTheDispatch) {
    Journal a("a", lines), b("b", lines);
    a.action = [] { throw std::runtime_error("listener failed"); };
    source->AddListener(&a);
    source->AddListener(&b);
    // The exception passes through Raise to the caller, and b, next in the list, is not told.
    EXPECT_THROW(source->Raise(InputEventKind::Tap, 0.0f, 0.0f, 0.0f, 0.0f), std::runtime_error);
    EXPECT_EQ(lines, (std::vector<std::string>{"a:Tap@0"}));
}

TEST_F(InputEventSourceTest, AnalogueEventsCarryASecondPointAndRefuseOtherKinds) {
    Journal a("a", lines);
    // No real span is negative, so a handler that never ran would fail the check on 5 below.
    float span = -1.0f;
    a.action = [&] {
        auto* analog = dynamic_cast<const AnalogInputEvent*>(a.last);
        // A failed assertion leaves only this lambda, not the test; span then stays at -1.
        ASSERT_NE(analog, nullptr);
        EXPECT_EQ(analog->GetDelta(), engine::Vector2(0.0f, 0.0f));
        EXPECT_TRUE(analog->GetHitTargets().empty());
        EXPECT_EQ(analog->GetSecondPosition(), engine::Vector2(4.0f, 5.0f));
        EXPECT_EQ(analog->GetValue(), 0.75f);
        span = analog->GetSpan();
    };
    source->AddListener(&a);
    source->RaiseAnalog(InputEventKind::AnalogPoint, 1.0f, 1.0f, 4.0f, 5.0f, 0.75f);
    // From (1, 1) to (4, 5) the differences are 3 and 4, so the distance is 5.
    EXPECT_EQ(span, 5.0f);
    EXPECT_TRUE(AnalogInputEvent::AllowedKinds().count(InputEventKind::AnalogPoint));
    lines.clear();
    try {
        source->RaiseAnalog(InputEventKind::DragStart, 1.0f, 1.0f, 4.0f, 5.0f, 0.75f);
        ADD_FAILURE() << "a drag start is no analogue kind";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("DragStart"), std::string::npos) << e.what();
    }
    // The kind is refused before any listener is told.
    EXPECT_TRUE(lines.empty());
}

TEST_F(InputEventSourceTest, EventTextNamesClassKindAndPosition) {
    const InputEvent tap(InputEventKind::Tap, 0, 1.5f, -2.0f, 0.0f, 0.0f);
    EXPECT_EQ(tap.ToString(), "InputEvent(Tap, 1.5, -2)");
    const AnalogInputEvent point(InputEventKind::AnalogPoint, 0, 3.0f, 4.0f, {0.0f, 0.0f}, 1.0f);
    EXPECT_EQ(point.ToString(), "AnalogInputEvent(AnalogPoint, 3, 4)");
    // A value without a name is written as its number.
    EXPECT_EQ(InputEventKindName(static_cast<InputEventKind>(5)), "5");
}

// Adds nothing but a distinct type, for the check that equality compares the exact class.
class DerivedDef : public InputParameterDef {
public:
    using InputParameterDef::InputParameterDef;
};

TEST_F(InputEventSourceTest, ParametersNeedAValidDefinitionAndFallBackToItsDefault) {
    const InputParameterDef speed(nullptr, std::string("speed"), nullptr, 2.5, {0.0, 10.0});
    const InputParameterDef sameKey(nullptr, std::string("speed"), nullptr, 9.0, {0.0, 1.0}, 3);
    const InputParameterDef other(nullptr, std::string("other"), nullptr, -1.0, {0.0, 1.0});
    EXPECT_EQ(source->GetParameter(speed), 2.5);
    // The refused call stores nothing, so the next read still gives the default.
    EXPECT_THROW(source->SetParameter(speed, 4.0), std::invalid_argument);
    EXPECT_EQ(source->GetParameter(speed), 2.5);

    InputEventSource::ValidParameters().insert(&speed);
    source->SetParameter(speed, 4.0);
    // A definition with an equal key is the same parameter.
    EXPECT_EQ(source->GetParameter(sameKey), 4.0);
    EXPECT_EQ(sameKey.GetOptions(), 3);
    // The default comes back unclamped: -1.0 lies outside the definition's own range of 0 to 1.
    EXPECT_EQ(source->GetParameter(other), -1.0);
    try {
        source->SetParameter(other, 1.0);
        ADD_FAILURE() << "other is not valid";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("other"), std::string::npos) << e.what();
    }
    // The set is shared by the whole program and holds the address of a local definition, so it
    // must be emptied before speed goes out of scope.
    InputEventSource::ValidParameters().clear();
}

TEST_F(InputEventSourceTest, DefinitionEqualityNeedsTheExactClassAndAnEqualKey) {
    const InputParameterDef a(nullptr, std::string("k"), nullptr, 0.0, {0.0, 1.0});
    const InputParameterDef b(nullptr, std::string("k"), nullptr, 1.0, {2.0, 3.0});
    const DerivedDef derived(nullptr, std::string("k"), nullptr, 0.0, {0.0, 1.0});
    const InputParameterDef noKey1(nullptr, std::nullopt, nullptr, 0.0, {0.0, 1.0});
    const InputParameterDef noKey2(nullptr, std::nullopt, nullptr, 5.0, {0.0, 1.0});
    // The defaults and ranges differ; only class and key count.
    EXPECT_TRUE(a.Equals(b));
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_EQ(a.Hash(), std::hash<std::string>{}("k") + 31);
    EXPECT_FALSE(a.Equals(derived));
    EXPECT_FALSE(derived.Equals(a));
    EXPECT_TRUE(derived.Equals(derived));
    EXPECT_TRUE(noKey1.Equals(noKey2));
    EXPECT_FALSE(noKey1.Equals(a));
    // A missing key adds nothing to the 31 that is otherwise added to the key's hash.
    EXPECT_EQ(noKey1.Hash(), 31u);
    EXPECT_EQ(b.GetRange(), (InputParameterDef::Range{2.0, 3.0}));
}

TEST_F(InputEventSourceTest, SwitchesStartOff) {
    EXPECT_FALSE(source->TapsEnabled());
    EXPECT_FALSE(source->DragsEnabled());
    EXPECT_EQ(source->GetTag(), 0);
    source->SetTapsEnabled(true);
    source->SetDragsEnabled(true);
    EXPECT_TRUE(source->TapsEnabled());
    EXPECT_TRUE(source->DragsEnabled());
}

}  // namespace
}  // namespace game
