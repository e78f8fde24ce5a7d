// Buttons, toggles and sliders driven through the events an input module
// sends them (ExecuteEvents), on an overlay canvas.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Debug.h"
#include "engine/EventSystem.h"
#include "engine/ExecuteEvents.h"
#include "engine/Image.h"
#include "engine/Slider.h"
#include "engine/Time.h"
#include "engine/Toggle.h"
#include "engine/tests/UiFixture.h"

namespace engine {
namespace {

using Button_ = PointerEventData::InputButton;

// Adds an event system and one reusable pointer event to the canvas fixture. Because the same
// event goes through every Send, a test can also read back what a handler changed on it.
class WidgetsTest : public UiTest {
protected:
    void SetUp() override {
        // The base has to run first, as it makes the canvas that Add puts widgets under.
        UiTest::SetUp();
        // 1/64 s frames: the 0.1 s fades take 7 frames.
        Time::fixedStepClock()->set_step(1.0 / 64.0);
        // Presses and moves record the selected object here, and the tests read it back.
        system = GameObject::Create("events")->AddComponent<EventSystem>();
    }
    // The handler interface and its event type are both deduced from the member pointer, so a call
    // names only the method. Position and button are overwritten on every call: leaving them out
    // means the origin and the left button, not the values of the previous Send.
    template <class H, class D>
    void Send(Component* target, void (H::*method)(D&), Vector2 at = {}, Button_ button = Button_::Left) {
        pointer.position = at;
        pointer.button = button;
        ExecuteEvents::Execute(target->gameObject(), pointer, method);
    }
    // Fades show up on the canvas renderer, so the tint is read there rather than from the
    // graphic's own colour.
    static Color Tint(const Graphic* g) { return g->canvasRenderer()->GetColor(); }

    EventSystem* system = nullptr;
    // Members are constructed before SetUp runs, when no event system exists yet, hence the null.
    // Axis events are created inside the tests and get the real one.
    PointerEventData pointer{nullptr};
};

TEST_F(WidgetsTest, AButtonClicksForTheLeftButtonWhileInteractable) {
    auto* image = Add<Image>("button", Rect(0, 0, 100, 40));
    auto* button = image->gameObject()->AddComponent<Button>();
    std::vector<std::string> heard;
    button->onClick().AddListener([&] { heard.push_back("first"); });
    // The returned id is the handle for removing exactly this listener later; lambdas can't be
    // compared.
    const int second = button->onClick().AddListener([&] {
        heard.push_back("second");
        throw std::runtime_error("listener failed");
    });
    button->onClick().AddListener([&] { heard.push_back("third"); });
    LogCapture log;
    Send(button, &IPointerClickHandler::OnPointerClick);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "third"})) << "a failing listener ends only itself";
    // The exception is caught around the single listener and becomes one error line, which is why
    // the third one still ran.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);

    heard.clear();
    button->onClick().RemoveListener(second);
    Send(button, &IPointerClickHandler::OnPointerClick, {}, Button_::Right);
    // The right click came while the button was still interactable, so it was ignored for its
    // button alone. The next click is a left one and is ignored for the state alone.
    button->set_interactable(false);
    Send(button, &IPointerClickHandler::OnPointerClick);
    EXPECT_TRUE(heard.empty()) << "right button, then not interactable";
    button->set_interactable(true);
    // Submit is the route for keyboard and gamepad. It reaches the same listeners as a click, now
    // without the removed one.
    ExecuteEvents::Execute(button->gameObject(), pointer, &ISubmitHandler::OnSubmit);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));
}

