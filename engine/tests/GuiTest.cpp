/*
 * Runs immediate-mode GUI code inside OnGUI and checks both the list of draw items it leaves and
 * its reaction to input. A test passes a lambda to Page, queues input, runs a frame through Player
 * and then reads GuiSystem's draw list or the variables the lambda changed. Fixed text metrics and
 * a style without margins or padding make every rectangle computable by hand. The lambdas capture
 * locals by reference, so a page must not be drawn once its test body has returned.
 */
#include "engine/Gui.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Player.h"
#include "engine/Screen.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

// Ten pixels a character and twenty a line, so rectangles are easy to read.
class TenPixelMetrics final : public IGuiTextMetrics {
public:
    // Counts bytes, not characters, so a character of two UTF-8 bytes is 20 wide. The int argument
    // makes no difference.
    float LineWidth(std::string_view text, int) const override { return 10.0f * static_cast<float>(text.size()); }
    float LineHeight(int) const override { return 20.0f; }
};

class GuiPage : public MonoBehaviour {
public:
    std::function<void()> draw;

protected:
    void OnGUI() override {
        // The component exists before Page assigns its function, and calling an empty
        // std::function would throw.
        if (draw) draw();
    }
};

class GuiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GuiSystem::set_textMetrics(&metrics_);
        Screen::SetSize(400, 300);
        GUIStyle plain;
        // With no margin or padding a control's rectangle comes from its text and options alone.
        // The white background adds a fill item ahead of each text item.
        plain.margin = {};
        plain.padding = {};
        plain.normal.background = Color::white();
        plain_ = plain;
    }
    void TearDown() override {
        // The metrics are a member of the fixture, so GuiSystem must let go of them before the
        // fixture is destroyed.
        GuiSystem::set_textMetrics(nullptr);
        EngineTest::TearDown();
    }

    GuiPage* Page(std::function<void()> draw) {
        auto* page = GameObject::Create("page")->AddComponent<GuiPage>();
        page->draw = std::move(draw);
        return page;
    }

    // Presses and releases the left button at a GUI point (upper-left origin).
    void Click(Vector2 at) {
        // Input counts y from the bottom of the screen: GUI y 20 on the 300-pixel screen is input
        // y 280.
        Input::SetMousePosition(Vector2(at.x, static_cast<float>(Screen::height()) - at.y));
        Input::SetMouseButton(0, true);
        // Press and release each get a frame of their own, so the GUI handles them as two separate
        // events.
        Player::RunFrame();
        Input::SetMouseButton(0, false);
        Player::RunFrame();
    }

    TenPixelMetrics metrics_;
    GUIStyle plain_;
};

TEST_F(GuiTest, RowsShareTheirWidthAndColumnsStackWithCollapsedMargins) {
    GUIStyle spaced = plain_;
    spaced.margin = {4, 4, 4, 4};
    Page([&] {
        // Without this option the label would stretch over the column; with it, the width is that
        // of five characters, 50.
        GUILayout::Label("Title", plain_, {GUILayout::ExpandWidth(false)});
        GUILayout::BeginHorizontal();
        GUILayout::Button("OK", spaced);
        GUILayout::Button("Cancel", spaced, {GUILayout::MaxWidth(100)});
        GUILayout::EndHorizontal();
        GUILayout::Space(10);
        GUILayout::Box("Fixed", spaced, {GUILayout::Width(50), GUILayout::Height(30)});
    });
    Player::RunFrame();
    // The row: 400 wide less three collapsed margins of 4; "Cancel" stops at
    // 100, the rest goes to "OK". The box sits 10 below the row's margin.
    EXPECT_EQ(GuiSystem::DescribeDrawList(),
              "fill (0,0,50,20)\n"
              "text (0,0,50,20) \"Title\"\n"
              "fill (4,24,288,20)\n"
              "text (4,24,288,20) \"OK\"\n"
              "fill (296,24,100,20)\n"
              "text (296,24,100,20) \"Cancel\"\n"
              "fill (4,62,50,30)\n"
              "text (4,62,50,30) \"Fixed\"\n");
}

