/*
 * Keeps the board's stacks in one row-major array and turns a row and column into the cell that
 * holds them. Coordinate queries pass through Find, which answers null outside the grid, while
 * CellAt raises an exception; both end in At, which does the index arithmetic. Changes start at
 * Push and Remove and reach a cell's stack through CellAt. The occupants are plain pointers that
 * are stored and handed back but not deleted here.
 */
#include "scene/BoardCells.h"

#include <algorithm>
#include <stdexcept>

#include "content/ContentElement.h"
#include "content/NodeDefinition.h"

namespace game {

namespace {

// Remove and Contains share this test, so an item that FindCell locates through Contains is also
// one that Remove can take out. A different pointer to an equal element counts as a match.
bool SameOccupant(const NodeDefinition* a, const NodeDefinition* b) {
    return ElementEqual{}(a, b);
}

std::string IndexText(std::int32_t row, std::int32_t col) {
    return "(" + std::to_string(row) + ", " + std::to_string(col) + ")";
}

}  // namespace

NodeDefinition* BoardCell::Top() const {
    return occupants_.empty() ? nullptr : occupants_.front();
}

NodeDefinition* BoardCell::Second() const {
    return occupants_.size() < 2 ? nullptr : occupants_[1];
}

NodeDefinition* BoardCell::PopTop() {
    if (occupants_.empty()) return nullptr;
    NodeDefinition* top = occupants_.front();
    // Erasing the front moves the rest up one place, so the former Second becomes the new Top.
    occupants_.erase(occupants_.begin());
    return top;
}

// There is no check for duplicates: an item pushed twice takes two entries, and one Remove takes
// out just the upper one.
void BoardCell::PushTop(NodeDefinition* item) {
    occupants_.insert(occupants_.begin(), item);
}

bool BoardCell::Remove(const NodeDefinition* item) {
    auto it = std::find_if(occupants_.begin(), occupants_.end(),
                           [item](const NodeDefinition* o) { return SameOccupant(o, item); });
    if (it == occupants_.end()) return false;
    occupants_.erase(it);
    return true;
}

bool BoardCell::Contains(const NodeDefinition* item) const {
    return std::any_of(occupants_.begin(), occupants_.end(),
                       [item](const NodeDefinition* o) { return SameOccupant(o, item); });
}

BoardCells::BoardCells(std::int32_t rows, std::int32_t cols) : rows_(rows), cols_(cols) {
    // This must come before the resize, because a negative count cast to size_t would become a
    // huge number. Zero is accepted and gives a grid without cells, in which each coordinate is
    // out of bounds and each search ends unset.
    if (rows < 0 || cols < 0) {
        throw std::invalid_argument("a board cannot have a negative number of rows or columns: " +
                                    IndexText(rows, cols));
    }
    // Both counts are widened before the multiplication, so the product is not formed in 32 bits.
    cells_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
}

bool BoardCells::InBounds(CellCoord cell) const {
    if (cell.IsUnset()) return false;
    const std::int32_t row = cell.CellX();
    const std::int32_t col = cell.CellY();
    return row >= 0 && row < rows_ && col >= 0 && col < cols_;
}

const BoardCell& BoardCells::At(std::int32_t row, std::int32_t col) const {
    // Both indices need their own test. With 3 columns, (0, 3) would otherwise compute index 3,
    // which is inside the array but belongs to cell (1, 0).
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) {
        throw std::out_of_range("board cell " + IndexText(row, col) + " is outside the " +
                                std::to_string(rows_) + " by " + std::to_string(cols_) + " grid");
    }
    // With 3 columns, cell (1, 2) is entry 1 * 3 + 2 = 5.
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
                  static_cast<std::size_t>(col)];
}

const BoardCell* BoardCells::Find(CellCoord cell) const {
    // Testing the bounds first means At does not throw here, so the queries built on Find can
    // answer null or 0.
    return InBounds(cell) ? &At(cell.CellX(), cell.CellY()) : nullptr;
}

NodeDefinition* BoardCells::TopAt(std::int32_t row, std::int32_t col) const {
    return At(row, col).Top();
}

NodeDefinition* BoardCells::TopAt(CellCoord cell) const {
    const BoardCell* c = Find(cell);
    return c != nullptr ? c->Top() : nullptr;
}

NodeDefinition* BoardCells::SecondAt(CellCoord cell) const {
    const BoardCell* c = Find(cell);
    return c != nullptr ? c->Second() : nullptr;
}

int BoardCells::CountAt(CellCoord cell) const {
    const BoardCell* c = Find(cell);
    return c != nullptr ? c->Count() : 0;
}

const BoardCell& BoardCells::CellAt(CellCoord cell) const {
    if (!InBounds(cell)) {
        throw std::out_of_range("board cell " + cell.ToString() + " is outside the " +
                                std::to_string(rows_) + " by " + std::to_string(cols_) + " grid");
    }
    return At(cell.CellX(), cell.CellY());
}

BoardCell& BoardCells::CellAt(CellCoord cell) {
    // Reuses the const overload's bounds check and message. Casting const away is allowed because
    // this overload runs only on a non-const grid.
    return const_cast<BoardCell&>(static_cast<const BoardCells&>(*this).CellAt(cell));
}

BoardCell::Occupants& BoardCells::OccupantsAt(CellCoord cell) {
    // The reference is to the cell's own vector, so a caller that edits it changes the board
    // directly.
    return CellAt(cell).GetOccupants();
}

void BoardCells::Push(NodeDefinition* item, CellCoord cell) {
    // Checked ahead of CellAt so that the caller gets std::invalid_argument; CellAt would raise
    // std::out_of_range for the same cell.
    if (!InBounds(cell)) {
        throw std::invalid_argument("cannot put a panel outside the board, at cell " + cell.Format());
    }
    CellAt(cell).PushTop(item);
}

CellCoord BoardCells::Remove(const NodeDefinition* item) {
    const CellCoord cell = FindCell(item);
    // One entry is removed from one cell; an equal item further down that stack or in a later cell
    // stays.
    if (cell.IsSet()) CellAt(cell).Remove(item);
    return cell;
}

CellCoord BoardCells::FindCell(const NodeDefinition* item) const {
    for (std::int32_t row = 0; row < rows_; ++row) {
        for (std::int32_t col = 0; col < cols_; ++col) {
            if (At(row, col).Contains(item)) {
                return CellCoord(static_cast<float>(row), static_cast<float>(col));
            }
        }
    }
    return CellCoord::Unset;
}

CellCoord BoardCells::FirstEmpty() const {
    for (std::int32_t row = 0; row < rows_; ++row) {
        for (std::int32_t col = 0; col < cols_; ++col) {
            if (At(row, col).IsEmpty()) return CellCoord(static_cast<float>(row), static_cast<float>(col));
        }
    }
    return CellCoord::Unset;
}

CellCoord BoardCells::FirstOccupied() const {
    for (std::int32_t row = 0; row < rows_; ++row) {
        for (std::int32_t col = 0; col < cols_; ++col) {
            if (!At(row, col).IsEmpty()) return CellCoord(static_cast<float>(row), static_cast<float>(col));
        }
    }
    return CellCoord::Unset;
}

}  // namespace game