TEST_F(WidgetsTest, SelectableTintsItsTargetGraphicByState) {
    auto* image = Add<Image>("button", Rect(0, 0, 100, 40));
    // The image already sits on the object when the button is added, which lets the button take it
    // as its target graphic.
    auto* button = image->gameObject()->AddComponent<Button>();
    ColorBlock colors;
    colors.normalColor = Color(1, 1, 1, 1);
    colors.highlightedColor = Color(0.5f, 0.5f, 1, 1);
    colors.pressedColor = Color(0.25f, 0.25f, 0.25f, 1);
    colors.disabledColor = Color(0.5f, 0.5f, 0.5f, 0.5f);
    // The multiplier scales alpha too: highlighted (0.5, 0.5, 1, 1) shows as (1, 1, 2, 2), and
    // disabled 0.5 shows as 1 in every channel.
    colors.colorMultiplier = 2.0f;
    button->set_colors(colors);
    EXPECT_EQ(button->targetGraphic(), image) << "its own graphic by default";
    EXPECT_EQ(Tint(image), Color(2, 2, 2, 2)) << "a new colour set shows at once, times the multiplier";

    Send(button, &IPointerEnterHandler::OnPointerEnter);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Highlighted);
    // Three frames are about 0.047 s, near the middle of the fade from 2 to 1 in red. The five
    // frames after that bring the total to 0.125 s, past its end.
    Player::RunFrames(3);
    const Color midway = Tint(image);
    EXPECT_GT(midway.r, 1.0f);
    EXPECT_LT(midway.r, 2.0f) << "fading over 0.1 s";
    Player::RunFrames(5);
    EXPECT_EQ(Tint(image), Color(1, 1, 2, 2));

    Send(button, &IPointerDownHandler::OnPointerDown);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_EQ(system->currentSelectedGameObject(), button->gameObject()) << "a press selects";
    // The pointer leaves while the button is still held, so the pressed look ends before the
    // release.
    Send(button, &IPointerExitHandler::OnPointerExit);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Highlighted) << "pressed but off it";
    Send(button, &IPointerUpHandler::OnPointerUp);
    // The press left the button selected, and a selected one shows as highlighted. Without
    // clearing the selection the state would not return to Normal.
    system->SetSelectedGameObject(nullptr);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Normal);
    button->set_interactable(false);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
    Player::RunFrames(8);
    EXPECT_EQ(Tint(image), Color(1, 1, 1, 1));
    // The state still changes back to Normal, whose tint would be 2. Staying at the disabled tint
    // of 1 proves that no fade was started.
    button->set_transition(Selectable::Transition::None);
    button->set_interactable(true);
    Player::RunFrames(8);
    EXPECT_EQ(Tint(image), Color(1, 1, 1, 1)) << "no transition: the tint stays";
}

TEST_F(WidgetsTest, AToggleFlipsOnClickAndNotifiesOnlyThroughItsNotifyingSetter) {
    auto* image = Add<Image>("toggle", Rect(0, 0, 40, 40));
    // The check mark is its own object under the toggle, so showing or hiding it is separate from
    // the tint of the toggle's background.
    auto* check = Add<Image>("check", Rect(0, 0, 40, 40), image->transform());
    auto* toggle = image->gameObject()->AddComponent<Toggle>();
    toggle->set_graphic(check);
    Player::RunFrame();
    EXPECT_EQ(Tint(check).a, 0.0f) << "off: the check mark is hidden";
    std::vector<bool> heard;
    toggle->onValueChanged().AddListener([&](bool on) { heard.push_back(on); });

    Send(toggle, &IPointerClickHandler::OnPointerClick);
    EXPECT_TRUE(toggle->isOn());
    // Seven frames are 0.109 s, just enough to finish the 0.1 s fade that shows the mark.
    Player::RunFrames(7);
    EXPECT_EQ(Tint(check).a, 1.0f);
    // The state changes but heard gets no entry, as the comparison below confirms.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->isOn());
    toggle->set_isOn(false);  // unchanged: no event
    toggle->set_isOn(true);
    Send(toggle, &IPointerClickHandler::OnPointerClick, {}, Button_::Right);
    // The event still carries the right button from the line before, yet the toggle flips: submit
    // doesn't look at the button.
    ExecuteEvents::Execute(toggle->gameObject(), pointer, &ISubmitHandler::OnSubmit);
    // The three entries are the first click, the setter turning it on and the submit turning it
    // off. The silent setter, the unchanged value and the right click left none.
    EXPECT_EQ(heard, (std::vector<bool>{true, true, false}));
    toggle->set_interactable(false);
    // The toggle is off at this point, so a click that got through would turn it on and fail the
    // check.
    Send(toggle, &IPointerClickHandler::OnPointerClick);
    EXPECT_FALSE(toggle->isOn()) << "not interactable: a click does nothing";
}