TEST_F(GuiTest, WrappedTextGrowsInHeightAsItNarrows) {
    GUIStyle wrapped = plain_;
    wrapped.wordWrap = true;
    // Captured by reference, so the same page lays itself out anew at each width.
    float width = 400;
    Page([&] {
        GUILayout::BeginHorizontal({GUILayout::Width(width)});
        GUILayout::Label("aaaa bbbb cccc", wrapped);
        GUILayout::EndHorizontal();
    });
    struct Case { float width; float height; };
    // The 14 characters need 140. At 400 they fit on one line; at 100 "aaaa bbbb" takes 90 and the
    // last word wraps; at 60 each word of 40 has a line to itself.
    for (Case c : {Case{400, 20}, Case{100, 40}, Case{60, 60}}) {
        SCOPED_TRACE(c.width);
        width = c.width;
        Player::RunFrame();
        ASSERT_FALSE(GuiSystem::drawList().empty());
        EXPECT_EQ(GuiSystem::drawList()[0].rect.height, c.height);
    }
}

TEST_F(GuiTest, AButtonClicksOnReleaseInsideItOnlyWhileEnabled) {
    int clicks = 0;
    bool enabled = true;
    Page([&] {
        GUI::set_enabled(enabled);
        if (GUILayout::Button("Press", plain_, {GUILayout::Width(100), GUILayout::Height(40)})) ++clicks;
        // The enabled flag is shared by all GUI code, so the page sets it back after its button.
        GUI::set_enabled(true);
    });
    Player::RunFrame();
    Click(Vector2(50, 20));
    EXPECT_EQ(clicks, 1);
    Click(Vector2(150, 20));  // outside
    EXPECT_EQ(clicks, 1);
    enabled = false;
    Click(Vector2(50, 20));
    EXPECT_EQ(clicks, 1);
    // A disabled control is drawn dimmed.
    EXPECT_FLOAT_EQ(GuiSystem::drawList()[0].color.a, 0.5f);
}

TEST_F(GuiTest, ATextFieldTakesTypedTextOnceFocused) {
    std::string text = "ab";
    // The field returns the edited text and the page passes it in again, so the string lives in
    // the test and not in the control.
    Page([&] { text = GUILayout::TextField(text, plain_, {GUILayout::Width(200), GUILayout::Height(20)}); });
    Player::RunFrame();
    // Text typed while nothing has the focus is dropped, not saved: the x does not turn up after
    // the click either.
    Input::AddText("x");
    Player::RunFrame();
    EXPECT_EQ(text, "ab");  // not focused yet
    // The click lands at x 10, between the two letters, yet the text typed next is added at the
    // end.
    Click(Vector2(10, 10));
    Input::AddText("c\nd\xC3\xA9");
    Player::RunFrame();
    EXPECT_EQ(text, "abcd\xC3\xA9");  // the newline is not one-line text
    // The key is held for one frame and released in the next, which counts as a single press.
    Input::SetKey(KeyCode::Backspace, true);
    Player::RunFrame();
    Input::SetKey(KeyCode::Backspace, false);
    Player::RunFrame();
    EXPECT_EQ(text, "abcd");  // one character, both of its bytes
}

TEST_F(GuiTest, AToolbarSelectsTheButtonClicked) {
    std::vector<std::string> names = {"A", "B", "C"};
    int selected = 0;
    // Three buttons share 300 pixels, 100 each: x 250 falls in the third, index 2, and x 120 in
    // the second, index 1.
    Page([&] { selected = GUILayout::Toolbar(selected, names, plain_, {GUILayout::Width(300), GUILayout::Height(20)}); });
    Player::RunFrame();
    Click(Vector2(250, 10));
    EXPECT_EQ(selected, 2);
    Click(Vector2(120, 10));
    EXPECT_EQ(selected, 1);
}

