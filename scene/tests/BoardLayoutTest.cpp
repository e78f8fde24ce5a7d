// The board's geometry inside the panel that holds it: rectangles of the
// content, the grid and the cells; points to cells; views placed on cells.
#include "scene/BoardLayout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "presentation/PanelContainer.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

// Checks how a board layout turns cells into rectangles and points into cells, and how it
// remembers the cells of placed views. Tables of cases give a panel size, the counts and the
// expected geometry, worked out by hand. Rectangles are measured from the panel's top left corner
// with y downward. A cell's x is its row and its y its column, so a cell's x follows a point's y.
// The two free functions serve the checks: one prints rectangles on failure, the other compares
// cells that may be unset.
std::string Text(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

// Same row and column, or both unset.
bool SameCell(CellCoord a, CellCoord b) {
    // The unset test comes first, so two unset cells match whatever == answers for them.
    return (a.IsUnset() && b.IsUnset()) || a == b;
}

class BoardLayoutTest : public ::testing::Test {
protected:
    // The player is reached through static calls, so it is reset on both sides of each test.
    void SetUp() override { engine::Player::Reset(); }
    void TearDown() override { engine::Player::Reset(); }

    // A panel of the given size: the scene controller's role.
    static PanelContainer& MakeBoard(float width, float height) {
        GameObject* go = GameObject::CreateWithRect("board");
        static_cast<RectTransform*>(go->transform())->set_sizeDelta({width, height});
        return *go->AddComponent<PanelContainer>();
    }
    static PanelContainer& MakeView(PanelContainer& board, const char* name) {
        GameObject* go = GameObject::CreateWithRect(name, board.transform());
        return *go->AddComponent<PanelContainer>();
    }
};

TEST_F(BoardLayoutTest, CellsToRectangles) {
    struct Case {
        const char* what;
        float panelWidth, panelHeight;
        int rows, cols;
        float cellWidth;
        bool square;
        Rect content, grid;
        CellCoord cell;
        Rect cellRect;
    };
    const float third = 700.0f / 3.0f;
    // The content is the panel less 8 on each side: 766 - 16 = 750. The grid is centred in the
    // panel: (766 - 2 * 350) / 2 = 33, and for the 400 wide panel (400 - 700) / 2 = -150. Square
    // mode ignores the given cell size and fits the shorter content side: 484 / 2 = 242 a cell,
    // starting at (766 - 484) / 2 = 141. With three columns the last cell starts at 33 + 2 * 233 =
    // 499 and ends at 732, one short of the grid's edge at 733.
    const Case cases[] = {
        {"2x2 cell (0, 0)", 766, 766, 2, 2, 350, false, {8, 8, 750, 750}, {33, 33, 700, 700}, {0, 0}, {33, 33, 350, 350}},
        {"2x2 cell (0, 1): the column moves along x", 766, 766, 2, 2, 350, false, {8, 8, 750, 750},
         {33, 33, 700, 700}, {0, 1}, {383, 33, 350, 350}},
        {"2x2 cell (1, 0): the row moves along y", 766, 766, 2, 2, 350, false, {8, 8, 750, 750},
         {33, 33, 700, 700}, {1, 0}, {33, 383, 350, 350}},
        {"2x2 cell (1.9, 1.2) is cell (1, 1)", 766, 766, 2, 2, 350, false, {8, 8, 750, 750}, {33, 33, 700, 700},
         {1.9f, 1.2f}, {383, 383, 350, 350}},
        {"2x2 outside the grid: the grid extended", 766, 766, 2, 2, 350, false, {8, 8, 750, 750},
         {33, 33, 700, 700}, {2, -1}, {-317, 733, 350, 350}},
        {"one cell at the board centre", 766, 766, 1, 1, 350, false, {8, 8, 750, 750}, {208, 208, 350, 350},
         {0, 0}, {208, 208, 350, 350}},
        {"three whole-number columns fall short of the grid's edge", 766, 766, 2, 3, third, false,
         {8, 8, 750, 750}, {33, 33, 700, 700}, {1, 2}, {499, 383, 233, 350}},
        {"a grid larger than the panel overflows it", 400, 300, 2, 2, 350, false, {8, 8, 384, 284},
         {-150, -200, 700, 700}, {1, 1}, {200, 150, 350, 350}},
        {"square mode in a wide panel", 766, 500, 2, 2, 350, true, {8, 8, 750, 484}, {141, 8, 484, 484}, {1, 1},
         {383, 250, 242, 242}},
        {"square mode in a tall panel", 500, 766, 2, 2, 350, true, {8, 8, 484, 750}, {8, 141, 484, 484}, {0, 1},
         {250, 141, 242, 242}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelContainer& board = MakeBoard(c.panelWidth, c.panelHeight);
        BoardLayout layout(c.rows, c.cols, c.cellWidth, 350);
        layout.SetSquare(c.square);
        EXPECT_EQ(BoardLayout::ContentRect(board), c.content) << Text(BoardLayout::ContentRect(board));
        EXPECT_EQ(layout.GetGridRect(board), c.grid) << Text(layout.GetGridRect(board));
        EXPECT_EQ(layout.CellRect(board, c.cell), c.cellRect) << Text(layout.CellRect(board, c.cell));
        // The variants for unset cells must agree with the plain ones for every set cell, even (2,
        // -1) outside the grid.
        EXPECT_EQ(layout.CellRectOrEmpty(board, c.cell), c.cellRect);
        EXPECT_EQ(layout.GetCellOrigin(board, c.cell), c.cellRect.position());
        EXPECT_EQ(layout.CellOriginOrZero(board, c.cell), c.cellRect.position());
    }
}

TEST_F(BoardLayoutTest, AnUnsetCellHasTheEmptyRectangle) {
    PanelContainer& board = MakeBoard(766, 766);
    BoardLayout layout(2, 2, 350, 350);
    EXPECT_EQ(layout.CellRectOrEmpty(board, CellCoord::Unset), Rect(0, 0, 0, 0));
    EXPECT_EQ(layout.CellOriginOrZero(board, CellCoord::Unset), Vector2(0, 0));
}

TEST_F(BoardLayoutTest, PointsToCells) {
    PanelContainer& board = MakeBoard(766, 766);
    BoardLayout layout(2, 2, 350, 350);
    const CellCoord unset = CellCoord::Unset;
    struct Case {
        const char* what;
        Vector2 point;
        // The cell containing the point or unset, the cell with the closest centre, the clamped
        // fractional position, and that position floored.
        CellCoord at, nearest, continuous, whole;
    };
    // At x 383 the centres at 208 and 558 are both 175 away, and the nearest cell is the lower
    // column, while the containing cell is the higher one. The point 382.5 counts as 382, hence
    // (382 - 33) / 350 = 0.99714285. The centre at 558 would give column 1.5, but the clamp stops
    // at the last index, 1.
    const Case cases[] = {
        {"the grid's corner", {33, 33}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {"a centre: the last column clamps to its index", {558, 208}, {0, 1}, {0, 1}, {0.5f, 1}, {0, 1}},
        {"on the shared edge: the cell whose minimum edge it is", {383, 208}, {0, 1}, {0, 0}, {0.5f, 1}, {0, 1}},
        {"just before the shared edge", {382.5f, 700}, {1, 0}, {1, 0}, {1, 0.99714285f}, {1, 0}},
        {"the grid's far corner lies outside", {733, 733}, unset, {1, 1}, {1, 1}, {1, 1}},
        {"left of the grid", {20, 500}, unset, {1, 0}, {1, 0}, {1, 0}},
        {"inside, fractional", {100, 300}, {0, 0}, {0, 0}, {0.76285714f, 0.19142857f}, {0, 0}},
        {"far beyond: clamped into the grid", {5000, -800}, unset, {0, 1}, {0, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(SameCell(layout.CellAt(board, c.point), c.at)) << layout.CellAt(board, c.point).ToString();
        EXPECT_TRUE(SameCell(layout.NearestCell(board, c.point), c.nearest))
            << layout.NearestCell(board, c.point).ToString();
        const CellCoord continuous = layout.CellFromPoint(board, true, c.point.x, c.point.y);
        EXPECT_FLOAT_EQ(continuous.x, c.continuous.x);
        EXPECT_FLOAT_EQ(continuous.y, c.continuous.y);
        EXPECT_EQ(layout.CellFromPoint(board, false, c.point.x, c.point.y), c.whole);
    }

    // The one-cell layout: every point near the centre is its only cell.
    layout.SetRows(1);
    layout.SetCols(1);
    // The single cell now covers 208 to 558 on both axes, so (383, 383) is its centre and (100,
    // 100) lies outside.
    EXPECT_EQ(layout.CellAt(board, {383, 383}), CellCoord(0, 0));
    EXPECT_TRUE(layout.CellAt(board, {100, 100}).IsUnset());
    EXPECT_EQ(layout.NearestCell(board, {100, 100}), CellCoord(0, 0));

    // A grid without cells has no nearest cell.
    BoardLayout empty(0, 2, 350, 350);
    EXPECT_TRUE(empty.NearestCell(board, {383, 383}).IsUnset());
    EXPECT_TRUE(empty.CellAt(board, {383, 383}).IsUnset());
}

TEST_F(BoardLayoutTest, PlacedViewsKeepTheirCells) {
    PanelContainer& board = MakeBoard(766, 766);
    PanelContainer& placed = MakeView(board, "placed");
    PanelContainer& loose = MakeView(board, "loose");
    BoardLayout layout(2, 2, 350, 350);

    layout.Place(board, placed, CellCoord(1, 0));
    EXPECT_EQ(layout.CellOf(placed), CellCoord(1, 0));
    EXPECT_TRUE(layout.CellOf(loose).IsUnset());
    // The screen rectangle is measured down from the board's top edge.
    RectTransform* rt = placed.GetRectTransform();
    // The top edge is 383 below the board's top, so the bottom edge is 766 - 383 - 350 = 33 above
    // the board's bottom.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(33, 766 - 383 - 350));
    EXPECT_EQ(rt->sizeDelta(), Vector2(350, 350));
    EXPECT_EQ(layout.PlacedRect(board, placed), Rect(33, 383, 350, 350));
    EXPECT_EQ(layout.PlacedRect(board, loose), Rect(0, 0, 0, 0));

    // Laid out as children: the placed view takes its rectangle as pixel
    // rectangle, the loose one is left where it was.
    loose.GetRectTransform()->set_anchoredPosition({5, 6});
    board.AddChild(&placed);
    board.AddChild(&loose);
    layout.LayoutChildren(board);
    // LayoutChildren writes the rectangle's y unchanged, without the flip that Place makes: the
    // same cell gives 33 after Place and 383 here.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(33, 383));
    EXPECT_EQ(loose.GetRectTransform()->anchoredPosition(), Vector2(5, 6));

    // The mode changes the counts; the placed cell stays, its rectangle
    // follows the new grid.
    layout.SetRows(1);
    layout.SetCols(1);
    // The rectangle is worked out on each call from the stored cell. Cell (1, 0) now lies one row
    // below the single cell at 208, so its y is 208 + 350 = 558.
    EXPECT_EQ(layout.PlacedRect(board, placed), Rect(208, 558, 350, 350));

    layout.Forget(placed);
    EXPECT_TRUE(layout.CellOf(placed).IsUnset());
    EXPECT_EQ(layout.PlacedRect(board, placed), Rect(0, 0, 0, 0));
}

TEST_F(BoardLayoutTest, SizesAndCounts) {
    PanelContainer& board = MakeBoard(766, 766);
    BoardLayout layout(2, 2, 350, 350);
    // Two cells of 350 plus the margin of 8 on both sides: 700 + 16 = 716.
    EXPECT_EQ(layout.RequiredSize(board), Vector2(716, 716));
    EXPECT_EQ(layout.GetRows(), 2);
    EXPECT_EQ(layout.GetCols(), 2);
    EXPECT_FALSE(layout.IsSquare());
    const std::string text = layout.ToString();
    EXPECT_NE(text.find("BoardLayout"), std::string::npos) << text;
    EXPECT_NE(text.find("2 rows"), std::string::npos) << text;

    EXPECT_THROW(BoardLayout(0, 0, 350, 350), std::out_of_range);
    EXPECT_NO_THROW(BoardLayout(0, 2, 350, 350));
}

}  // namespace
}  // namespace game
