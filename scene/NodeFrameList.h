// The lift of one panel: how far it is raised while it moves (0 resting up
// to the frame count, fully lifted), and the frame sprites drawn for each
// step of the lift. The scene controller sets the value every tick from the
// panel's view transition or drag; a new view transition starts from it.
#pragma once

#include <memory>
#include <vector>

#include "drawing/SpriteHandle.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"

namespace game {

class SceneNode;

class NodeFrameList {
public:
    // With createAll every frame slot gets its (empty) sprite handle now.
    NodeFrameList(SceneNode& node, int count, bool createAll);

    // The frame of a lift step, clamped into 1..count; an empty slot gets an
    // empty handle first.
    SpriteHandle& GetFrame(int index);
    // Keeps the value within 0..count; returns what it kept.
    float SetValue(float value);
    float GetValue() const { return value_; }
    int GetCount() const { return count_; }
    // The rectangle of the current frame (the value rounded up) at (x, y).
    engine::Rect GetFrameRect(int x, int y);
    // Frame 0 is no rectangle (four NaN). Otherwise the frame sprite's size,
    // scaled by the panel's view size against the default size when both
    // differ, at (x + f, y + f).
    engine::Rect GetFrameRectAt(int frame, int x, int y);

private:
    SceneNode& node_;
    engine::Vector2 defaultSize_;
    int count_;
    float value_ = 0.0f;
    std::vector<std::unique_ptr<SpriteHandle>> frames_;
};

}  // namespace game
