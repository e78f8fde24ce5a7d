/*
 * Works out the grid afresh from the panel's current size on each call: ContentRect takes off
 * padding and margin, GetGridRect centres the grid in what is left, and CellRect cuts one cell out
 * of it. Points are turned back into cells either by testing those rectangles or, in
 * CellFromPoint, by division. The only thing remembered per view is its cell, written by Place and
 * dropped by Forget. LayoutChildren therefore puts views in their right places after the panel's
 * size or the row and column counts have changed.
 */
#include "scene/BoardLayout.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/FloatConvert.h"
#include "engine/Mathf.h"
#include "presentation/PanelBehaviour.h"
#include "presentation/PanelContainer.h"

namespace game {

BoardLayout::BoardLayout(std::int32_t rows, std::int32_t cols, float cellWidth, float cellHeight)
    : rows_(rows), cols_(cols), cellWidth_(cellWidth), cellHeight_(cellHeight) {
    if (rows == 0 && cols == 0) {
        throw std::out_of_range("a board layout needs at least one row or one column");
    }
}

// A panel 500 wide with a padding of 10 on both sides gives x = 18 and a width of 500 - 20 - 16 =
// 464. Nothing is clamped, so a panel smaller than its insets gives a negative size.
engine::Rect BoardLayout::ContentRect(const PanelBehaviour& panel) {
    const IntInsets padding = PanelContainer::GetPadding();
    const int w = panel.GetWidth();
    const int h = panel.GetHeight();
    return engine::Rect(static_cast<float>(padding.left + Margin), static_cast<float>(padding.top + Margin),
                        static_cast<float>(w - padding.right - padding.left - 2 * Margin),
                        static_cast<float>(h - padding.bottom - padding.top - 2 * Margin));
}

engine::Rect BoardLayout::GetGridRect(const PanelBehaviour& panel) const {
    const engine::Rect r = ContentRect(panel);
    if (square_) {
        // The shorter side sets the square and the spare length is split evenly: a 300 by 200
        // content rectangle gives a 200 by 200 grid moved right by 50.
        if (r.width > r.height) {
            return engine::Rect(r.x + (r.width - r.height) * 0.5f, r.y, r.height, r.height);
        }
        return engine::Rect(r.x, r.y + (r.height - r.width) * 0.5f, r.width, r.width);
    }
    // The grid's size is cut to whole units, so two columns of 100.6 make 201. A grid larger than
    // the content gets a negative offset and sticks out equally on both sides: 400 in 300 starts
    // 50 before the content.
    const auto gw = static_cast<float>(engine::TruncToInt(static_cast<float>(cols_) * cellWidth_));
    const auto gh = static_cast<float>(engine::TruncToInt(static_cast<float>(rows_) * cellHeight_));
    return engine::Rect(r.x + (r.width - gw) * 0.5f, r.y + (r.height - gh) * 0.5f, gw, gh);
}

// The fraction is dropped, so the cells may not fill the grid: a width of 201 in two columns gives
// cells of 100 and leaves a strip of 1 at the right that belongs to no cell.
std::int32_t BoardLayout::CellWidthIn(const engine::Rect& grid) const {
    return engine::TruncToInt(grid.width / static_cast<float>(cols_));
}

std::int32_t BoardLayout::CellHeightIn(const engine::Rect& grid) const {
    return engine::TruncToInt(grid.height / static_cast<float>(rows_));
}

engine::Rect BoardLayout::CellRect(const PanelBehaviour& panel, CellCoord cell) const {
    const engine::Rect g = GetGridRect(panel);
    const auto cw = static_cast<float>(CellWidthIn(g));
    const auto ch = static_cast<float>(CellHeightIn(g));
    // The coordinate's y is the column and moves along x, its x is the row and moves along y. In a
    // grid at (10, 20) with cells of 100 by 100, cell (1, 0) lies at (10, 120). The floor makes
    // (1.7, 0.2) the same cell as (1, 0).
    return engine::Rect(g.x + cw * std::floor(cell.y), g.y + ch * std::floor(cell.x), cw, ch);
}

engine::Rect BoardLayout::CellRectOrEmpty(const PanelBehaviour& panel, CellCoord cell) const {
    // The test comes first because CellRect does not look for an unset coordinate and would
    // compute a rectangle from its components.
    return cell.IsUnset() ? engine::Rect(0.0f, 0.0f, 0.0f, 0.0f) : CellRect(panel, cell);
}

engine::Vector2 BoardLayout::GetCellOrigin(const PanelBehaviour& panel, CellCoord cell) const {
    return CellRect(panel, cell).position();
}

engine::Vector2 BoardLayout::CellOriginOrZero(const PanelBehaviour& panel, CellCoord cell) const {
    return cell.IsUnset() ? engine::Vector2(0.0f, 0.0f) : CellRectOrEmpty(panel, cell).position();
}

CellCoord BoardLayout::CellAt(const PanelBehaviour& panel, engine::Vector2 point) const {
    for (std::int32_t row = 0; row < rows_; ++row) {
        for (std::int32_t col = 0; col < cols_; ++col) {
            const CellCoord cell(static_cast<float>(row), static_cast<float>(col));
            // Goes through the same CellRect that places the views, so hit testing and placement
            // agree. A point in the strip left over by the whole-number cell size matches no cell.
            if (CellRect(panel, cell).Contains(point)) return cell;
        }
    }
    return CellCoord::Unset;
}

// Unlike CellAt, this also answers for points outside the grid or in the leftover strip, since
// only the distance to the centres counts.
CellCoord BoardLayout::NearestCell(const PanelBehaviour& panel, engine::Vector2 point) const {
    CellCoord best = CellCoord::Unset;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::int32_t row = 0; row < rows_; ++row) {
        for (std::int32_t col = 0; col < cols_; ++col) {
            const CellCoord cell(static_cast<float>(row), static_cast<float>(col));
            const float distance = engine::Vector2::Distance(CellRect(panel, cell).center(), point);
            // The strict comparison is what keeps the earlier cell when two centres are equally
            // far away.
            if (distance < bestDistance) {
                best = cell;
                bestDistance = distance;
            }
        }
    }
    return best;
}

