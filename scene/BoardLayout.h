// The geometry of the board's grid inside the panel that holds it (the scene
// controller): a cell's screen rectangle, the cell under a point, and the
// placing of panel views on their cells. Rectangles are measured from the
// panel's top-left corner, y downward. The column index moves along x, the
// row index along y; a cell outside the grid still gets a rectangle (the
// grid extended).
//
// The scene modes change the row and column counts (one cell in the prologue
// and the close-up, two by two on the board).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "foundation/CellCoord.h"

namespace game {

class PanelBehaviour;
class PanelContainer;

class BoardLayout {
public:
    // Refuses a grid of 0 rows and 0 columns with std::out_of_range; a grid
    // with only one count 0 is accepted (its cells have no usable size).
    BoardLayout(std::int32_t rows, std::int32_t cols, float cellWidth, float cellHeight);

    std::int32_t GetRows() const { return rows_; }
    void SetRows(std::int32_t rows) { rows_ = rows; }
    std::int32_t GetCols() const { return cols_; }
    void SetCols(std::int32_t cols) { cols_ = cols; }
    // Square mode fits the largest centred square into the content
    // rectangle instead of sizing the grid from the cell size.
    bool IsSquare() const { return square_; }
    void SetSquare(bool square) { square_ = square; }
    float GetCellWidth() const { return cellWidth_; }
    float GetCellHeight() const { return cellHeight_; }

    // The panel's rectangle inside the container padding and a margin of 8.
    static engine::Rect ContentRect(const PanelBehaviour& panel);
    // The grid's rectangle, centred in the content rectangle (and allowed to
    // overflow it).
    engine::Rect GetGridRect(const PanelBehaviour& panel) const;
    engine::Rect CellRect(const PanelBehaviour& panel, CellCoord cell) const;
    // (0, 0, 0, 0) for an unset cell.
    engine::Rect CellRectOrEmpty(const PanelBehaviour& panel, CellCoord cell) const;
    engine::Vector2 GetCellOrigin(const PanelBehaviour& panel, CellCoord cell) const;
    // (0, 0) for an unset cell.
    engine::Vector2 CellOriginOrZero(const PanelBehaviour& panel, CellCoord cell) const;
    // The first cell, in row-major order, whose rectangle contains the point
    // (minimum edges inside, maximum edges outside); unset when none.
    CellCoord CellAt(const PanelBehaviour& panel, engine::Vector2 point) const;
    // The cell whose centre is nearest to the point, ties to the earlier cell
    // in row-major order; unset for a grid without cells.
    CellCoord NearestCell(const PanelBehaviour& panel, engine::Vector2 point) const;
    // The cell coordinate under a point, clamped into the grid; with
    // continuous false, the whole cell.
    CellCoord CellFromPoint(const PanelBehaviour& panel, bool continuous, float x, float y) const;

    // Remembers the view's cell and puts the view on the cell's rectangle.
    void Place(const PanelBehaviour& panel, PanelBehaviour& view, CellCoord cell);
    void Forget(const PanelBehaviour& view);
    // The cell the view was last put on; unset when none.
    CellCoord CellOf(const PanelBehaviour& view) const;
    // The rectangle of CellOf(view); (0, 0, 0, 0) when unset.
    engine::Rect PlacedRect(const PanelBehaviour& panel, const PanelBehaviour& view) const;
    // Every child panel of the container with a placed rectangle of
    // non-zero size gets that rectangle as its pixel rectangle.
    void LayoutChildren(PanelContainer& container) const;
    // The panel size that holds the grid with the padding and the margin.
    engine::Vector2 RequiredSize(const PanelBehaviour& panel) const;

    std::string ToString() const;

    // The margin around the content rectangle.
    static constexpr int Margin = 8;

private:
    // The whole-number cell size of a grid rectangle.
    std::int32_t CellWidthIn(const engine::Rect& grid) const;
    std::int32_t CellHeightIn(const engine::Rect& grid) const;

    std::int32_t rows_;
    std::int32_t cols_;
    float cellWidth_;
    float cellHeight_;
    // By the view's instance id, so that a view destroyed without being
    // forgotten can never be mistaken for a new one.
    std::unordered_map<int, CellCoord> placed_;
    bool square_ = false;
};

}  // namespace game
