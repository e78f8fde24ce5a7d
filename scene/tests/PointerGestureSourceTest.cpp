/*
 * Drives a pointer gesture source with scripted mouse frames or direct receiver callbacks and
 * compares the events it raises with expected text lines. The fixture builds a 400 by 400 area
 * with a source and a menu-owning manager, and registers one log as listener. A script sets the
 * menu, pointer and button before each engine frame; the source then raises events that the log
 * writes down with the frame number. Tests call Init themselves because hold time, filter and drag
 * distance vary. Device generation and settings are process-wide, so teardown puts them back.
 */
#include "scene/PointerGestureSource.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "app/GestureKindFilter.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/NumberText.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "engine/tests/EngineFixture.h"
#include "foundation/PlatformInfo.h"
#include "scene/BoardGestureSource.h"

namespace game {
namespace {

using engine::Vector2;

// The play area is 400 × 400 at the screen's origin; the source reports
// area-local points, y downward: screen (x, y) is area (x, 400 - y).
constexpr float kArea = 400.0f;

// Formats through the engine so that whole numbers come out short: the expected lines say 50,
// where std::to_string would give 50.000000.
std::string Num(float v) {
    return engine::FormatFloat(v);
}

// Writes "<frame>:<kind>(x,y)" for every event, with ";dx,dy" for drag moves.
class EventLog : public IInputListener {
public:
    // The number in front is the frame count at the moment of the event. An event raised between
    // frames therefore carries the number of the next frame: after frames 0 and 1 have run, it is
    // logged as 2.
    void OnInput(InputEventSource& source, const InputEvent& e) override {
        const bool pointerOnly = e.GetKind() == InputEventKind::Move ||
                                 e.GetKind() == InputEventKind::Enter ||
                                 e.GetKind() == InputEventKind::Exit;
        // Filtered events leave before the checks below, so the delta and hit target expectations
        // cover move, enter and exit only when gesturesOnly is false.
        if (gesturesOnly && pointerOnly)
            return;
        std::string line = std::to_string(engine::Time::frameCount()) + ":" +
                           InputEventKindName(e.GetKind()) + "(" + Num(e.GetPosition().x) + "," +
                           Num(e.GetPosition().y);
        if (e.GetKind() == InputEventKind::DragMove) {
            line += ";" + Num(e.GetDelta().x) + "," + Num(e.GetDelta().y);
        } else {
            // Drag moves are the one kind that may carry an offset; a stray delta on a tap or drag
            // end fails here even though the logged line would not show it.
            EXPECT_EQ(e.GetDelta(), Vector2(0.0f, 0.0f)) << line;
        }
        EXPECT_TRUE(e.GetHitTargets().empty());
        lines.push_back(line + ")");
        // The cancel runs inside the source's own notification. The line is already stored by
        // then, so anything the cancel raises would be logged after the drag start. The cast holds
        // because these tests attach the log to pointer gesture sources alone.
        if (onDragStart && e.GetKind() == InputEventKind::DragStart) {
            static_cast<PointerGestureSource&>(source).CancelPick();
        }
    }
    bool gesturesOnly = true;
    bool onDragStart = false;  // answer every drag start with CancelPick
    std::vector<std::string> lines;
};

// One frame of a script: what the button does and where the pointer is (area
// coordinates), then how many frames to run like that.
enum class Button { Keep, Press, Release, Click };
struct Step {
    Button button;
    float x;
    float y;
    // The button acts in the first of these frames; the pointer position and the menu state are
    // set again in each of them.
    int frames = 1;
    bool menuOpen = false;
};

class PointerGestureSourceTest : public engine::EngineTest {
protected:
    void SetUp() override {
        engine::EngineTest::SetUp();
        // 1/64 s frames keep game time exact: frame n runs at (n + 1) / 64 s.
        engine::Time::fixedStepClock()->set_step(1.0 / 64.0);
        // The manager exists so that Run can open and close the menu, which is how the scripts
        // pause the source.
        manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine::GameObject* area = engine::GameObject::CreateWithRect("PlayArea");
        auto* rt = static_cast<engine::RectTransform*>(area->transform());
        // Zero anchors, pivot and position put the area's lower left corner on the screen's
        // origin, so converting between screen and area points needs only the y flip.
        rt->set_anchorMin({0.0f, 0.0f});
        rt->set_anchorMax({0.0f, 0.0f});
        rt->set_pivot({0.0f, 0.0f});
        rt->set_anchoredPosition({0.0f, 0.0f});
        rt->set_sizeDelta({kArea, kArea});
        source = area->AddComponent<BoardGestureSource>();
        // The log is a member of the fixture and listens from before Init, so events raised during
        // Init would be recorded too.
        source->AddListener(&log);
    }
    void TearDown() override {
        // Without this the last scripted case, which selects the phone, would decide the tap
        // timing of whichever test runs next.
        PlatformInfo::SetDeviceGeneration("Unknown");
        GameSettings::ResetForTesting();
        engine::EngineTest::TearDown();
    }
    // The choice changes tap timing: on the default device a tap waits for the double-tap window
    // to close, on the other it is raised at the release.
    static void SetDefaultDevice(bool isDefault) {
        PlatformInfo::SetDeviceGeneration(isDefault ? "Unknown" : "Phone 12");
    }
    // Plays the steps one after another, one engine frame per repetition. Frame numbers run on
    // across calls within a test, so a second script starts where the first one ended.
    void Run(const std::vector<Step>& script) {
        for (const Step& s : script) {
            for (int i = 0; i < s.frames; ++i) {
                manager->SetMenuOpen(s.menuOpen);
                // Scripts use area points with y downward, while the mouse takes screen points
                // with y upward: (50, 60) is sent as (50, 340).
                engine::Input::SetMousePosition({s.x, kArea - s.y});
                // Click passes both conditions below, so the button goes down and up again before
                // a single frame has run.
                if (i == 0) {
                    if (s.button == Button::Press || s.button == Button::Click) {
                        engine::Input::SetMouseButton(0, true);
                    }
                    if (s.button == Button::Release || s.button == Button::Click) {
                        engine::Input::SetMouseButton(0, false);
                    }
                }
                engine::Player::RunFrame();
            }
        }
    }

