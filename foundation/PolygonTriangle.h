// One triangle of a cut polygon: its three corners and their bounding
// rectangle.
#pragma once

#include "engine/Rect.h"
#include "engine/Vector2.h"

namespace game {

class PolygonTriangle {
public:
    PolygonTriangle(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c);

    engine::Vector2 A() const { return a_; }
    engine::Vector2 B() const { return b_; }
    engine::Vector2 C() const { return c_; }
    // Grown from the first corner to include the other two.
    const engine::Rect& Bounds() const { return bounds_; }

private:
    engine::Vector2 a_;
    engine::Vector2 b_;
    engine::Vector2 c_;
    engine::Rect bounds_;
};

}  // namespace game
