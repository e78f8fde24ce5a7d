// A level played through all four scene modes on the frame clock: the
// fixed-point pass moves it from the prologue to the board, the close-up and
// the ending, each change with its animation (grid reveal 2000 ms, close-up
// 3000 ms, overlay fade 1600 ms); the entry into the board waits for a zoom
// to end; the board decor fades in and out over 2000 ms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "foundation/GameClock.h"
#include "foundation/PlatformInfo.h"
#include "presentation/NodeView.h"
#include "presentation/ScreenLayout.h"
#include "scene/BoardGraphic.h"
#include "scene/HintGestureOverlay.h"
#include "scene/InputEvent.h"
#include "scene/ViewTransition.h"
#include "scene/tests/PlayTestSupport.h"

namespace game {
namespace {

using testing::PlayTest;

// A script whose conditions hold while its gate is open; gate N is bound on
// one panel each.
template <int N>
class GateBehaviour : public ContentBehaviour {
public:
    static inline bool open = false;

    const ParameterTypes& GetParameters() const override {
        static const ParameterTypes none;
        return none;
    }
    bool Reset(NodeDefinition* definition) override {
        (void)definition;
        return true;
    }
    void Evaluate(SceneController& controller) override { (void)controller; }
    bool TakeChanged() override { return false; }
    bool Holds(StateCondition& condition) override {
        (void)condition;
        return open;
    }
};

std::string Binding(const std::string& id, const std::string& type) {
    return "<bindings><binding id=\"" + id + "\" format=\"1\" name=\"" + id + "\" class=\"" + type +
           "\"/></bindings>";
}

std::string ScriptCondition(const std::string& id, const std::string& script) {
    return "<condition id=\"" + id + "\" format=\"1\" target=\"" + script +
           "\" negated=\"false\" hovered=\"false\" placement=\"Always\"/>";
}

// a is the start piece; its three states reach the goals of the prologue,
// the board and the close-up when the gates on b, c and d open.
std::string SequenceLevel() {
    using testing::Panel;
    using testing::Rule;
    using testing::State;
    using testing::Value;
    auto goal = [](const std::string& name, const std::string& script) {
        return State("a-" + name, "a-" + name + "-no",
                     Value("a-" + name + "-no", Rule(name + "-a", "a-" + name + "-yes",
                                                     ScriptCondition(name + "-a-when", script))) +
                         Value("a-" + name + "-yes"));
    };
    return "<level id=\"level\" format=\"1\" name=\"level\" text-a=\"Test\" text-b=\"Modes\" start=\"a\" "
           "prologue-goal=\"a-ready-yes\" board-goal=\"a-done-yes\" close-up-goal=\"a-end-yes\"><panels>" +
           Panel("a", goal("ready", "b-script") + goal("done", "c-script") + goal("end", "d-script")) +
           Panel("b", "", Binding("b-script", "Gate0")) + Panel("c", "", Binding("c-script", "Gate1")) +
           Panel("d", "", Binding("d-script", "Gate2")) + "</panels></level>";
}

class ModeSequenceTest : public PlayTest {
protected:
    static void SetUpTestSuite() {
        PlayTest::SetUpTestSuite();
        BehaviourRegistry::Register<GateBehaviour<0>>("Gate0");
        BehaviourRegistry::Register<GateBehaviour<1>>("Gate1");
        BehaviourRegistry::Register<GateBehaviour<2>>("Gate2");
    }
    static void TearDownTestSuite() {
        for (const char* name : {"Gate0", "Gate1", "Gate2"}) BehaviourRegistry::Unregister(name);
        PlayTest::TearDownTestSuite();
    }

    void SetUp() override {
        PlayTest::SetUp();
        GateBehaviour<0>::open = false;
        GateBehaviour<1>::open = false;
        GateBehaviour<2>::open = false;
        // This level instead of the shared one.
        level_.reset();
        ghost_.reset();
        ContentElement::ClearRegistry();
        engine::XmlReader reader = engine::XmlReader::FromString(SequenceLevel(), "modes.xml");
        reader.MoveToContent();
        level_ = DocumentElement::ReadRoot(reader);
        ASSERT_NE(level_, nullptr);
    }
    void TearDown() override {
        PlayTest::TearDown();
        engine::Screen::Reset();
        GameClock::SetSource(nullptr);
        GameSettings::ResetForTesting();
        PlatformInfo::SetDeviceGeneration("Unknown");
    }

    // Opens a gate; the next frame's fixed-point pass sees it.
    template <int N>
    void Open() {
        GateBehaviour<N>::open = true;
        board().MarkDirty();
        RunFrame();
    }