    // Both pointers are replaced whenever SetUp runs, so a copy taken before a repeated SetUp must
    // not be used after it.
    GameManager* manager = nullptr;
    PointerGestureSource* source = nullptr;
    EventLog log;
};

TEST_F(PointerGestureSourceTest, InitTakesTheAreaAndTurnsTapsAndDragsOn) {
    GestureKindFilter filter;
    source->Init(200, &filter, 2.0);
    EXPECT_TRUE(source->TapsEnabled());
    EXPECT_TRUE(source->DragsEnabled());
    EXPECT_EQ(source->GetHoldMs(), 200);
    EXPECT_EQ(source->GetDragDistance(), 2.0);
    EXPECT_NE(source->GetReceiver(), nullptr);
    EXPECT_TRUE(PointerGestureSource::IsRegistered(source->GetReceiver()));
    EXPECT_EQ(PointerGestureSource::Instance(), source);
    EXPECT_EQ(source->GetName(), "BoardGestureSource");
    EXPECT_FALSE(static_cast<BoardGestureSource*>(source)->HintsEnabled());
    EXPECT_EQ(static_cast<BoardGestureSource*>(source)->GetHints(), nullptr);

    // Create, unlike CreateWithRect, gives the object no rect transform, and Init answers that
    // with an exception instead of running without an area.
    auto* plain = engine::GameObject::Create("NoRect")->AddComponent<PointerGestureSource>();
    EXPECT_THROW(plain->Init(200, nullptr, 2.0), std::bad_cast);
    EXPECT_EQ(PointerGestureSource::Instance(), source) << "the first source stays the instance";
}

// Cases are filled by position, so changing a later default means writing out the ones before it:
// a drag distance of 1000 needs both flags spelled out first.
struct ScriptCase {
    const char* name;
    bool defaultDevice;
    std::vector<Step> script;
    std::vector<std::string> expected;
    bool gesturesOnly = true;
    bool drags = true;
    double dragDistance = 2.0;
};

TEST_F(PointerGestureSourceTest, ClassifiesScriptedPointerFrames) {
    // Expected lines can be checked by counting frames from 0. In the long drag the press is at
    // (50,50); 20 units at frame 1 stay within the tolerance and 50 at frame 2 start the drag. The
    // move to (150,60) carries (100,10), and the release at (200,60) ends the drag at (150,60),
    // the last dragged point. Trailing still frames outlast the 0.3 s window, so a late tap would
    // show.
    const std::vector<ScriptCase> cases = {
        {"press and release in one frame raise nothing",
         false,
         {{Button::Keep, 50, 50}, {Button::Click, 50, 50}, {Button::Keep, 50, 50, 30}},
         {}},
        {"the same on the default device",
         true,
         {{Button::Keep, 50, 50}, {Button::Click, 50, 50}, {Button::Keep, 50, 50, 30}},
         {}},
        {"elsewhere a release taps at once, at the press point",
         false,
         {{Button::Press, 50, 50}, {Button::Keep, 60, 55}, {Button::Release, 65, 55}},
         {"2:Tap(50,50)"}},
        {"the default device taps once the 0.3 s window has closed",
         true,
         {{Button::Press, 50, 50},
          {Button::Keep, 50, 50},
          {Button::Release, 52, 50},
          {Button::Keep, 52, 50, 30}},
         // The press ran at 1/64 s; 20/64 s later is the first frame past 0.3 s.
         {"20:Tap(50,50)"}},
        {"two quick taps on the default device are one double tap at the second release",
         true,
         {{Button::Press, 50, 50},
          {Button::Release, 50, 50},
          {Button::Press, 55, 50},
          {Button::Keep, 60, 60},
          {Button::Release, 60, 60},
          {Button::Keep, 60, 60, 30}},
         {"4:DoubleTap(60,60)"}},
        {"elsewhere two quick taps are two taps",
         false,
         {{Button::Press, 50, 50},
          {Button::Release, 50, 50},
          {Button::Press, 55, 50},
          {Button::Release, 55, 50}},
         {"1:Tap(50,50)", "3:Tap(55,50)"}},
        {"a drag starts beyond the tap tolerance; moves carry the offset from the press",
         false,
         {{Button::Press, 50, 50},
          {Button::Keep, 70, 50},
          {Button::Keep, 100, 50},
          {Button::Keep, 150, 60},
          {Button::Release, 200, 60},
          {Button::Keep, 200, 60, 25}},
         {"2:DragStart(100,50)", "2:DragMove(100,50;50,0)", "3:DragMove(150,60;100,10)",
          "4:DragEnd(150,60)"}},
        {"the same on the default device: no tap follows the drag",
         true,
         {{Button::Press, 50, 50},
          {Button::Keep, 100, 50},
          {Button::Release, 100, 50},
          {Button::Keep, 100, 50, 25}},
         {"1:DragStart(100,50)", "1:DragMove(100,50;50,0)", "2:DragEnd(100,50)"}},
        {"a press held still past the hold time raises nothing",
         false,
         {{Button::Press, 50, 50}, {Button::Keep, 50, 50, 20}},
         {}},
        {"a short pull starts a drag only after the hold time",
         false,
         {{Button::Press, 50, 50},
          {Button::Keep, 90, 50, 12},
          {Button::Keep, 91, 50},
          {Button::Release, 91, 50}},
         // Held 200 ms by frame 12.8: frame 13 (14/64 s) is past it.
         {"13:DragStart(91,50)", "13:DragMove(91,50;41,0)", "14:DragEnd(91,50)"},
         true,
         true,
         1000.0},
        {"without drags a far pointer raises nothing and the release taps at the press",
         false,
         {{Button::Press, 50, 50}, {Button::Keep, 150, 50, 3}, {Button::Release, 150, 50}},
         {"4:Tap(50,50)"},
         true,
         false},
        {"a button that went down with the menu open releases silently",
         false,
         {{Button::Keep, 50, 50},
          {Button::Press, 50, 50, 1, true},
          {Button::Keep, 50, 50, 2},
          {Button::Release, 50, 50},
          {Button::Press, 50, 50},
          {Button::Release, 50, 50}},
         {"6:Tap(50,50)"}},
        {"a paused frame closes the double-tap window and drops the pending tap",
         true,
         {{Button::Press, 50, 50},
          {Button::Release, 50, 50},
          {Button::Keep, 50, 50, 1, true},
          {Button::Keep, 50, 50, 30}},
         {}},
        {"entering the area raises enter before the frame's move; leaving raises exit",
         false,
         {{Button::Keep, -10, 50},
          {Button::Keep, 50, 50},
          {Button::Keep, 50, 50},
          {Button::Keep, 450, 50}},
         {"0:Move(-10,50)", "1:Enter(50,50)", "1:Move(50,50)", "3:Exit(450,50)", "3:Move(450,50)"},
         false},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already called SetUp once. Resetting the engine and calling it
        // again gives each case a new source and restarts the frame count, which is why every
        // expected list counts from 0.
        engine::Player::Reset();
        SetUp();
        SetDefaultDevice(c.defaultDevice);
        source->Init(200, nullptr, c.dragDistance);
        source->SetDragsEnabled(c.drags);
        log.gesturesOnly = c.gesturesOnly;
        // The log is not rebuilt with the engine, so lines from the previous case have to be
        // dropped by hand.
        log.lines.clear();
        Run(c.script);
        EXPECT_EQ(log.lines, c.expected);
        // Scripts that start a drag also release the button, so a drag still running here means
        // the release was missed.
        EXPECT_FALSE(source->IsDragging());
    }
}

TEST_F(PointerGestureSourceTest, ADragStartThatPicksNothingUsesThePressUpUntilRelease) {
    source->Init(200, nullptr, 2.0);
    log.onDragStart = true;
    // The pointer moves on for five frames with the button down, and neither a second drag start
    // nor a move may follow. The 25 frames after the release are longer than the 0.3 s window
    // (19.2 frames), so a delayed tap would be caught as well.
    Run({{Button::Press, 50, 50},
         {Button::Keep, 100, 50},
         {Button::Keep, 150, 50, 5},
         {Button::Release, 150, 50},
         {Button::Keep, 150, 50, 25}});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"1:DragStart(100,50)"}));
    EXPECT_FALSE(source->IsPressConsumed());

    // The next press drags again.
    log.onDragStart = false;
    log.lines.clear();
    // The first script took 1 + 1 + 5 + 1 + 25 = 33 frames, numbers 0 to 32. This press is
    // therefore frame 33, the drag starts at 34 and ends at 35.
    Run({{Button::Press, 50, 50}, {Button::Keep, 100, 50}, {Button::Release, 100, 50}});
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"34:DragStart(100,50)", "34:DragMove(100,50;50,0)",
                                        "35:DragEnd(100,50)"}));
}

