// Which panel definitions occupy which board cell. Every cell holds a stack,
// the first entry on top: a panel nested into another lies below it in the
// same cell. Cells are named by CellCoord, the first component the row and
// the second the column, the floor of each the cell index; an unset
// coordinate names no cell.
//
// Two kinds of question: the cell-coordinate queries (TopAt, SecondAt,
// CountAt of a CellCoord) answer none or 0 for a cell outside the grid, the
// index operations (TopAt of two integers, CellAt, OccupantsAt) and Push
// raise instead, so nothing is ever read or written outside the grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CellCoord.h"

namespace game {

class NodeDefinition;

// One cell: its stack of occupants, index 0 on top. Occupants compare as
// content elements do (same type and id), like the lists the board keeps.
class BoardCell {
public:
    using Occupants = std::vector<NodeDefinition*>;

    bool IsEmpty() const { return occupants_.empty(); }
    int Count() const { return static_cast<int>(occupants_.size()); }
    // Null when empty.
    NodeDefinition* Top() const;
    // Null when fewer than two.
    NodeDefinition* Second() const;
    // Removes and returns the top occupant; null when empty.
    NodeDefinition* PopTop();
    void PushTop(NodeDefinition* item);
    // Removes the first occurrence; false when the item is not there.
    bool Remove(const NodeDefinition* item);
    bool Contains(const NodeDefinition* item) const;
    Occupants& GetOccupants() { return occupants_; }
    const Occupants& GetOccupants() const { return occupants_; }

private:
    Occupants occupants_;
};

class BoardCells {
public:
    // A grid of empty cells; a negative count raises std::invalid_argument.
    BoardCells(std::int32_t rows, std::int32_t cols);

    std::int32_t GetRows() const { return rows_; }
    std::int32_t GetCols() const { return cols_; }

    // 0 <= floor(x) < rows and 0 <= floor(y) < cols; an unset cell is out.
    bool InBounds(CellCoord cell) const;

    // The top occupant of that cell (null when empty); an index outside the
    // grid raises std::out_of_range.
    NodeDefinition* TopAt(std::int32_t row, std::int32_t col) const;
    // Null when the cell is outside the grid or empty.
    NodeDefinition* TopAt(CellCoord cell) const;
    NodeDefinition* SecondAt(CellCoord cell) const;
    // 0 outside the grid.
    int CountAt(CellCoord cell) const;
    // Outside the grid: std::out_of_range.
    BoardCell& CellAt(CellCoord cell);
    const BoardCell& CellAt(CellCoord cell) const;
    BoardCell::Occupants& OccupantsAt(CellCoord cell);

    // Pushes the item on top of the cell's stack. Outside the grid:
    // std::invalid_argument naming the cell, and the cells are unchanged.
    void Push(NodeDefinition* item, CellCoord cell);
    // Takes the item out of the cell FindCell gives and returns that cell;
    // unset when the item was in none.
    CellCoord Remove(const NodeDefinition* item);
    // The first cell in row-major order (row 0 column 0, row 0 column 1, ...)
    // whose stack holds the item; unset when none.
    CellCoord FindCell(const NodeDefinition* item) const;
    // The first empty, or first occupied, cell in row-major order; unset
    // when there is none.
    CellCoord FirstEmpty() const;
    CellCoord FirstOccupied() const;

private:
    const BoardCell* Find(CellCoord cell) const;
    const BoardCell& At(std::int32_t row, std::int32_t col) const;

    std::int32_t rows_;
    std::int32_t cols_;
    // Row-major: cell (r, c) at r * cols + c.
    std::vector<BoardCell> cells_;
};

}  // namespace game