    // The screen layout of the shell beside the board, as in the game.
    ScreenLayout* AddScreenLayout() {
        engine::Screen::SetSize(1024, 768);
        auto* manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager->SetLayoutRoot(engine::GameObject::CreateWithRect("LayoutRoot")->transform());
        manager->SetLayoutExtra(engine::GameObject::CreateWithRect("ZoomMarker")->transform());
        engine::Transform* scene = controller_->transform()->parent();
        engine::GameObject* main = engine::GameObject::CreateWithRect("MainView", scene);
        static_cast<engine::RectTransform*>(main->transform())->set_sizeDelta({700.0f, 700.0f});
        engine::GameObject::CreateWithRect("Backdrop", main->transform());
        auto* layout = main->AddComponent<ScreenLayout>();
        layout->SetZoomLayer(engine::GameObject::CreateWithRect("ZoomLayer", scene)->transform());
        manager->SetScreenLayout(layout);
        RunFrame();  // the layout starts
        return layout;
    }

    struct Look {
        int rows;
        int cols;
        float progress;
        float scale;
        float fill;
        float strength;
    };
    void ExpectLook(const Look& want, double tolerance = 1e-6) {
        const BoardGraphic& g = *controller_->GetBoardGraphic();
        EXPECT_EQ(controller_->GetBoardLayout().GetRows(), want.rows);
        EXPECT_EQ(controller_->GetBoardLayout().GetCols(), want.cols);
        EXPECT_NEAR(g.GetProgress(), want.progress, tolerance);
        EXPECT_NEAR(g.GetScale(), want.scale, tolerance);
        EXPECT_NEAR(g.GetFillAlpha(), want.fill, tolerance);
        EXPECT_NEAR(controller_->GetOverlay().GetStrength(), want.strength, tolerance);
    }
    // The rectangle of the cell the panel's view is placed in.
    engine::Rect PlacedRect(const char* id) {
        return controller_->GetBoardLayout().PlacedRect(*controller_, *node(id).GetView());
    }
    // Frames of about that much game time, at 60 a second.
    static void RunMs(int ms) { RunFrames(ms * 60 / 1000); }
};

TEST_F(ModeSequenceTest, TheLevelGoesThroughEveryModeWithItsAnimations) {
    controller_->LoadLevel(level_.get());
    controller_->StartPlay(false);
    // The prologue: a alone, in the one cell at the board's centre.
    ASSERT_EQ(controller_->GetMode(), SceneMode::Prologue);
    ExpectLook({1, 1, 0.0f, 1.0f, 1.0f, 0.0f});
    EXPECT_EQ(controller_->GetCellOf(def("a")), CellCoord(0, 0));
    EXPECT_EQ(PlacedRect("a"), engine::Rect(208, 208, 350, 350));
    EXPECT_EQ(host_.boardModes, std::vector<bool>{false});

    // Into the board: the grid grows in over 2000 ms while a flies from the
    // one cell to the board's first cell; the drag hint loops.
    Open<0>();
    ASSERT_EQ(controller_->GetMode(), SceneMode::Board);
    EXPECT_EQ(host_.boardModes, (std::vector<bool>{false, true}));
    EXPECT_EQ(controller_->GetBoardLayout().GetRows(), 2);
    ASSERT_NE(controller_->GetGridTween(), nullptr);
    EXPECT_EQ(controller_->GetGridTween()->Duration(), 2000);
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 1u);
    const ViewTransition& arrive = *controller_->GetPendingTransitions().front();
    EXPECT_EQ(arrive.GetKind(), 3);
    EXPECT_EQ(arrive.GetFromRect(), engine::Rect(208, 208, 350, 350));
    EXPECT_EQ(arrive.GetToRect(), engine::Rect(33, 33, 350, 350));
    EXPECT_TRUE(controller_->GetHintOverlay().IsRunning());
    EXPECT_TRUE(controller_->GetHintOverlay().Loop());
    EXPECT_EQ(controller_->GetHintOverlay().Duration(), 8000);
    RunMs(1000);
    const float halfway = controller_->GetBoardGraphic()->GetProgress();
    EXPECT_GT(halfway, 0.4f);
    EXPECT_LT(halfway, 0.6f);
    RunMs(1100);
    EXPECT_EQ(controller_->GetGridTween(), nullptr) << "dropped once it reached its end";
    RunUntilSettled();
    ExpectLook({2, 2, 1.0f, 1.0f, 1.0f, 0.0f});
    EXPECT_EQ(controller_->GetCellOf(def("a")), CellCoord(0, 0));
    EXPECT_EQ(PlacedRect("a"), engine::Rect(33, 33, 350, 350));

