// The board queries of the scene controller that the rules and the panels
// ask, its panel table, its scene listeners and the autosave request.
#include "scene/SceneController.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "scene/tests/SceneTestSupport.h"

namespace game {
namespace {

using testing::BoardTest;

class SceneControllerTest : public BoardTest {};

TEST_F(SceneControllerTest, InitBuildsATwoByTwoBoardInBoardMode) {
    EXPECT_EQ(controller_->GetMode(), SceneMode::Board);
    EXPECT_EQ(controller_->GetCellSize(), engine::Vector2(350, 350));
    EXPECT_EQ(controller_->GetBoardCells().GetRows(), 2);
    EXPECT_EQ(controller_->GetBoardCells().GetCols(), 2);
    EXPECT_EQ(controller_->GetBoardLayout().GetRows(), 2);
    EXPECT_EQ(controller_->GetTicker().Interval(), 20);
    EXPECT_EQ(SceneController::Instance(), controller_);
    // Panels in creation order, on the rule board in the same order.
    std::vector<std::string> names;
    for (const auto& [definition, node] : controller_->GetNodes()) names.push_back(definition->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(board().GetNodes().size(), 3u);
    EXPECT_EQ(board().GetNodes()[1], &node("b"));
}

TEST_F(SceneControllerTest, CellsOccupantsAndHolders) {
    BoardCells& cells = controller_->GetBoardCells();
    cells.Push(def("a"), CellCoord(1, 1));
    cells.Push(def("b"), CellCoord(1, 1));  // b on top of a
    EXPECT_EQ(controller_->GetCellOf(def("a")), CellCoord(1, 1));
    EXPECT_TRUE(controller_->HasCell(def("b")));
    EXPECT_FALSE(controller_->HasCell(def("c")));
    EXPECT_TRUE(controller_->GetBoardCellOf(def("ghost")).IsUnset());
    EXPECT_EQ(controller_->GetTopAt(1, 1), def("b"));
    EXPECT_EQ(controller_->GetTopAt(0, 0), nullptr);
    EXPECT_EQ(controller_->GetTopAt(5, 0), nullptr);
    // The entry beneath the top; none for a panel alone or in no cell.
    EXPECT_EQ(controller_->GetCellOccupantOf(def("b")), def("a"));
    cells.Remove(def("a"));
    EXPECT_EQ(controller_->GetCellOccupantOf(def("b")), nullptr);
    EXPECT_EQ(controller_->GetCellOccupantOf(def("c")), nullptr);

    // The first holder in creation order, inside or attached.
    EXPECT_EQ(controller_->FindHolder(def("c")), nullptr);
    node("b").AddAttached(&node("c"));
    node("a").AddContained(&node("c"));
    EXPECT_EQ(controller_->FindHolder(def("c")), &node("a"));
    EXPECT_TRUE(controller_->IsHeld(def("c")));
    EXPECT_EQ(controller_->FindHolder(def("ghost")), nullptr);

    EXPECT_FALSE(controller_->IsOnBoard(def("a")));
    node("a").SetPlaced(true);
    EXPECT_TRUE(controller_->IsOnBoard(def("a")));
    EXPECT_FALSE(controller_->IsOnBoard(def("ghost")));
    controller_->SetHovered(&node("a"));
    EXPECT_TRUE(controller_->IsHovered(def("a")));
    EXPECT_FALSE(controller_->IsHovered(def("b")));
    EXPECT_FALSE(controller_->IsHovered(def("ghost")));
}

TEST_F(SceneControllerTest, APanelPerDefinition) {
    SceneNode& a = node("a");
    EXPECT_EQ(&controller_->CreateNode(*def("a")), &a);
    EXPECT_EQ(controller_->FindNode(def("ghost")), nullptr);
    EXPECT_THROW(controller_->GetNode(def("ghost")), std::out_of_range);
    EXPECT_THROW(controller_->GetNode(nullptr), std::out_of_range);
}

TEST_F(SceneControllerTest, ListenersHearOfPanelsMadeAndRemoved) {
    struct Recorder : ISceneListener {
        std::vector<std::string> lines;
        void OnNodeAdded(SceneController&, SceneNode& n) override { lines.push_back("added " + n.GetDefinition()->GetName()); }
        void OnNodeRemoved(SceneController&, SceneNode& n) override {
            lines.push_back("removed " + n.GetDefinition()->GetName());
        }
    } recorder;
    controller_->AddListener(&recorder);
    controller_->AddListener(&recorder);  // twice: told twice
    controller_->CreateNode(*def("ghost"));
    controller_->CreateNode(*def("ghost"));  // already there: nobody is told
    EXPECT_TRUE(controller_->RemoveListener(&recorder));
    controller_->GetBoardCells().Push(def("ghost"), CellCoord(0, 0));
    controller_->DestroyNode(*def("ghost"));
    controller_->DestroyNode(*def("ghost"));  // gone: nothing
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"added ghost", "added ghost", "removed ghost"}));
    EXPECT_TRUE(controller_->RemoveListener(&recorder));
    EXPECT_FALSE(controller_->RemoveListener(&recorder));
    // The panel left the board with its table entry.
    EXPECT_TRUE(controller_->GetCellOf(def("ghost")).IsUnset());
    EXPECT_EQ(board().GetNodes().size(), 3u);
}

TEST_F(SceneControllerTest, PanelsThatHoldEachOtherGoWithTheController) {
    // The last panel holds the first: destroyed in creation order, the
    // holder must not reach the panel that went before it.
    node("c").AddContained(&node("a"));
    node("b").AddContained(&node("c"));
    engine::Object::DestroyImmediate(controller_->gameObject());
    controller_ = nullptr;
}

TEST_F(SceneControllerTest, AnAutosaveIsRequestedOutsideTheEnding) {
    EXPECT_EQ(controller_->GetAutosaveCountdown(), 0);
    controller_->RequestAutosave();
    EXPECT_EQ(controller_->GetAutosaveCountdown(), SceneController::AutosaveDelayFrames);
    controller_->SetModeForTest(SceneMode::Ending);
    testing::TestController::Clear(*controller_);
    controller_->RequestAutosave();
    EXPECT_EQ(controller_->GetAutosaveCountdown(), 0);
}

}  // namespace
}  // namespace game
