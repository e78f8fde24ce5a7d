// The rule board's fixed-point pass over the test level: rule cycles,
// reversible rules, rules for a free panel, mode progress, and what the
// pass does with content that fails, that never settles, or that names
// panels the scene does not have.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/Debug.h"
#include "scene/tests/PlayTestSupport.h"

namespace game {
namespace {

using testing::PassBehaviour;
using testing::PlayTest;

// Play has started and settled before a test begins, and the board is clean, so a pass seen in a
// test comes from that test's own changes.
class FixpointTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        StartAndSettle();
        ASSERT_EQ(controller_->GetMode(), SceneMode::Board);
        ASSERT_FALSE(board().IsDirty());
    }
    // Looks for the board's own listener on its panels and gives up at the first one lacking it.
    // Tests ask this after a pass, including one cut short, since a panel without the listener
    // could change and never mark the board dirty.
    bool AllListening() {
        for (SceneNode* n : board().GetNodes()) {
            if (!n->HasListener(&board().GetNodeListener())) return false;
        }
        return true;
    }
};

TEST_F(FixpointTest, ACleanBoardPassesAtOnce) {
    // The counter is static and has been running since the set-up, so it is compared with its
    // earlier value and not with 0.
    const int evaluated = PassBehaviour::evaluated;
    board().RunToFixpoint();
    controller_->Tick();
    EXPECT_EQ(PassBehaviour::evaluated, evaluated);
}

TEST_F(FixpointTest, ARuleCycleEndsWhereItBeganWithOneWarning) {
    engine::LogCapture log;
    Place("c", CellCoord(1, 1));
    controller_->Tick();
    // x -> y, then y -> x; x -> y would fire a second time.
    EXPECT_EQ(ValueOf("c", "c-flip"), "c-flip-x");
    // The rule board's logger writes its warnings as plain lines.
    int twice = 0;
    // Counts lines by their text and not by level, as these warnings arrive without one.
    for (const engine::LogLine& line : log.Lines()) twice += line.text.find("twice") != std::string::npos ? 1 : 0;
    EXPECT_EQ(twice, 1);
    EXPECT_FALSE(board().IsDirty()) << "the pass's own changes do not mark the board";
    EXPECT_TRUE(AllListening());
}

TEST_F(FixpointTest, AReversibleRuleReturnsItsVariableWhenItsConditionBreaks) {
    Place("b", CellCoord(1, 1));
    controller_->Tick();
    EXPECT_EQ(ValueOf("b", "b-rev"), "b-rev-g");
    // Taking b off the board breaks the condition that its placing fulfilled, and the variable
    // goes from g back to f with no second rule written for it.
    controller_->UnplaceNode(node("b"), false, true);
    controller_->Tick();
    EXPECT_EQ(ValueOf("b", "b-rev"), "b-rev-f");
}

TEST_F(FixpointTest, ARuleForAFreePanelWaitsWhileItsPanelIsOffTheBoardOrShared) {
    controller_->Tick();
    EXPECT_EQ(ValueOf("b", "b-free"), "b-free-p") << "off the board";
    Place("d", CellCoord(1, 1));
    Place("b", CellCoord(1, 1));  // on top of d
    // Confirms that d is still the occupant of the cell. Otherwise the unchanged value below would
    // not show that sharing is what holds the rule back.
    ASSERT_EQ(controller_->GetCellOccupantOf(def("b")), def("d"));
    controller_->Tick();
    EXPECT_EQ(ValueOf("b", "b-free"), "b-free-p") << "sharing the cell";
    // Both panels leave and b returns to another cell, so the rule is tried with b on the board
    // and nobody beside it.
    controller_->UnplaceNode(node("d"), false, true);
    controller_->UnplaceNode(node("b"), false, true);
    Place("b", CellCoord(0, 1));
    controller_->Tick();
    EXPECT_EQ(ValueOf("b", "b-free"), "b-free-q") << "alone in its cell";
}

TEST_F(FixpointTest, ARuleTargetOfAPanelTheSceneLacksIsPassedOverWithOneWarning) {
    engine::LogCapture log;
    Place("d", CellCoord(1, 1));
    controller_->Tick();
    EXPECT_EQ(ValueOf("d", "d-aim"), "d-aim-lost");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("ghost-seen-yes", engine::LogLevel::Warning));
    EXPECT_TRUE(AllListening());
}

