// The scene modes: what each does to the board, the timed changes between
// them, the deferred entry into the board while zoomed, and the end of a
// mode's tweens when the mode is left.
#include <gtest/gtest.h>

#include <string>

#include "engine/Debug.h"
#include "scene/BoardGraphic.h"
#include "scene/ViewTransition.h"
#include "scene/tests/PlayTestSupport.h"

namespace game {
namespace {

using testing::PlayTest;

// Starts each test on the settled 2 by 2 board with the rules off, so a mode changes only when a
// test sets it.
class SceneModeTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        StartAndSettle();
        ASSERT_EQ(controller_->GetMode(), SceneMode::Board);
        // The modes alone: no goal may move them on.
        board().SetEnabled(false);
        host_.boardModes.clear();
    }

    // The field order is the order of the braced lists in the tests: board size, grid progress,
    // board scale, fill alpha, overlay strength.
    struct Look {
        int rows;
        int cols;
        float progress;
        float scale;
        float fill;
        float strength;
    };
    Look Now() {
        const BoardGraphic& g = *controller_->GetBoardGraphic();
        return {controller_->GetBoardLayout().GetRows(),
                controller_->GetBoardLayout().GetCols(),
                g.GetProgress(),
                g.GetScale(),
                g.GetFillAlpha(),
                controller_->GetOverlay().GetStrength()};
    }
    void ExpectLook(const Look& want) {
        const Look got = Now();
        EXPECT_EQ(got.rows, want.rows);
        EXPECT_EQ(got.cols, want.cols);
        EXPECT_NEAR(got.progress, want.progress, 1e-6);
        EXPECT_NEAR(got.scale, want.scale, 1e-6);
        EXPECT_NEAR(got.fill, want.fill, 1e-6);
        EXPECT_NEAR(got.strength, want.strength, 1e-6);
    }
    // Frames of game time, at 60 a second.
    static void RunMs(int ms) { RunFrames(ms * 60 / 1000 + 1); }
};

TEST_F(SceneModeTest, EachModeEndsInItsOwnLookWithOrWithoutAnimation) {
    struct Case {
        SceneMode mode;
        bool animated;
        Look look;
    };
    // The ending's look still has the full board because it is entered straight from the board,
    // with no close-up before it to shrink it.
    const Case cases[] = {
        {SceneMode::Prologue, false, {1, 1, 0.0f, 1.0f, 1.0f, 0.0f}},
        {SceneMode::Prologue, true, {1, 1, 0.0f, 1.0f, 1.0f, 0.0f}},
        {SceneMode::Closeup, false, {1, 1, 1.0f, 0.5f, 0.0f, 0.0f}},
        {SceneMode::Closeup, true, {1, 1, 1.0f, 0.5f, 0.0f, 0.0f}},
        {SceneMode::Ending, false, {2, 2, 1.0f, 1.0f, 1.0f, 1.0f}},
        {SceneMode::Ending, true, {2, 2, 1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << (c.animated ? " animated" : ""));
        // The calls pair up with the framework's own: this ends the scene set up before the test
        // or by the previous case, and the last scene is left for the final teardown.
        TearDown();
        SetUp();
        controller_->SetMode(c.mode, c.animated);
        EXPECT_EQ(controller_->GetMode(), c.mode);
        // 3100 ms gives 3100 * 60 / 1000 + 1 = 187 frames, about 3117 ms, which outlasts the
        // longest animation, the close-up of 3000 ms.
        RunMs(3100);
        ExpectLook(c.look);
        EXPECT_EQ(host_.boardModes, std::vector<bool>{false});
        // The same mode again changes nothing and tells nobody.
        controller_->SetMode(c.mode, !c.animated);
        EXPECT_EQ(host_.boardModes.size(), 1u);
    }
}

TEST_F(SceneModeTest, TheBoardWithoutAnimationAndWithAnEmptyFirstCell) {
    // The fixture already stands on the board, and setting the current mode does nothing, so the
    // prologue comes first.
    controller_->SetMode(SceneMode::Prologue, false);
    controller_->SetMode(SceneMode::Board, false);
    ExpectLook({2, 2, 1.0f, 1.0f, 1.0f, 0.0f});
    EXPECT_EQ(controller_->GetGridTween(), nullptr);

    controller_->SetMode(SceneMode::Prologue, false);
    controller_->UnplaceNode(node("a"), false, true);
    engine::LogCapture log;
    controller_->SetMode(SceneMode::Board, true);
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 1) << "the empty first cell is logged";
    // No frame has run since the switch: with no panel to fly in, the animated entry goes to its
    // end look at once.
    ExpectLook({2, 2, 1.0f, 1.0f, 1.0f, 0.0f});
    EXPECT_EQ(controller_->GetGridTween(), nullptr);
    EXPECT_TRUE(controller_->GetPendingTransitions().empty());
}

