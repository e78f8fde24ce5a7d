/*
 * Keeps a dragged panel's position as offsets from the pointer, so that following the pointer is
 * one addition. Begin measures the offsets and the range the pointer may take, MoveTo clamps the
 * pointer to that range, and GetRect adds the two. Step counts separately and only during a drag.
 */
#include "scene/DragTracker.h"

#include <cmath>

#include "engine/FloatConvert.h"
#include "foundation/MathUtil.h"
#include "presentation/NodeView.h"
#include "scene/BoardLayout.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"

namespace game {

DragTracker::DragTracker(SceneController& owner, std::int32_t stepLimit)
    : m_controller(&owner), m_stepLimit(stepLimit) {}

engine::Rect DragTracker::NodeScreenRect(const SceneNode& node) { return node.GetViewRect(); }

void DragTracker::BringToFront(SceneNode& node) {
    if (NodeView* view = node.GetView()) view->BringToFront();
}

void DragTracker::Begin(SceneNode& node, float x, float y) {
    const BoardLayout& layout = m_controller->GetBoardLayout();
    const engine::Vector2 point{x, y};
    const CellCoord cell = layout.CellAt(*m_controller, point);
    // Leaves before any field is written, so a drag already running goes on.
    if (cell.IsUnset()) return;

    m_startCell = cell;
    m_pressPoint = m_pointer = point;

    const engine::Rect v = NodeScreenRect(node);
    const engine::Vector2 s = m_controller->GetCellSize();
    if (std::isfinite(cell.x) && std::isfinite(cell.y)) {
        // The position of the cell's rectangle, not its centre.
        const engine::Vector2 p = layout.GetCellOrigin(*m_controller, cell);
        m_cellOffset = {p.x - x, p.y - y, s.x, s.y};
        m_viewOffset = {m_cellOffset.x + v.x, m_cellOffset.y + v.y, v.width, v.height};
    }

    // A pointer inside these bounds keeps the dragged view wholly inside the
    // grid.
    const engine::Rect g = layout.GetGridRect(*m_controller);
    // With a grid from 0 to 500, a view 100 wide and a press 10 from its left edge, the pointer
    // may go from 10 to 410; at 410 the view covers 400 to 500.
    m_pointerBounds = {g.x - m_viewOffset.x, g.y - m_viewOffset.y, g.width - m_viewOffset.width,
                       g.height - m_viewOffset.height};
    m_steps = 0.0f;
    m_dragging = true;
    BringToFront(node);
}

void DragTracker::MoveTo(SceneNode& node, float dx, float dy) {
    if (!m_dragging) return;
    // Measured from the press point and not from the last position, so clamping does not add up
    // and the view follows again once the pointer returns.
    const engine::Vector2 q{m_pressPoint.x + dx, m_pressPoint.y + dy};
    m_pointer = {MathUtil::Clamp(q.x, m_pointerBounds.x, m_pointerBounds.x + m_pointerBounds.width),
                 MathUtil::Clamp(q.y, m_pointerBounds.y, m_pointerBounds.y + m_pointerBounds.height)};
    BringToFront(node);
}

void DragTracker::End() {
    if (!m_dragging) return;
    m_startCell = CellCoord::Unset;
    m_pressPoint = m_pointer = engine::Vector2{0.0f, 0.0f};
    m_cellOffset = engine::Rect{};
    m_dragging = false;
}

engine::Rect DragTracker::GetRect() const {
    if (!m_dragging) return engine::Rect{};
    const auto whole = [](float v) { return static_cast<float>(engine::TruncToInt(v)); };
    // For a cell at x = 100 pressed at 110 the offset is -10, so a pointer at 130 puts the
    // rectangle at 120.
    return {whole(m_cellOffset.x + m_pointer.x), whole(m_cellOffset.y + m_pointer.y), whole(m_cellOffset.width),
            whole(m_cellOffset.height)};
}

void DragTracker::Step() {
    if (CanStep()) m_steps += 1.0f;
}

// The count runs from 0 up to the limit, so a limit of 6 allows six steps per drag.
bool DragTracker::CanStep() const { return m_dragging && m_steps < static_cast<float>(m_stepLimit); }

}  // namespace game