TEST_F(PointerGestureSourceTest, CancelDragEndsARunningDragAtItsLastPoint) {
    source->Init(200, nullptr, 2.0);
    Run({{Button::Press, 50, 50}, {Button::Keep, 100, 50}});
    ASSERT_TRUE(source->IsDragging());
    source->CancelDrag();
    // The second call finds no running drag and must not raise another end.
    source->CancelDrag();
    // The end is logged under 2 because it is raised after frames 0 and 1 have finished, with the
    // button still down.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"1:DragStart(100,50)", "1:DragMove(100,50;50,0)",
                                                   "2:DragEnd(100,50)"}));
    EXPECT_FALSE(source->IsDragging());
}

TEST_F(PointerGestureSourceTest, TheCallbackPathTapsOrDragsAndItsFilterPicksTheCallbacks) {
    GestureKindFilter filter;
    source->Init(200, &filter, 2.0);
    // Calls the receiver directly and runs no engine frame, so every line in this test starts with
    // frame 0.
    GestureReceiver& receiver = *source->GetReceiver();
    log.gesturesOnly = false;

    receiver.OnPress(GestureArgs(2, 10.0f, 10.0f));  // a kind the filter refuses
    // As the press was refused, there is no press for this release to complete.
    receiver.OnRelease(GestureArgs(2, 10.0f, 10.0f));
    EXPECT_TRUE(log.lines.empty());

    receiver.OnPress(GestureArgs(1, 10.0f, 10.0f));
    // One unit from the press is less than the drag distance of 2, so the press can still become a
    // tap.
    receiver.OnDrag(GestureArgs(1, 11.0f, 10.0f));  // within the drag distance, not held
    // The tap is reported at the press point (10,10), although the release comes in at (30,30).
    receiver.OnRelease(GestureArgs(1, 30.0f, 30.0f));
    receiver.OnRelease(GestureArgs(1, 30.0f, 30.0f));  // not pressed any more: nothing
    EXPECT_EQ(log.lines, (std::vector<std::string>{"0:Tap(10,10)"}));

    log.lines.clear();
    receiver.OnPress(GestureArgs(14, 10.0f, 10.0f));
    // Ten units are beyond the drag distance, so this one callback raises both the start and the
    // first move. Offsets count from the press: (20,10) gives (10,0) and the next point (25,15)
    // gives (15,5).
    receiver.OnDrag(GestureArgs(14, 20.0f, 10.0f));
    receiver.OnDrag(GestureArgs(14, 25.0f, 15.0f));
    receiver.OnMove(GestureArgs(1, 5.0f, 6.0f));
    receiver.OnMove(GestureArgs(3, 5.0f, 6.0f));   // refused
    receiver.OnEnter(GestureArgs(3, 1.0f, 2.0f));  // enter and exit are always taken
    receiver.OnExit(GestureArgs(3, 3.0f, 4.0f));
    // Kind 3 was refused for a move, yet its release still ends the running drag. The end is
    // reported at the last dragged point (25,15), not at (0,0).
    receiver.OnRelease(GestureArgs(3, 0.0f, 0.0f));
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"0:DragStart(20,10)", "0:DragMove(20,10;10,0)",
                                        "0:DragMove(25,15;15,5)", "0:Move(5,6)", "0:Enter(1,2)",
                                        "0:Exit(3,4)", "0:DragEnd(25,15)"}));

    // A flagged callback is refused too.
    class Flagged : public GestureArgs {
    public:
        using GestureArgs::GestureArgs;
        bool SecondFlag() const override { return true; }
    };
    log.lines.clear();
    // Kind 1 was accepted above, so it is the flag alone that keeps this press out.
    receiver.OnPress(Flagged(1, 10.0f, 10.0f));
    receiver.OnRelease(Flagged(1, 10.0f, 10.0f));
    EXPECT_TRUE(log.lines.empty());

    // Without taps the release of a press raises nothing.
    source->SetTapsEnabled(false);
    receiver.OnPress(GestureArgs(1, 10.0f, 10.0f));
    receiver.OnRelease(GestureArgs(1, 10.0f, 10.0f));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(PointerGestureSourceTest, BroadcastReachesEveryReceiverInOrder) {
    // Nothing here registers or unregisters explicitly: constructing a receiver enters it in the
    // shared list and destroying it takes it out.
    struct Named : GestureReceiver {
        Named(std::string n, std::vector<std::string>& out) : name(std::move(n)), seen(out) {}
        void OnDrop(const GestureArgs& args) override {
            seen.push_back(name + ":" + std::to_string(args.GetKind()));
        }
        std::string name;
        // A reference to the test's vector, so the results can still be read after the receivers
        // are gone.
        std::vector<std::string>& seen;
    };
    std::vector<std::string> seen;
    {
        Named a("a", seen);
        Named b("b", seen);
        PointerGestureSource::Broadcast(GestureArgs(7, 0.0f, 0.0f), &GestureReceiver::DispatchDrop);
        EXPECT_TRUE(PointerGestureSource::IsRegistered(&a));
    }
    // Both receivers have left scope, so kind 8 must reach neither; a list still holding them
    // would call destroyed objects.
    PointerGestureSource::Broadcast(GestureArgs(8, 0.0f, 0.0f), &GestureReceiver::DispatchDrop);
    EXPECT_EQ(seen, (std::vector<std::string>{"a:7", "b:7"}));
}