CellCoord BoardLayout::CellFromPoint(const PanelBehaviour& panel, bool continuous, float x, float y) const {
    const engine::Rect g = GetGridRect(panel);
    const auto cw = static_cast<float>(CellWidthIn(g));
    const auto ch = static_cast<float>(CellHeightIn(g));
    // The offset is cut to whole units before the division: 75.7 into a grid with cells of 100
    // gives 75 / 100 = 0.75.
    float u = static_cast<float>(engine::TruncToInt(x - g.x)) / cw;
    float v = static_cast<float>(engine::TruncToInt(y - g.y)) / ch;
    // The upper limit is the last cell's index, not the grid's far edge. With two columns, 1.5 is
    // cut to 1, so a continuous result carries no fraction inside the last row or column.
    u = engine::Mathf::Clamp(u, 0.0f, static_cast<float>(cols_ - 1));
    v = engine::Mathf::Clamp(v, 0.0f, static_cast<float>(rows_ - 1));
    // The row goes first in a CellCoord, so v, taken from y, precedes u.
    if (!continuous) return CellCoord(std::floor(v), std::floor(u));
    return CellCoord(v, u);
}

void BoardLayout::Place(const PanelBehaviour& panel, PanelBehaviour& view, CellCoord cell) {
    // Placing a view again overwrites its earlier cell. The rectangle itself is not stored, so
    // PlacedRect follows later changes to the panel or the counts.
    placed_[view.GetInstanceID()] = cell;
    view.SetScreenRect(CellRect(panel, cell));
}

void BoardLayout::Forget(const PanelBehaviour& view) {
    // Forgetting a view that was never placed does nothing.
    placed_.erase(view.GetInstanceID());
}

CellCoord BoardLayout::CellOf(const PanelBehaviour& view) const {
    auto found = placed_.find(view.GetInstanceID());
    return found != placed_.end() ? found->second : CellCoord::Unset;
}

engine::Rect BoardLayout::PlacedRect(const PanelBehaviour& panel, const PanelBehaviour& view) const {
    return CellRectOrEmpty(panel, CellOf(view));
}

void BoardLayout::LayoutChildren(PanelContainer& container) const {
    for (int i = 0; i < container.ChildCount(); ++i) {
        PanelBehaviour* child = container.GetChild(i);
        if (child == nullptr) continue;
        const engine::Rect r = PlacedRect(container, *child);
        // A child that was never placed has an empty rectangle and is passed over, so it keeps the
        // position it has.
        if (r.width != 0.0f && r.height != 0.0f) {
            child->SetPixelRect(engine::TruncToInt(r.x), engine::TruncToInt(r.y), engine::TruncToInt(r.width),
                                engine::TruncToInt(r.height));
        }
    }
}

// With a grid 200 wide and a padding of 10 on both sides the width is 200 + 20 + 16 = 236. Outside
// square mode the grid's size comes from the cell size and the counts, so the result does not
// depend on the panel's present size; in square mode it does.
engine::Vector2 BoardLayout::RequiredSize(const PanelBehaviour& panel) const {
    const IntInsets padding = PanelContainer::GetPadding();
    const engine::Rect g = GetGridRect(panel);
    return engine::Vector2(
        static_cast<float>(engine::TruncToInt(g.width + static_cast<float>(padding.left + padding.right + 2 * Margin))),
        static_cast<float>(engine::TruncToInt(g.height + static_cast<float>(padding.top + padding.bottom + 2 * Margin))));
}

std::string BoardLayout::ToString() const {
    return "BoardLayout: " + std::to_string(rows_) + " rows, " + std::to_string(cols_) + " columns";
}

}  // namespace game