    // Into the close-up: a spirals to the centre rectangle, halfway between
    // cells (0, 0) and (1, 1), while the board shrinks and its fill fades.
    Open<1>();
    ASSERT_EQ(controller_->GetMode(), SceneMode::Closeup);
    EXPECT_FALSE(controller_->GetHintOverlay().IsRunning());
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 1u);
    const ViewTransition& spiral = *controller_->GetPendingTransitions().front();
    EXPECT_EQ(spiral.GetKind(), 4);
    EXPECT_EQ(spiral.GetToRect(), engine::Rect(208, 208, 350, 350));
    RunMs(1500);
    // Halfway through the eased run.
    ExpectLook({2, 2, 1.0f, 0.75f, 0.5f, 0.0f}, 0.03);

    // Into the ending before the close-up is over: the overlay fades in
    // over 1600 ms while the board goes on shrinking.
    Open<2>();
    ASSERT_EQ(controller_->GetMode(), SceneMode::Ending);
    ASSERT_NE(controller_->GetEndingTween(), nullptr);
    RunMs(800);
    EXPECT_NEAR(controller_->GetOverlay().GetStrength(), 0.5f, 0.03);
    RunMs(500);  // about 2800 ms into the close-up
    EXPECT_EQ(controller_->GetBoardLayout().GetRows(), 2) << "the close-up has not ended yet";
    EXPECT_GT(controller_->GetBoardGraphic()->GetScale(), 0.5f);
    RunMs(400);
    EXPECT_EQ(controller_->GetEndingTween(), nullptr);
    ExpectLook({1, 1, 1.0f, 0.5f, 0.0f, 1.0f});
    // a lands in the one cell that is left, at the centre.
    RunUntilSettled();
    EXPECT_EQ(controller_->GetCellOf(def("a")), CellCoord(0, 0));
    EXPECT_EQ(PlacedRect("a"), engine::Rect(208, 208, 350, 350));
    EXPECT_EQ(host_.boardModes, (std::vector<bool>{false, true, false, false}));
    ASSERT_NE(controller_->GetCloseUpTween(), nullptr);
    EXPECT_FALSE(controller_->GetCloseUpTween()->IsRunning());
}

TEST_F(ModeSequenceTest, TheEntryIntoTheBoardWaitsForTheZoomOutThenRunsOnce) {
    ScreenLayout* screen = AddScreenLayout();
    controller_->LoadLevel(level_.get());
    controller_->StartPlay(false);
    ASSERT_EQ(controller_->GetMode(), SceneMode::Prologue);
    controller_->HandleGesture(InputEvent(InputEventKind::DoubleTap, 0, 380.0f, 380.0f, 0.0f, 0.0f));
    ASSERT_EQ(controller_->GetZoomedNodes(), std::vector<SceneNode*>{&node("a")});
    for (int i = 0; i < 30 && screen->IsAnimating(); ++i) RunFrame();
    host_.boardModes.clear();

    Open<0>();
    EXPECT_EQ(controller_->GetMode(), SceneMode::Board) << "the mode reads 1 at once";
    EXPECT_TRUE(controller_->IsModeOnePending());
    EXPECT_TRUE(controller_->GetZoomedNodes().empty());
    EXPECT_TRUE(screen->IsZoomingOut());
    int frames = 0;
    while (screen->IsAnimating() && frames < 30) {
        EXPECT_EQ(controller_->GetBoardLayout().GetRows(), 1) << "the board waits, frame " << frames;
        EXPECT_TRUE(host_.boardModes.empty());
        RunFrame();
        ++frames;
    }
    EXPECT_GT(frames, 5) << "the zoom-out takes a fifth of a second";
    RunFrame();
    EXPECT_FALSE(controller_->IsModeOnePending());
    EXPECT_EQ(controller_->GetBoardLayout().GetRows(), 2);
    EXPECT_NE(controller_->GetGridTween(), nullptr);
    EXPECT_EQ(host_.boardModes, std::vector<bool>{true});
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 1u);
    EXPECT_EQ(controller_->GetPendingTransitions().front()->GetKind(), 3);
    RunUntilSettled();
    RunFrames(5);
    EXPECT_EQ(host_.boardModes, std::vector<bool>{true}) << "told once";
    EXPECT_EQ(controller_->GetCellOf(def("a")), CellCoord(0, 0));
}