TEST_F(PointerGestureSourceTest, ThePanelListsHoldTheReceiverOfTheAttachedPanelOnly) {
    source->Init(200, nullptr, 2.0);
    auto* first = engine::GameObject::CreateWithRect("First")->AddComponent<PanelBehaviour>();
    auto* second = engine::GameObject::CreateWithRect("Second")->AddComponent<PanelBehaviour>();
    SceneHost& host = *source;
    host.AttachPanel(first);
    EXPECT_TRUE(first->PrimaryListeners().Contains(source->GetReceiver()));
    EXPECT_TRUE(first->SecondaryListeners().Contains(source->GetReceiver()));
    // Attaching another panel first takes the receiver out of the old panel's lists, so one source
    // never listens to two panels.
    host.AttachPanel(second);
    EXPECT_FALSE(first->PrimaryListeners().Contains(source->GetReceiver()));
    EXPECT_FALSE(first->SecondaryListeners().Contains(source->GetReceiver()));
    EXPECT_TRUE(second->PrimaryListeners().Contains(source->GetReceiver()));
    EXPECT_TRUE(second->TertiaryListeners().empty());
    // Destroys the panel while it is still attached, so the next call has to let go of a panel
    // that no longer exists.
    engine::Object::DestroyImmediate(second->gameObject());
    host.AttachPanel(nullptr);  // a destroyed panel is simply absent
    EXPECT_EQ(source->GetPanel(), nullptr);
    host.AttachPanel(first);
    // The source goes first: the panel must not keep its receiver.
    engine::Object::DestroyImmediate(source->gameObject());
    EXPECT_TRUE(first->PrimaryListeners().empty());
    EXPECT_TRUE(first->SecondaryListeners().empty());
}