// A 200-pixel track at x 100..300 whose fill area is the track and whose
// handle area is the track too.
class SliderTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // The canvas fills the screen from its lower-left corner, so positions inside it can be
        // used directly as pointer positions.
        auto* track = Add<Image>("slider", Rect(100, 100, 200, 20));
        slider = track->gameObject()->AddComponent<Slider>();
        // Fill and handle are direct children of the track, so their anchors are fractions of the
        // track. The slider moves them by anchors, which is what the tests read.
        fill = Add<Image>("fill", Rect(0, 0, 0, 0), track->transform())->rectTransform();
        handle = Add<Image>("handle", Rect(0, 0, 10, 20), track->transform())->rectTransform();
        slider->set_fillRect(fill);
        slider->set_handleRect(handle);
        // Registered last, so nothing that the wiring above may trigger ends up in heard.
        slider->onValueChanged().AddListener([this](float v) { heard.push_back(v); });
    }
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> heard;
};

TEST_F(SliderTest, PressAndDragSetTheValueAlongTheTrack) {
    // The range is set before any input because a position is turned into a fraction of the track
    // and then scaled to this range.
    slider->set_minValue(0.0f);
    slider->set_maxValue(100.0f);
    pointer.pointerPressRaycast.Clear();
    // x = 150 is 50 of the track's 200 pixels, a fraction of 0.25, so the value is 25 of 100.
    Send(slider, &IPointerDownHandler::OnPointerDown, {150, 110});
    EXPECT_FLOAT_EQ(slider->value(), 25.0f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.25f) << "the fill spans the track up to the value";
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.25f);
    // x = 250 gives 150 / 200 = 0.75. The y of 300 is far above the track and must not matter.
    Send(slider, &IDragHandler::OnDrag, {250, 300});
    EXPECT_FLOAT_EQ(slider->value(), 75.0f) << "only the track's axis counts";
    // 400 pixels along a 200-pixel track would be a fraction of 2; it is limited to 1. Repeating
    // the drag gives the same value, so no fourth event follows.
    Send(slider, &IDragHandler::OnDrag, {500, 110});
    EXPECT_FLOAT_EQ(slider->value(), 100.0f) << "clamped at the end";
    Send(slider, &IDragHandler::OnDrag, {500, 110});
    EXPECT_EQ(heard, (std::vector<float>{25.0f, 75.0f, 100.0f})) << "no event without a change";
    Send(slider, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    EXPECT_FALSE(pointer.useDragThreshold) << "a slider follows from the first pixel";
}

TEST_F(SliderTest, ValuesClampRoundAndFollowTheDirection) {
    struct Case {
        const char* what;
        Slider::Direction direction;
        bool whole;
        // The value passed to the setter, the value expected back, and the expected handle
        // position as a fraction of the track from its left end.
        float set;
        float value;
        float handleAnchor;
    };
    // 3.6 rounds to 4 before the handle is placed, so the handle sits at 0.4 and not 0.36. From
    // right to left, 2.5 of 10 is placed at 1 - 0.25 = 0.75 while the value itself is not
    // mirrored.
    const Case cases[] = {
        {"inside the range", Slider::Direction::LeftToRight, false, 3.5f, 3.5f, 0.35f},
        {"below it", Slider::Direction::LeftToRight, false, -2.0f, 0.0f, 0.0f},
        {"above it", Slider::Direction::LeftToRight, false, 12.0f, 10.0f, 1.0f},
        {"whole numbers round", Slider::Direction::LeftToRight, true, 3.6f, 4.0f, 0.4f},
        {"right to left mirrors the handle", Slider::Direction::RightToLeft, false, 2.5f, 2.5f, 0.75f},
    };
    slider->set_maxValue(10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slider->set_direction(c.direction);
        slider->set_wholeNumbers(c.whole);
        // Starts each case from the same value, which none of them expects, so a setter that did
        // nothing can't pass on a leftover.
        slider->SetValueWithoutNotify(5.0f);
        slider->set_value(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.value);
        EXPECT_NEAR(handle->anchorMin().x, c.handleAnchor, 1e-6f);
    }
    // The loop's setters have filled heard; it is emptied so that the next check sees only the
    // silent setter. The direction is still right to left from the last case.
    heard.clear();
    slider->SetValueWithoutNotify(1.0f);
    EXPECT_TRUE(heard.empty());
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.1f) << "whatever the direction";
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.9f) << "right to left";
}

