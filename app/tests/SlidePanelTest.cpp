/*
 * Checks a panel that slides out of its parent and may then deactivate its object, and the switch
 * that shows or hides a target. Tests request a state, step the player by a known number of
 * frames, and compare position, sibling order and active flag. The fixed clock makes the progress
 * of a slide exact.
 */
#include "app/SlidePanel.h"

#include <gtest/gtest.h>

#include "app/ShowHideBehaviour.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/tests/EngineFixture.h"

namespace game {
namespace {

using engine::Vector2;

// A 200 x 100 parent with the panel and one sibling; 1/64 s frames, so the
// 0.5 s slide is 32 frames.
class SlidePanelTest : public engine::EngineTest {
protected:
    void SetUp() override {
        engine::EngineTest::SetUp();
        // A power of two is exact in binary, so the frame times add up without rounding and
        // positions can be compared for equality.
        engine::Time::fixedStepClock()->set_step(1.0 / 64.0);
        parent = engine::GameObject::CreateWithRect("menu");
        static_cast<engine::RectTransform*>(parent->transform())->set_sizeDelta({200.0f, 100.0f});
        // Created before the sibling, so the panel starts at index 0, beneath it.
        object = engine::GameObject::CreateWithRect("page", parent->transform());
        engine::GameObject::CreateWithRect("sibling", parent->transform());
        panel = object->AddComponent<SlidePanel>();
    }
    Vector2 Position() const { return static_cast<engine::RectTransform*>(object->transform())->anchoredPosition(); }
    int Sibling() const { return object->transform()->GetSiblingIndex(); }

    engine::GameObject* parent = nullptr;
    engine::GameObject* object = nullptr;
    SlidePanel* panel = nullptr;
};

TEST_F(SlidePanelTest, HidingSlidesDiagonallyWithAnEaseThenDeactivates) {
    EXPECT_EQ(panel->GetState(), SlidePanel::Shown) << "initial state 0";
    EXPECT_EQ(Sibling(), 0);
    panel->SetState(SlidePanel::Hiding);
    EXPECT_EQ(Sibling(), 1) << "above its siblings while it slides";
    struct Step {
        int frames;
        float fraction;  // of the parent's size, towards the lower left
    };
    // 3t^2 - 2t^3 at t = 1/4 and t = 1/2.
    const Step steps[] = {{8, 0.15625f}, {8, 0.5f}, {8, 0.84375f}};
    // Eight of 32 frames make t = 1/4: 3/16 - 2/64 = 0.15625, so the panel stands at (-31.25,
    // -15.625). At t = 3/4 the same formula gives 0.84375.
    for (const Step& s : steps) {
        engine::Player::RunFrames(s.frames);
        EXPECT_EQ(Position(), Vector2(-200.0f, -100.0f) * s.fraction);
    }
    // The last eight frames complete the 32, and the object is deactivated only now.
    engine::Player::RunFrames(8);
    EXPECT_EQ(panel->GetState(), SlidePanel::Hidden);
    EXPECT_EQ(Position(), Vector2(-200.0f, -100.0f));
    EXPECT_FALSE(object->activeSelf());

    panel->SetState(SlidePanel::Hiding);
    EXPECT_EQ(panel->GetState(), SlidePanel::Hidden) << "a hiding request on a hidden panel is ignored";
    EXPECT_FALSE(object->activeSelf());
    panel->SetState(SlidePanel::Shown);
    EXPECT_TRUE(object->activeSelf());
    EXPECT_EQ(Position(), Vector2(0.0f, 0.0f));
}

TEST_F(SlidePanelTest, AShownRequestMidSlideJumpsBackAndStopsTheSlide) {
    panel->SetState(SlidePanel::Hiding);
    engine::Player::RunFrames(10);
    panel->SetState(SlidePanel::Shown);
    EXPECT_EQ(Position(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(Sibling(), 0) << "beneath its siblings again";
    // Longer than a whole slide, so one still running would have moved the panel by now.
    engine::Player::RunFrames(40);
    EXPECT_EQ(Position(), Vector2(0.0f, 0.0f));
    EXPECT_TRUE(object->activeSelf());
    panel->SetState(7);
    EXPECT_EQ(panel->GetState(), 7) << "stored, no behaviour";
    engine::Player::RunFrames(40);
    EXPECT_EQ(Position(), Vector2(0.0f, 0.0f));
}

TEST_F(SlidePanelTest, InitialStates) {
    panel->set_initialState(SlidePanel::Hiding);
    // No frame has run since the state was set, so the panel settles it without waiting for one.
    EXPECT_EQ(panel->GetState(), SlidePanel::Hidden) << "starts hidden, so the hiding request is ignored";
    EXPECT_TRUE(object->activeSelf());
    EXPECT_EQ(Position(), Vector2(0.0f, 0.0f)) << "and keeps its place";
    engine::Player::RunFrames(40);
    EXPECT_EQ(Position(), Vector2(0.0f, 0.0f));

    // Set before the initial state, so that it already holds when the panel is hidden.
    panel->set_deactivateWhenHidden(false);
    panel->set_initialState(SlidePanel::Hidden);
    EXPECT_EQ(Position(), Vector2(-200.0f, -100.0f));
    EXPECT_TRUE(object->activeSelf()) << "not deactivated when told not to";
    panel->SetState(SlidePanel::Shown);
    EXPECT_EQ(Position(), Vector2(0.0f, 0.0f));
}

TEST_F(SlidePanelTest, ToggleSwitchShowsAndHidesItsTarget) {
    auto* target = object->AddComponent<ShowHideBehaviour>();
    auto* toggle = engine::GameObject::Create("switch")->AddComponent<ToggleSwitch>();
    toggle->Toggle();  // no target: only the flag
    EXPECT_TRUE(toggle->isOn());
    // Turns the flag off again, so the next Toggle switches on and has to show the target.
    toggle->SwitchOff();
    toggle->set_target(target);
    // The object starts inactive so that showing it makes a visible difference.
    object->SetActive(false);
    toggle->Toggle();
    EXPECT_TRUE(object->activeSelf());
    toggle->Toggle();
    EXPECT_FALSE(object->activeSelf());
    toggle->Toggle();
    toggle->ClearFlag();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_TRUE(object->activeSelf()) << "clearing the flag leaves the target alone";
    // The flag is already off here, yet SwitchOff still hides the target.
    toggle->SwitchOff();
    EXPECT_FALSE(object->activeSelf());

    MenuOption option;
    option.set_flag(true);
    EXPECT_TRUE(option.flag());
    // Setting the flag does not make the option available.
    EXPECT_FALSE(option.IsAvailable());
}

}  // namespace
}  // namespace game