TEST_F(PointerGestureSourceTest, AsHostItForwardsListenersAndNeverSuppressesHover) {
    source->Init(200, nullptr, 2.0);
    SceneHost& host = *source;
    EventLog other;
    host.AddListener(&other);
    // Two listeners: the fixture's log from SetUp and the one just added through the host
    // interface.
    EXPECT_EQ(source->ListenerCount(), 2u);
    host.RemoveListener(&other);
    EXPECT_EQ(source->ListenerCount(), 1u);
    EXPECT_FALSE(host.SuppressesHover());
    host.SetBoardMode(true);
    host.CancelPick();  // nothing running: nothing raised
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(PointerGestureSourceTest, LastPointerPositionIsTheInstancesLastPoint) {
    source->Init(200, nullptr, 2.0);
    // Before the first frame there is no pointer reading, and (-1,-1) stands for that.
    EXPECT_EQ(PointerGestureSource::LastPointerPosition(), Vector2(-1.0f, -1.0f));
    Run({{Button::Keep, 30, 40}});
    EXPECT_EQ(PointerGestureSource::LastPointerPosition(), Vector2(30.0f, 40.0f));
    // MapPoint takes a screen point: y 360 becomes 400 - 360 = 40, the same area point the script
    // set above.
    EXPECT_EQ(source->MapPoint({30.0f, 360.0f}), Vector2(30.0f, 40.0f));
}

}  // namespace
}  // namespace game