TEST_F(SliderTest, MovesAlongTheAxisStepATenthOfTheRange) {
    // The range is 10, so one step is 1: from 5 to 6, then two steps left to 4.
    slider->set_maxValue(10.0f);
    slider->set_value(5.0f);
    AxisEventData axis(system);
    axis.moveDir = MoveDirection::Right;
    ExecuteEvents::Execute(slider->gameObject(), axis, &IMoveHandler::OnMove);
    EXPECT_FLOAT_EQ(slider->value(), 6.0f);
    axis.moveDir = MoveDirection::Left;
    ExecuteEvents::Execute(slider->gameObject(), axis, &IMoveHandler::OnMove);
    ExecuteEvents::Execute(slider->gameObject(), axis, &IMoveHandler::OnMove);
    EXPECT_FLOAT_EQ(slider->value(), 4.0f);
    axis.moveDir = MoveDirection::Up;  // across the axis: navigation, not a step
    ExecuteEvents::Execute(slider->gameObject(), axis, &IMoveHandler::OnMove);
    EXPECT_FLOAT_EQ(slider->value(), 4.0f);
}

TEST_F(WidgetsTest, AMoveSelectsTheNearestSelectableThatWay) {
    auto* left = Add<Image>("left", Rect(0, 0, 40, 40))->gameObject()->AddComponent<Button>();
    auto* right = Add<Image>("right", Rect(100, 0, 40, 40))->gameObject()->AddComponent<Button>();
    // A second candidate on the same line, farther away. It is there to lose: the centre of right
    // is 100 pixels from left, that of far 300.
    auto* far = Add<Image>("far", Rect(300, 0, 40, 40))->gameObject()->AddComponent<Button>();
    auto* above = Add<Image>("above", Rect(0, 100, 40, 40))->gameObject()->AddComponent<Button>();
    (void)far;
    system->SetSelectedGameObject(left->gameObject());
    AxisEventData axis(system);
    axis.moveDir = MoveDirection::Right;
    ExecuteEvents::Execute(left->gameObject(), axis, &IMoveHandler::OnMove);
    EXPECT_EQ(system->currentSelectedGameObject(), right->gameObject());
    EXPECT_EQ(right->currentSelectionState(), Selectable::SelectionState::Highlighted) << "selected shows highlighted";
    axis.moveDir = MoveDirection::Up;
    // Only above lies higher than right, though diagonally at (-100, 100), so a candidate needn't
    // be straight ahead.
    ExecuteEvents::Execute(right->gameObject(), axis, &IMoveHandler::OnMove);
    EXPECT_EQ(system->currentSelectedGameObject(), above->gameObject());
    Navigation explicitNav;
    explicitNav.mode = Navigation::Mode::Explicit;
    // By position, left would be the closer choice, straight below at 100 pixels. Landing on right
    // shows that the explicit link replaced the search.
    explicitNav.selectOnDown = right;
    above->set_navigation(explicitNav);
    axis.moveDir = MoveDirection::Down;
    ExecuteEvents::Execute(above->gameObject(), axis, &IMoveHandler::OnMove);
    EXPECT_EQ(system->currentSelectedGameObject(), right->gameObject());
}

}  // namespace
}  // namespace engine
