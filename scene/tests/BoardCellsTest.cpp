// The board's cell stacks: row-major searches, the none-or-zero answers of
// the cell-coordinate queries, and the errors of the index operations.
#include "scene/BoardCells.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "content/NodeDefinition.h"

namespace game {
namespace {

// Exercises a 2 by 2 grid whose cells each hold a stack of definitions. The tests push items, then
// check what the searches, the coordinate queries and the index operations return. Coordinates go
// row first, then column. The fixture owns the three definitions and the grid receives plain
// pointers, so a result is checked by comparing addresses.
class BoardCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is static and outlives a test, so it is emptied before the three
        // definitions get their names. The definitions themselves already exist, since member
        // initializers run before SetUp.
        ContentElement::ClearRegistry();
        a_->SetNameWithUniqueId("a");
        b_->SetNameWithUniqueId("b");
        c_->SetNameWithUniqueId("c");
    }
    void TearDown() override { ContentElement::ClearRegistry(); }

    std::shared_ptr<NodeDefinition> a_ = std::make_shared<NodeDefinition>();
    std::shared_ptr<NodeDefinition> b_ = std::make_shared<NodeDefinition>();
    std::shared_ptr<NodeDefinition> c_ = std::make_shared<NodeDefinition>();
    BoardCells cells_{2, 2};
};

TEST_F(BoardCellsTest, StackPutsTheLastPushOnTop) {
    cells_.Push(a_.get(), CellCoord(1, 0));
    cells_.Push(b_.get(), CellCoord(1.75f, 0.5f));  // the same cell: floors
    EXPECT_EQ(cells_.TopAt(1, 0), b_.get());
    EXPECT_EQ(cells_.SecondAt(CellCoord(1, 0)), a_.get());
    EXPECT_EQ(cells_.CountAt(CellCoord(1, 0)), 2);

    // A reference into the grid, so the pops and removals below change the grid's own cell.
    BoardCell& cell = cells_.CellAt(CellCoord(1, 0));
    EXPECT_EQ(cell.PopTop(), b_.get());
    EXPECT_EQ(cell.Top(), a_.get());
    EXPECT_EQ(cell.Second(), nullptr);
    EXPECT_TRUE(cell.Remove(a_.get()));
    EXPECT_FALSE(cell.Remove(a_.get()));
    EXPECT_TRUE(cell.IsEmpty());
    EXPECT_EQ(cell.PopTop(), nullptr);
}

TEST_F(BoardCellsTest, SearchesGoInRowMajorOrder) {
    EXPECT_TRUE(cells_.FirstOccupied().IsUnset());
    EXPECT_EQ(cells_.FirstEmpty(), CellCoord(0, 0));

    cells_.Push(a_.get(), CellCoord(1, 0));
    cells_.Push(a_.get(), CellCoord(0, 1));  // stacked in two cells
    cells_.Push(b_.get(), CellCoord(0, 0));
    // The item went into (1, 0) first, but row 0 is searched before row 1, so the answer is (0,
    // 1): position decides, not push order.
    EXPECT_EQ(cells_.FindCell(a_.get()), CellCoord(0, 1));
    EXPECT_EQ(cells_.FirstOccupied(), CellCoord(0, 0));
    EXPECT_EQ(cells_.FirstEmpty(), CellCoord(1, 1));
    EXPECT_TRUE(cells_.FindCell(c_.get()).IsUnset());

    // Remove takes the item out of the first cell only and names it.
    EXPECT_EQ(cells_.Remove(a_.get()), CellCoord(0, 1));
    EXPECT_EQ(cells_.FindCell(a_.get()), CellCoord(1, 0));
    EXPECT_TRUE(cells_.Remove(c_.get()).IsUnset());

    cells_.Push(c_.get(), CellCoord(0, 1));
    cells_.Push(c_.get(), CellCoord(1, 1));
    EXPECT_TRUE(cells_.FirstEmpty().IsUnset());
}

TEST_F(BoardCellsTest, CellCoordinateQueriesAnswerNoneOutsideTheGrid) {
    cells_.Push(a_.get(), CellCoord(0, 0));
    // -0.5 must floor to -1; cutting off the fraction would give row 0 and a hit. 1e30 does not
    // fit an int, so the bounds must be decided before any conversion.
    const CellCoord outside[] = {CellCoord::Unset, CellCoord(-0.5f, 0), CellCoord(0, 2),
                                 CellCoord(2, 0),  CellCoord(0, -1),    CellCoord(1e30f, 0)};
    for (CellCoord cell : outside) {
        SCOPED_TRACE(cell.ToString());
        EXPECT_FALSE(cells_.InBounds(cell));
        EXPECT_EQ(cells_.TopAt(cell), nullptr);
        EXPECT_EQ(cells_.SecondAt(cell), nullptr);
        EXPECT_EQ(cells_.CountAt(cell), 0);
        EXPECT_THROW(cells_.CellAt(cell), std::out_of_range);
        EXPECT_THROW(cells_.OccupantsAt(cell), std::out_of_range);
        // A different error type from CellAt's: neither derives from the other, so the two checks
        // cannot stand in for each other.
        EXPECT_THROW(cells_.Push(b_.get(), cell), std::invalid_argument);
    }
    // The overload taking two ints throws where the one taking a CellCoord answers null.
    EXPECT_THROW(cells_.TopAt(2, 0), std::out_of_range);
    EXPECT_THROW(cells_.TopAt(0, -1), std::out_of_range);
    // The refused pushes left the cells as they were.
    EXPECT_TRUE(cells_.FindCell(b_.get()).IsUnset());
    EXPECT_EQ(cells_.CountAt(CellCoord(0, 0)), 1);
}

TEST_F(BoardCellsTest, PushOutsideNamesTheCell) {
    try {
        cells_.Push(a_.get(), CellCoord(3, 1));
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(CellCoord(3, 1).Format()), std::string::npos) << e.what();
    }
}

TEST_F(BoardCellsTest, GridSizes) {
    BoardCells wide(2, 3);
    EXPECT_EQ(wide.GetRows(), 2);
    EXPECT_EQ(wide.GetCols(), 3);
    EXPECT_TRUE(wide.InBounds(CellCoord(1, 2)));
    EXPECT_FALSE(wide.InBounds(CellCoord(2, 1)));
    // A grid without cells is valid, and its searches find nothing; only a negative count is
    // refused.
    BoardCells none(0, 0);
    EXPECT_TRUE(none.FirstEmpty().IsUnset());
    EXPECT_FALSE(none.InBounds(CellCoord::Zero));
    EXPECT_THROW(BoardCells(-1, 2), std::invalid_argument);
}

}  // namespace
}  // namespace game