TEST_F(FixpointTest, AStepThatRaisesLeavesTheBoardListeningToItsPanels) {
    Place("d", CellCoord(1, 1));
    PassBehaviour::throws = true;
    EXPECT_THROW(board().RunToFixpoint(), std::runtime_error);
    EXPECT_TRUE(AllListening());
    EXPECT_EQ(node("d").GetStateReadCount(), 0);
    // The board still hears its panels: the next change brings a pass.
    PassBehaviour::throws = false;
    // The change is made on c and yet d's rule is the one checked: the new pass also does the work
    // that the exception cut off.
    node("c").SetContent(Find<ContentElement>("c-plain"));
    EXPECT_TRUE(board().IsDirty());
    controller_->Tick();
    EXPECT_EQ(ValueOf("d", "d-aim"), "d-aim-lost");
}

TEST_F(FixpointTest, PanelsThatNeverSettleStopThePassAfterItsRoundLimit) {
    engine::LogCapture log;
    PassBehaviour::alwaysChanged = true;
    const int evaluated = PassBehaviour::evaluated;
    // Needed because a clean board returns from RunToFixpoint without a single round.
    board().MarkDirty();
    board().RunToFixpoint();
    // One evaluation per round, so the difference is the number of rounds run. The message checked
    // below puts that limit at 100.
    EXPECT_EQ(PassBehaviour::evaluated - evaluated, RuleBoard::MaxPassRounds);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("100 rounds", engine::LogLevel::Error));
    EXPECT_TRUE(AllListening());
}

// Built on PlayTest and not on FixpointTest, because these tests must change the answer or the
// level before play starts.
class ModeProgressTest : public PlayTest {};

TEST_F(ModeProgressTest, OnePassCanAdvanceTheModeMoreThanOnce) {
    // Set before StartPlay, since the pass that advances the mode runs inside that call and no
    // Tick follows.
    PassBehaviour::answer = true;
    controller_->LoadLevel(level_.get());
    controller_->StartPlay(false);
    // a-ready and a-done fire in the same step; the step's mode checks end
    // the prologue and then the board.
    EXPECT_EQ(ValueOf("a", "a-done"), "a-done-yes");
    EXPECT_EQ(controller_->GetMode(), SceneMode::Closeup);
    // The host is told once per mode: false for the prologue, true for the board, false for the
    // close-up. The board mode is therefore entered and left, not skipped.
    EXPECT_EQ(host_.boardModes, (std::vector<bool>{false, true, false}));
}

TEST_F(ModeProgressTest, AGoalOfAPanelTheSceneLacksIsPassedOverWithAWarning) {
    std::string text = testing::LevelText();
    const std::string goal = "board-goal=\"a-done-yes\"";
    // If the goal text were not found, replace would throw std::out_of_range, so a change to the
    // level text cannot turn this into a test of the unchanged level.
    text.replace(text.find(goal), goal.size(), "board-goal=\"ghost-seen-yes\"");
    // The old level goes before the registry is cleared and the new text is read, so that its
    // elements and the new ones with the same ids do not exist together. Clearing drops the ghost
    // panel's ids as well, which is why it is read again below.
    level_.reset();
    ContentElement::ClearRegistry();
    engine::XmlReader reader = engine::XmlReader::FromString(text, "level.xml");
    reader.MoveToContent();
    level_ = DocumentElement::ReadRoot(reader);
    engine::XmlReader ghostReader = engine::XmlReader::FromString(testing::GhostText(), "ghost.xml");
    ghostReader.MoveToContent();
    ghost_ = std::make_shared<NodeDefinition>();
    ASSERT_TRUE(ghost_->ReadElement(ghostReader));
    ASSERT_NE(level_, nullptr);

    // Starts after the reading, so the single warning counted comes from loading and playing the
    // level.
    engine::LogCapture log;
    controller_->LoadLevel(level_.get());
    controller_->StartPlay(false);
    EXPECT_EQ(controller_->GetMode(), SceneMode::Board);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("ghost-seen-yes", engine::LogLevel::Warning));
}

}  // namespace
}  // namespace game