TEST_F(SceneModeTest, TheCloseUpKeepsTheBoardUntilItsRunEndsThenLandsThePanelInTheOneCell) {
    controller_->SetMode(SceneMode::Closeup, true);
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 1u);
    const ViewTransition& spiral = *controller_->GetPendingTransitions().front();
    EXPECT_EQ(spiral.GetKind(), 4);
    EXPECT_EQ(spiral.GetNode(), &node("a"));
    // The first cell lies at 33 with a side of 350, so half a cell further on, 33 + 175 = 208, is
    // the centre of the board.
    EXPECT_EQ(spiral.GetToRect(), engine::Rect(208, 208, 350, 350));
    // 175 frames, about 2917 ms, stop just short of the run's 3000 ms.
    RunMs(2900);
    EXPECT_EQ(controller_->GetBoardLayout().GetRows(), 2);
    EXPECT_EQ(controller_->GetBoardLayout().GetCols(), 2);
    RunUntilSettled();
    EXPECT_EQ(controller_->GetBoardLayout().GetRows(), 1);
    EXPECT_EQ(controller_->GetBoardLayout().GetCols(), 1);
    EXPECT_EQ(controller_->GetCellOf(def("a")), CellCoord(0, 0));
    ExpectLook({1, 1, 1.0f, 0.5f, 0.0f, 0.0f});
}

TEST_F(SceneModeTest, TheCloseUpRunsOnIntoTheEnding) {
    controller_->SetMode(SceneMode::Closeup, true);
    RunMs(1000);
    controller_->SetMode(SceneMode::Ending, true);
    // Unlike a change to the board, the ending lets the close-up go on.
    EXPECT_NE(controller_->GetCloseUpTween(), nullptr);
    // The frames add up to 61 + 103 = 164, about 2733 ms: the overlay has had 1717 ms and is done,
    // while the close-up still has a little to go. The 31 frames after the next checks bring it to
    // 3250 ms.
    RunMs(1700);
    EXPECT_NEAR(Now().strength, 1.0f, 1e-6) << "the overlay faded in over 1600 ms";
    EXPECT_EQ(controller_->GetBoardLayout().GetRows(), 2) << "the close-up has not ended yet";
    RunMs(500);
    ExpectLook({1, 1, 1.0f, 0.5f, 0.0f, 1.0f});
}

TEST_F(SceneModeTest, LeavingAModeEndsItsTweens) {
    // The close-up left for the board: its end may not make the board one
    // cell any more.
    controller_->SetMode(SceneMode::Closeup, true);
    RunMs(1000);
    controller_->SetMode(SceneMode::Board, false);
    EXPECT_EQ(controller_->GetCloseUpTween(), nullptr);
    // Runs well past the moment when the close-up would have ended, so a surviving tween would
    // show in the look.
    RunMs(3000);
    ExpectLook({2, 2, 1.0f, 1.0f, 1.0f, 0.0f});

    // The ending left for the prologue: the overlay stays off.
    controller_->SetMode(SceneMode::Ending, true);
    RunMs(500);
    controller_->SetMode(SceneMode::Prologue, false);
    EXPECT_EQ(controller_->GetEndingTween(), nullptr);
    RunMs(2000);
    ExpectLook({1, 1, 0.0f, 1.0f, 1.0f, 0.0f});

    // The grid reveal left for the close-up: the board is shown whole.
    controller_->SetMode(SceneMode::Board, true);
    ASSERT_NE(controller_->GetGridTween(), nullptr);
    RunMs(500);
    controller_->SetMode(SceneMode::Closeup, false);
    EXPECT_EQ(controller_->GetGridTween(), nullptr);
    RunMs(2000);
    // The reveal had run only about 517 of its 2000 ms, so the grid has to be completed by the
    // switch and not left where it stood.
    EXPECT_NEAR(Now().progress, 1.0f, 1e-6);
}

TEST_F(SceneModeTest, AnAnimatedEntryIntoTheBoardWaitsForTheZoomToEnd) {
    controller_->SetMode(SceneMode::Prologue, false);
    host_.boardModes.clear();
    controller_->ZoomForTest({&node("a")}, CellCoord(0, 0));
    // The mode reads as the board at once, while the board's layout and the word to the host wait
    // for the deferred switch.
    controller_->SetMode(SceneMode::Board, true);
    EXPECT_EQ(controller_->GetMode(), SceneMode::Board);
    EXPECT_TRUE(controller_->IsModeOnePending());
    EXPECT_TRUE(controller_->GetZoomedNodes().empty()) << "the zoom is left";
    EXPECT_EQ(controller_->GetBoardLayout().GetRows(), 1) << "the board waits";
    EXPECT_TRUE(host_.boardModes.empty());

    // No screen layout animates here: the next tick makes the switch.
    controller_->Tick();
    EXPECT_FALSE(controller_->IsModeOnePending());
    EXPECT_EQ(controller_->GetBoardLayout().GetRows(), 2);
    EXPECT_EQ(host_.boardModes, std::vector<bool>{true});
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 1u);
    EXPECT_EQ(controller_->GetPendingTransitions().front()->GetKind(), 3);
}

}  // namespace
}  // namespace game
