/*
 * Feeds simulated mouse, touch, scroll and key input to a pointer input module and checks its
 * static queries and the events it sends. The first fixture runs on a bare engine, where a test
 * that needs a module creates and activates it by hand. The second adds two journaled objects, A
 * and B, and reads what they received as strings. Its tests set input, let frames run and then
 * call Take(), which returns the events since the last Take(), so unwanted ones must be taken
 * before the step under test.
 */
#include "app/GameInputModule.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Player.h"
#include "engine/tests/EngineFixture.h"
#include "engine/Time.h"
#include "app/tests/UiInputFixture.h"

namespace game {
namespace {

using engine::Vector2;

class GameInputModuleTest : public engine::EngineTest {
protected:
    // The position is set before the frame runs, so that frame already works with it.
    static void PointerAt(Vector2 p) {
        engine::Input::SetMousePosition(p);
        engine::Player::RunFrame();
    }
};

TEST_F(GameInputModuleTest, PointerPositionFollowsTheActiveModuleElseTheEngine) {
    PointerAt({10.0f, 20.0f});
    EXPECT_EQ(GameInputModule::PointerPosition(), Vector2(10.0f, 20.0f));
    GameInputModule::SetPointerOverride(1.0f, 1.0f);  // no module: nothing
    EXPECT_EQ(GameInputModule::PointerPosition(), Vector2(10.0f, 20.0f));

    // The module is driven by hand here: running a frame does not refresh its pointer, so the
    // steps below can tell its stored position from the engine's.
    auto* module = engine::GameObject::Create("EventSystem")->AddComponent<GameInputModule>();
    module->Activate();
    EXPECT_EQ(GameInputModule::Current(), module);
    PointerAt({30.0f, 40.0f});
    // The module's last update still holds the old position.
    EXPECT_EQ(GameInputModule::PointerPosition(), Vector2(10.0f, 20.0f));
    // A refresh shifts the current position into the last one and then reads the engine: last
    // becomes (10,20), current (30,40).
    module->RefreshPointer();
    EXPECT_EQ(GameInputModule::PointerPosition(), Vector2(30.0f, 40.0f));
    EXPECT_EQ(module->lastMousePosition(), Vector2(10.0f, 20.0f));
    GameInputModule::SetPointerOverride(5.0f, 6.0f);
    EXPECT_EQ(GameInputModule::PointerPosition(), Vector2(5.0f, 6.0f));

    // The override belongs to the active module. Once that is gone the query gives the engine's
    // (30,40) again, not the (5,6) set above.
    module->Deactivate();
    EXPECT_EQ(GameInputModule::PointerPosition(), Vector2(30.0f, 40.0f));
    // Activated again so that the module is the current one when its object is destroyed.
    // Current() must then turn null without a Deactivate() call from the test.
    module->Activate();
    engine::Object::DestroyImmediate(module->gameObject());
    PointerAt({50.0f, 60.0f});
    EXPECT_EQ(GameInputModule::Current(), nullptr);
    EXPECT_EQ(GameInputModule::PointerPosition(), Vector2(50.0f, 60.0f));
}

TEST_F(GameInputModuleTest, ButtonQueriesAreTheEnginesAndTouchActsAsButtonZero) {
    // No module is created here, so these answers come from the engine alone. In the frame where a
    // touch begins, button 0 is both down and held; in the frame where it ends, it is up and no
    // longer held.
    engine::Input::SetTouch(0, engine::TouchPhase::Began, {3.0f, 4.0f});
    engine::Player::RunFrame();
    EXPECT_TRUE(GameInputModule::GetMouseButtonDown(0));
    EXPECT_TRUE(GameInputModule::GetMouseButton(0));
    EXPECT_FALSE(GameInputModule::GetMouseButtonUp(0));
    EXPECT_EQ(GameInputModule::PointerPosition(), Vector2(3.0f, 4.0f));
    engine::Input::SetTouch(0, engine::TouchPhase::Ended, {3.0f, 4.0f});
    engine::Player::RunFrame();
    EXPECT_FALSE(GameInputModule::GetMouseButton(0));
    EXPECT_TRUE(GameInputModule::GetMouseButtonUp(0));
    EXPECT_FALSE(GameInputModule::GetMouseButtonDown(1));
}

using engine::Rect;
using Strings = std::vector<std::string>;

class GameInputModuleEvents : public UiInputTest {
protected:
    void SetUp() override {
        UiInputTest::SetUp();
        // A spans x from 0 to 50 and B from 100 to 150, so x between them, or a point such as
        // (200,200), hits neither.
        a = PlaceWithJournal("A", Rect(0, 0, 50, 50));
        b = PlaceWithJournal("B", Rect(100, 0, 50, 50));
        MouseAt({200, 200});  // wakes the module over nothing
        Take();
    }
    engine::GameObject* a = nullptr;
    engine::GameObject* b = nullptr;
};

TEST_F(GameInputModuleEvents, PressDragAndReleaseOverAnotherObject) {
    EXPECT_EQ(GameInputModule::Current(), module);
    MouseAt({25, 25});
    EXPECT_EQ(Take(), Strings{"A:enter"});
    Press({25, 25});
    EXPECT_EQ(Take(), (Strings{"A:down", "A:mayDrag"}));
    MouseAt({30, 25});
    EXPECT_EQ(Take(), Strings{}) << "5 pixels: under the drag threshold";
    // Now 20 pixels from the press at x = 25. Crossing the threshold sends beginDrag and the first
    // drag in the same frame.
    MouseAt({45, 25});
    EXPECT_EQ(Take(), (Strings{"A:beginDrag", "A:drag"}));
    // Enter and exit follow the pointer, but the drag stays with the object that was pressed.
    MouseAt({125, 25});
    EXPECT_EQ(Take(), (Strings{"A:exit", "B:enter", "A:drag"}));
    Release({125, 25});
    EXPECT_EQ(Take(), (Strings{"A:up", "B:drop", "A:endDrag"})) << "no click: released over another object";
    engine::Player::RunFrames(3);
    EXPECT_EQ(Take(), Strings{}) << "idle frames send nothing";
}

TEST_F(GameInputModuleEvents, ClickCountsSeriesOnOneObject) {
    // 1/128 s frames: 37 frames are 0.289 s, 39 are 0.305 s.
    engine::Time::fixedStepClock()->set_step(1.0 / 128.0);
    struct Case {
        const char* what;
        engine::Vector2 second;
        // Counted from the first press to the second, since the series is timed between presses
        // and not between releases.
        int framesBetween;
        const char* click;
    };
    const Case cases[] = {
        {"0.29 s apart", {25, 25}, 37, "A:click2"},
        {"0.3 s or more apart", {25, 25}, 39, "A:click1"},
        {"on another object", {125, 25}, 37, "B:click1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resting away from both objects for 60 frames, about 0.47 s, keeps the previous case's
        // presses out of this one's series.
        MouseAt({200, 200});
        engine::Player::RunFrames(60);
        Press({25, 25});
        // The first release and the second press take one frame each, which makes up the two left
        // out here: 35 + 1 + 1 = 37 frames between presses.
        engine::Player::RunFrames(c.framesBetween - 2);
        Release({25, 25});
        Take();
        Press(c.second);
        Release(c.second);
        const Strings events = Take();
        // Just the click entry is looked for, because the enter, exit and press events around it
        // differ between the cases.
        EXPECT_NE(std::find(events.begin(), events.end(), c.click), events.end()) << testing::PrintToString(events);
    }
}

TEST_F(GameInputModuleEvents, ReleaseWithoutADragHandlerSendsNoDropAndAClickNeedsTheSameObject) {
    system->SetSelectedGameObject(b);
    Take();
    Click({25, 25});
    // The left button's press is handled before its move, so A gets down ahead of enter when the
    // pointer lands and presses in one frame.
    EXPECT_EQ(Take(), (Strings{"B:deselect", "A:down", "A:mayDrag", "A:enter", "A:up", "A:click1"}))
        << "a press elsewhere clears the selection";
    // Pressed on A, released over nothing: up, drop to nothing, exit.
    Press({25, 25});
    Release({300, 100});
    EXPECT_EQ(Take(), (Strings{"A:down", "A:mayDrag", "A:up", "A:exit"}));
}

TEST_F(GameInputModuleEvents, RightAndMiddleButtonsPressOnTheirOwn) {
    Press({25, 25}, 1);
    Release({25, 25}, 1);
    // The click entry carries no button letter, unlike down and up.
    EXPECT_EQ(Take(), (Strings{"A:enter", "A:downR", "A:mayDrag", "A:upR", "A:click1"}))
        << "the left button's move comes first";
    // Left held while middle clicks: each button keeps its own press.
    Press({25, 25}, 0);
    Press({25, 25}, 2);
    Release({25, 25}, 2);
    Release({25, 25}, 0);
    // The middle click finishes while the left button is held, and the left one still gets its own
    // up and click. Both count 1, so neither button adds to the other's series.
    EXPECT_EQ(Take(), (Strings{"A:down", "A:mayDrag", "A:downM", "A:mayDrag", "A:upM", "A:click1", "A:up",
                               "A:click1"}));
}

TEST_F(GameInputModuleEvents, ScrollGoesToTheNearestScrollHandlerAbove) {
    // Placed without a journal, the child on top of A has nothing to take the scroll, which
    // therefore climbs to its parent.
    engine::GameObject* inner = Place("inner", Rect(0, 0, 10, 10), a->transform());
    MouseAt({5, 5});
    Take();
    engine::Input::AddScroll({0, 3});
    engine::Player::RunFrame();
    EXPECT_EQ(Take(), Strings{"A:scroll"});
    EXPECT_EQ(GameInputModule::ScrollDelta(), engine::Vector2(0, 3));
    (void)inner;
}

TEST_F(GameInputModuleEvents, AHeldAxisMovesAtOnceThenTenTimesASecond) {
    engine::Time::fixedStepClock()->set_step(1.0 / 64.0);
    system->SetSelectedGameObject(a);
    Take();
    std::vector<float> moves;
    engine::Input::SetKey(engine::KeyCode::RightArrow, true);
    for (int frame = 0; frame < 64; ++frame) {
        engine::Player::RunFrame();
        for (const std::string& e : Take()) {
            if (e == "A:move(1,0)") moves.push_back(engine::Time::unscaledTime());
        }
    }
    // A repeat needs more than 0.1 s. Six frames are 0.094 s and seven are 0.109 s, so moves come
    // at frames 0, 7, 14 and so on to 63: ten in 64 frames. The range leaves room for rounding.
    ASSERT_GE(moves.size(), 9u);
    EXPECT_LE(moves.size(), 10u);
    for (std::size_t i = 1; i < moves.size(); ++i) {
        EXPECT_GT(moves[i] - moves[i - 1], 0.1f);
        EXPECT_LE(moves[i] - moves[i - 1], 0.1f + 1.0f / 64.0f);
    }
    // Pressing the other axis's key moves at once, whatever the repeat time.
    engine::Input::SetKey(engine::KeyCode::UpArrow, true);
    engine::Player::RunFrame();
    EXPECT_EQ(Take(), Strings{"A:move(1,1)"});
    engine::Input::SetKey(engine::KeyCode::RightArrow, false);
    engine::Input::SetKey(engine::KeyCode::UpArrow, false);
    engine::Player::RunFrame();
}

TEST_F(GameInputModuleEvents, AZeroMoveSendsNothingButSetsTheRepeatTime) {
    system->SetSelectedGameObject(a);
    Take();
    // Left and right together read 0 on the axis.
    engine::Input::SetKey(engine::KeyCode::LeftArrow, true);
    engine::Input::SetKey(engine::KeyCode::RightArrow, true);
    engine::Player::RunFrame();
    EXPECT_EQ(Take(), Strings{});
    // The repeat time is set even though the move was zero and went to nobody.
    EXPECT_FLOAT_EQ(module->nextActionTime(), engine::Time::unscaledTime() + 0.1f);
    system->set_sendNavigationEvents(false);
    // The right arrow alone gives a nonzero axis again, so the silence below comes from the switch
    // and not from keys that cancel out.
    engine::Input::SetKey(engine::KeyCode::LeftArrow, false);
    engine::Player::RunFrames(20);
    EXPECT_EQ(Take(), Strings{}) << "navigation events switched off";
}

TEST_F(GameInputModuleEvents, AUsedSelectedUpdateHoldsTheMoveBack) {
    // Marks the update event as used, as a control that takes the keys for itself would. The
    // module then skips the move for that frame.
    class Taker : public engine::MonoBehaviour, public engine::IUpdateSelectedHandler {
    public:
        void OnUpdateSelected(engine::BaseEventData& d) override { d.Use(); }
    };
    a->AddComponent<Taker>();
    system->SetSelectedGameObject(a);
    Take();
    engine::Input::SetKey(engine::KeyCode::DownArrow, true);
    engine::Player::RunFrame();
    EXPECT_EQ(Take(), Strings{});
    // True reports that a handler used the event.
    EXPECT_TRUE(module->SendSelectedUpdate());
}

TEST_F(GameInputModuleEvents, ActivationSelectsTheFirstSelectedObjectAndDeactivationClearsIt) {
    module->Deactivate();
    // Set while the module is inactive, because activation is what reads it.
    system->set_firstSelectedGameObject(b);
    Take();
    module->Activate();
    EXPECT_EQ(system->currentSelectedGameObject(), b);
    EXPECT_EQ(Take(), Strings{"B:select"});
    // The pointer data starts afresh: its first frame has no movement.
    MouseAt({20, 20});
    MouseAt({25, 25});
    Take();
    // Deactivation first takes the pointer off A and then clears the selection, hence the order of
    // the two events.
    module->Deactivate();
    EXPECT_EQ(Take(), (Strings{"A:exit", "B:deselect"}));
    EXPECT_EQ(GameInputModule::Current(), nullptr);
}

TEST_F(GameInputModuleEvents, ButtonStateTable) {
    using S = engine::PointerInputModule::FramePressState;
    // Both changes are made before a frame runs, so the press and the release fall into the same
    // frame.
    engine::Input::SetMouseButton(0, true);
    engine::Input::SetMouseButton(0, false);
    engine::Input::SetMouseButton(1, true);
    engine::Player::RunFrame();
    EXPECT_EQ(GameInputModule::ButtonState(0), S::PressedAndReleased);
    EXPECT_EQ(GameInputModule::ButtonState(1), S::Pressed);
    EXPECT_EQ(GameInputModule::ButtonState(2), S::NotChanged);
    engine::Input::SetMouseButton(1, false);
    engine::Player::RunFrame();
    EXPECT_EQ(GameInputModule::ButtonState(1), S::Released);
    // The numbers are pinned as well as the names, so reordering the enumerators fails here.
    EXPECT_EQ(static_cast<int>(S::PressedAndReleased), 2);
    EXPECT_EQ(static_cast<int>(S::Pressed), 0);
    EXPECT_EQ(static_cast<int>(S::Released), 1);
    EXPECT_EQ(static_cast<int>(S::NotChanged), 3);
}

TEST_F(GameInputModuleEvents, SupportAndActivationWishes) {
    // Without a mouse the module is unsupported unless it is forced active.
    engine::Input::set_mousePresent(false);
    EXPECT_FALSE(module->IsSupported());
    module->set_forceModuleActive(true);
    EXPECT_TRUE(module->IsSupported());
    engine::Player::RunFrame();
    EXPECT_FALSE(module->WantsActivation()) << "nothing happened this frame";
    engine::Input::SetKey(engine::KeyCode::Escape, true);
    engine::Player::RunFrame();
    EXPECT_TRUE(module->WantsActivation()) << "cancel went down";
    // No frame has run since cancel went down, so the disabled state alone turns the wish off.
    module->set_enabled(false);
    EXPECT_FALSE(module->WantsActivation());
}

}  // namespace
}  // namespace game
