// The state of one panel being dragged across the board: the cell the drag
// started in, the press point, the pointer kept where the dragged view stays
// inside the grid, the rectangle the panel is drawn at, and a step counter
// that lifts the panel frame by frame (up to the step limit). Coordinates are
// the board's: the scene controller's panel units, y downward.
//
// The scene controller makes one at initialisation (step limit 6) and calls
// it from its gesture handling and from its ticker's notifications.
#pragma once

#include <cstdint>

#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "foundation/CellCoord.h"

namespace game {

class SceneController;
class SceneNode;

class DragTracker {
public:
    DragTracker(SceneController& owner, std::int32_t stepLimit);

    // Starts a drag at the press point; a point in no cell changes nothing.
    // Begin while dragging restarts the drag from the new point.
    void Begin(SceneNode& node, float x, float y);
    // Follows the pointer, given as its displacement from the press point;
    // nothing when not dragging.
    void MoveTo(SceneNode& node, float dx, float dy);
    // Nothing when not dragging. The bounds, the view offset and the step
    // count keep their values.
    void End();

    bool IsDragging() const { return m_dragging; }
    CellCoord GetStartCell() const { return m_startCell; }
    float GetSteps() const { return m_steps; }
    // The start cell's rectangle moved by the kept pointer displacement, in
    // whole numbers; (0, 0, 0, 0) when not dragging.
    engine::Rect GetRect() const;
    // One step more while dragging and below the limit.
    void Step();
    bool CanStep() const;

    // The node's view rectangle at the origin.
    static engine::Rect NodeScreenRect(const SceneNode& node);

    engine::Vector2 GetPointer() const { return m_pointer; }
    engine::Rect GetPointerBounds() const { return m_pointerBounds; }

private:
    static void BringToFront(SceneNode& node);

    SceneController* m_controller;
    std::int32_t m_stepLimit;
    bool m_dragging = false;
    CellCoord m_startCell = CellCoord::Unset;
    engine::Vector2 m_pressPoint;
    engine::Vector2 m_pointer;
    engine::Rect m_pointerBounds;
    engine::Rect m_cellOffset;
    engine::Rect m_viewOffset;
    float m_steps = 0.0f;
};

}  // namespace game