TEST_F(GuiTest, AScrollViewShiftsAndClipsItsContentAndStopsAtItsEnds) {
    Vector2 scroll;
    int clicks = 0;
    Page([&] {
        scroll = GUILayout::BeginScrollView(scroll, {GUILayout::Height(100)});
        for (int i = 0; i < 10; ++i) {
            if (GUILayout::Button("Row", plain_, {GUILayout::Height(40)})) ++clicks;
        }
        GUILayout::EndScrollView();
    });
    Player::RunFrame();
    // Input y 250 is GUI y 50, inside the view of height 100; the pointer must be over the view
    // for it to scroll.
    Input::SetMousePosition(Vector2(50, 250));
    Input::AddScroll(Vector2(0, -2));  // two steps down
    Player::RunFrame();
    // Two steps move the content 40 pixels, so one step is 20.
    EXPECT_EQ(scroll.y, 40.0f);
    const auto& draws = GuiSystem::drawList();
    ASSERT_GE(draws.size(), 2u);
    EXPECT_EQ(draws[0].kind, GuiDrawItem::Kind::BeginClip);
    EXPECT_EQ(draws[1].rect.y, -40.0f);
    EXPECT_EQ(draws.back().kind, GuiDrawItem::Kind::EndClip);
    // A row shifted out of the view cannot be clicked through the clip.
    Click(Vector2(50, 150));
    // GUI y 150 is below the view's 100, where a row would lie if clipping affected only the
    // drawing.
    EXPECT_EQ(clicks, 0);
    // View y 50 plus the scroll of 40 is content y 90, in the third row (80 to 120).
    Click(Vector2(50, 50));
    EXPECT_EQ(clicks, 1);
    // A hundred steps would be 2000 pixels; the position stops at content height less view height,
    // 400 - 100 = 300.
    Input::AddScroll(Vector2(0, -100));
    Player::RunFrame();
    EXPECT_EQ(scroll.y, 300.0f);  // ten rows of 40 in a view of 100
}

TEST_F(GuiTest, GroupsLeftOpenAreClosedWithOneLineAndAThrowEndsOnlyThatPass) {
    LogCapture log;
    bool fail = false;
    Page([&] {
        GUILayout::BeginHorizontal();
        GUILayout::BeginVertical();
        // Thrown with both groups open, so the pass ends in the same unclosed state that was
        // reported before.
        if (fail) throw std::runtime_error("bad field");
        GUILayout::Button("In", plain_, {GUILayout::Width(10), GUILayout::Height(10)});
    });
    Page([&] { GUILayout::Button("Next", plain_, {GUILayout::Width(10), GUILayout::Height(10)}); });
    // Three frames with the same open groups give one error in total, not one a frame.
    Player::RunFrames(3);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("left layout groups open", LogLevel::Error));
    // Removes the earlier message about open groups, which would otherwise spoil the check that
    // the throw adds none.
    log.Clear();
    fail = true;
    Player::RunFrame();
    // The throw is logged by the engine; no word about the groups it left.
    EXPECT_TRUE(log.Contains("bad field", LogLevel::Error));
    EXPECT_FALSE(log.Contains("layout groups", LogLevel::Error));
    // The other page still drew.
    EXPECT_NE(GuiSystem::DescribeDrawList().find("\"Next\""), std::string::npos);
}

TEST_F(GuiTest, AnEventUsedByOneBehaviourIsNotSeenByTheNext) {
    int first = 0;
    int second = 0;
    Page([&] { if (GUILayout::Button("A", plain_, {GUILayout::Width(100), GUILayout::Height(40)})) ++first; });
    // Each page lays out from the upper left corner, so B covers exactly the same 100 x 40 as A.
    // The page created first gets the click and uses it up.
    Page([&] { if (GUILayout::Button("B", plain_, {GUILayout::Width(100), GUILayout::Height(40)})) ++second; });
    Player::RunFrame();
    Click(Vector2(50, 20));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace engine
