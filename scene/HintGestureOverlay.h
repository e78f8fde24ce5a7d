// The looping drag hint of board mode: a small board whose upper-left piece
// slides to the upper-right cell, drawn into the board graphic's mesh over
// the rectangle of cell (1, 1). The scene controller places it, starts it
// (looping, 8000 ms) on every animated entry into the board mode and stops
// it on every mode change and drop.
//
// Still to come with the hint's drawing: its phases, their alpha, the
// marker's path and the quads it adds to the board graphic's mesh. Until
// then it is the tween with its rectangle, and stopping it applies progress
// 0, as it will.
#pragma once

#include "engine/Rect.h"
#include "foundation/Tween.h"

namespace game {

class HintGestureOverlay : public Tween {
public:
    void SetRect(engine::Rect rect) { rect_ = rect; }
    engine::Rect GetRect() const { return rect_; }

    // Progress 0 first, so the hint vanishes, then the tween's own stop.
    void Stop() override;

private:
    engine::Rect rect_;
};

}  // namespace game
