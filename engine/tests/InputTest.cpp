/*
 * Drives the static Input class the way a platform layer would and checks what game code reads
 * back. Setters such as SetKey, SetTouch and AddText only queue changes; BeginFrame applies the
 * queue and starts a new frame, so a test sets, begins a frame, then reads. Down and up flags,
 * scroll and typed text belong to a single frame, while held keys and live touches carry over. The
 * fixture packs the three button queries into one value so that a whole state is compared at once.
 */
#include "engine/Input.h"

#include <gtest/gtest.h>

#include "engine/Debug.h"

namespace engine {
namespace {

// Input's state is static and outlives a test, so it is reset on both sides: before, against
// leftovers from other tests, and after, so that a key left held here does not reach the next one.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }

    // The member order matters, since the expected values are written positionally: {true, false,
    // true} means down and up in this frame but not held. EXPECT_EQ needs the defaulted
    // comparison.
    struct Button {
        bool down, held, up;
        friend bool operator==(const Button&, const Button&) = default;
    };
    static Button Mouse0() {
        return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)};
    }
    static Button Space() {
        return {Input::GetKeyDown(KeyCode::Space), Input::GetKey(KeyCode::Space), Input::GetKeyUp(KeyCode::Space)};
    }
};

TEST_F(InputTest, ChangesTakeEffectAtTheNextFrameAndDownUpLastOneFrame) {
    Input::SetMouseButton(0, true);
    Input::SetMousePosition({10.0f, 20.0f});
    EXPECT_EQ(Mouse0(), (Button{false, false, false})) << "queued until the frame begins";
    EXPECT_EQ(Input::mousePosition().x, 0.0f);

    Input::BeginFrame();
    EXPECT_EQ(Mouse0(), (Button{true, true, false}));
    EXPECT_EQ(Input::mousePosition().x, 10.0f);
    EXPECT_EQ(Input::mousePosition().y, 20.0f);
    Input::BeginFrame();
    EXPECT_EQ(Mouse0(), (Button{false, true, false})) << "held, no longer down";
    Input::SetMouseButton(0, true);  // a repeated press while held changes nothing
    Input::BeginFrame();
    EXPECT_EQ(Mouse0(), (Button{false, true, false}));
    Input::SetMouseButton(0, false);
    Input::BeginFrame();
    EXPECT_EQ(Mouse0(), (Button{false, false, true}));
    Input::BeginFrame();
    EXPECT_EQ(Mouse0(), (Button{false, false, false}));
}

TEST_F(InputTest, PressAndReleaseWithinOneFrameAreBothSeen) {
    // Pressed and released between two frames: down and up, not held.
    Input::SetMouseButton(0, true);
    Input::SetMouseButton(0, false);
    Input::SetKey(KeyCode::Space, true);
    Input::SetKey(KeyCode::Space, false);
    Input::BeginFrame();
    EXPECT_EQ(Mouse0(), (Button{true, false, true}));
    EXPECT_EQ(Space(), (Button{true, false, true}));

    // Released and pressed again while held: up and down, still held.
    Input::SetKey(KeyCode::Space, true);
    // This frame uses up the first press, so the release and press that follow start from a key
    // already held. Without it all three changes would fall into one frame and the case would not
    // be tested.
    Input::BeginFrame();
    Input::SetKey(KeyCode::Space, false);
    Input::SetKey(KeyCode::Space, true);
    Input::BeginFrame();
    EXPECT_EQ(Space(), (Button{true, true, true}));
}

TEST_F(InputTest, PrimaryTouchActsAsMouseButtonZero) {
    Input::SetTouch(1, TouchPhase::Began, {5.0f, 6.0f});
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Mouse0(), (Button{true, true, false}));
    EXPECT_EQ(Input::mousePosition().x, 5.0f);

    // A second finger neither presses again nor moves the pointer.
    Input::SetTouch(2, TouchPhase::Began, {100.0f, 100.0f});
    // Finger 1 keeps index 0 although finger 2 was queued first in this frame. Its delta is
    // measured from where it was in the previous frame: (8, 10) - (5, 6) = (3, 4).
    Input::SetTouch(1, TouchPhase::Moved, {8.0f, 10.0f});
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition.x, 3.0f);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition.y, 4.0f);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Mouse0(), (Button{false, true, false}));
    EXPECT_EQ(Input::mousePosition().x, 8.0f);

    // Nothing was queued for either finger, so a touch that is still down turns Stationary with a
    // zero delta instead of repeating its last phase.
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition.x, 0.0f);

    // The primary finger lifts: the button goes up where it lifted; the
    // touch is reported ended for that frame and is gone in the next.
    Input::SetTouch(1, TouchPhase::Ended, {9.0f, 10.0f});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Mouse0(), (Button{false, false, true}));
    EXPECT_EQ(Input::mousePosition().x, 9.0f);
    // With finger 1 gone, finger 2 moves down to index 0. An index is therefore good for one frame
    // only; fingerId is what identifies a finger across frames.
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_EQ(Mouse0(), (Button{false, false, false})) << "the finger still down is not the primary";

    // A tap within one frame: down and up together.
    Input::SetTouch(2, TouchPhase::Canceled, {0.0f, 0.0f});
    // The down and up both come from finger 3, which can become the primary touch because finger 1
    // has gone.
    Input::SetTouch(3, TouchPhase::Began, {1.0f, 1.0f});
    Input::SetTouch(3, TouchPhase::Ended, {1.0f, 1.0f});
    Input::BeginFrame();
    EXPECT_EQ(Mouse0(), (Button{true, false, true}));
    EXPECT_EQ(Input::GetTouch(5).fingerId, -1) << "out of range";
}

TEST_F(InputTest, ScrollIsTheSumOfOneFrame) {
    Input::AddScroll({0.0f, 1.0f});
    Input::AddScroll({0.5f, 2.0f});
    Input::BeginFrame();
    EXPECT_EQ(Input::mouseScrollDelta().x, 0.5f);
    EXPECT_EQ(Input::mouseScrollDelta().y, 3.0f);
    // A frame without scroll events reads zero, so the sum from the frame before is not carried
    // on.
    Input::BeginFrame();
    EXPECT_EQ(Input::mouseScrollDelta().y, 0.0f);
}

TEST_F(InputTest, TypedTextIsTheTextOfOneFrame) {
    Input::AddText("ab");
    Input::AddText("\xC3\xA9");
    EXPECT_EQ(Input::inputString(), "");
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "ab\xC3\xA9");
    Input::BeginFrame();
    EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputTest, AxesAndButtonsByName) {
    Input::SetKey(KeyCode::LeftArrow, true);
    Input::SetKey(KeyCode::Return, true);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    EXPECT_TRUE(Input::GetButtonDown("Horizontal"));
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_TRUE(Input::GetButtonDown("Submit"));
    EXPECT_FALSE(Input::GetButton("Cancel"));
    // LeftArrow counts -1 and D counts +1, so the axis sums to 0. GetButtonDown looks at the keys
    // and not at the sum, so it still reports the new press.
    Input::SetKey(KeyCode::D, true);  // both directions held cancel out
    Input::BeginFrame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_TRUE(Input::GetButtonDown("Horizontal")) << "a key of the axis went down";
    EXPECT_FALSE(Input::GetButtonDown("Submit")) << "held since the last frame";
    EXPECT_TRUE(Input::GetButton("Submit"));

    LogCapture log;
    // Both calls use the same unknown name, yet the count below is 1: the error is logged per
    // name, not per call.
    EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "an unknown name is reported once";
    // Buttons and keys out of range read as released.
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(100000)));
}

}  // namespace
}  // namespace engine