TEST_F(ModeSequenceTest, ADeferredEntryIntoTheBoardDoesNotOutliveTheBoardMode) {
    ScreenLayout* screen = AddScreenLayout();
    controller_->LoadLevel(level_.get());
    controller_->StartPlay(false);
    controller_->HandleGesture(InputEvent(InputEventKind::DoubleTap, 0, 380.0f, 380.0f, 0.0f, 0.0f));
    for (int i = 0; i < 30 && screen->IsAnimating(); ++i) RunFrame();
    // The board's goal holds as soon as the board is entered: the pass moves
    // on to the close-up while the entry still waits for the zoom-out.
    GateBehaviour<1>::open = true;
    Open<0>();
    RunFrame();
    ASSERT_EQ(controller_->GetMode(), SceneMode::Closeup);
    EXPECT_FALSE(controller_->IsModeOnePending());
    RunFrames(30);
    EXPECT_EQ(controller_->GetMode(), SceneMode::Closeup) << "the close-up stays";
    RunMs(3100);
    RunUntilSettled();
    ExpectLook({1, 1, 1.0f, 0.5f, 0.0f, 0.0f});
}

TEST_F(ModeSequenceTest, ARestartDuringTheCloseUpKeepsItsEndOffTheNewBoard) {
    controller_->LoadLevel(level_.get());
    controller_->StartPlay(false);
    Open<0>();
    RunUntilSettled();
    Open<1>();
    ASSERT_EQ(controller_->GetMode(), SceneMode::Closeup);
    RunMs(1000);

    // The level again: its prologue ends at once (the first gate is open),
    // and the board of the new play must not shrink when the old close-up
    // would have ended.
    GateBehaviour<1>::open = false;
    controller_->RestartLevel();
    RunFrame();
    ASSERT_EQ(controller_->GetMode(), SceneMode::Board);
    RunMs(2500);
    RunUntilSettled();
    ExpectLook({2, 2, 1.0f, 1.0f, 1.0f, 0.0f});
    EXPECT_EQ(controller_->GetCellOf(def("a")), CellCoord(0, 0));
}

TEST_F(ModeSequenceTest, TheBoardDecorFadesInAndOutOnlyWhenTheFirstComesAndTheLastGoes) {
    controller_->LoadLevel(level_.get());
    controller_->StartPlay(false);
    Open<0>();
    RunUntilSettled();
    const BoardGraphic& graphic = *controller_->GetBoardGraphic();
    ContentElement* first = def("b");
    ContentElement* second = def("c");

    // The first decor fades in over 2000 ms.
    controller_->ShowDecor(first, true);
    EXPECT_EQ(controller_->GetDecor(), first);
    EXPECT_EQ(graphic.GetEdgeAlpha(), 0.0f);
    ASSERT_NE(controller_->GetDecorTween(), nullptr);
    EXPECT_EQ(controller_->GetDecorTween()->Duration(), 2000);
    RunMs(1000);
    EXPECT_NEAR(graphic.GetEdgeAlpha(), 0.5f, 0.03);
    RunMs(1100);
    EXPECT_EQ(controller_->GetDecorTween(), nullptr);
    EXPECT_EQ(graphic.GetEdgeAlpha(), 1.0f);

    // Another decor takes its place at full strength; the same one again
    // changes nothing.
    controller_->ShowDecor(second, true);
    EXPECT_EQ(controller_->GetDecor(), second);
    EXPECT_EQ(controller_->GetDecorTween(), nullptr);
    EXPECT_EQ(graphic.GetEdgeAlpha(), 1.0f);
    controller_->ShowDecor(second, false);
    EXPECT_EQ(graphic.GetEdgeAlpha(), 1.0f);

    // The last one fades out over 2000 ms.
    controller_->ShowDecor(nullptr, true);
    EXPECT_EQ(controller_->GetDecor(), nullptr);
    ASSERT_NE(controller_->GetDecorTween(), nullptr);
    RunMs(2100);
    EXPECT_EQ(controller_->GetDecorTween(), nullptr);
    EXPECT_EQ(graphic.GetEdgeAlpha(), 0.0f);

    // Without animation: at once.
    controller_->ShowDecor(first, false);
    EXPECT_EQ(graphic.GetEdgeAlpha(), 1.0f);
    EXPECT_EQ(controller_->GetDecorTween(), nullptr);
    controller_->ShowDecor(nullptr, false);
    EXPECT_EQ(graphic.GetEdgeAlpha(), 0.0f);
    EXPECT_EQ(controller_->GetDecor(), nullptr);

    // The level's board images offer no decor here: choosing keeps none.
    controller_->UpdateDecor(true);
    EXPECT_EQ(controller_->GetDecor(), nullptr);
    EXPECT_EQ(controller_->GetDecorTween(), nullptr);
}

}  // namespace
}  // namespace game
