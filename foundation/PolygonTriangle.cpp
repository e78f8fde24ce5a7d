/*
 * Keeps the three corners of a triangle and works out their bounding rectangle once, at
 * construction, so Bounds only returns it; three equal corners give zero size.
 */
#include "foundation/PolygonTriangle.h"

#include "engine/Mathf.h"

namespace game {

using engine::Mathf;
using engine::Vector2;

PolygonTriangle::PolygonTriangle(Vector2 a, Vector2 b, Vector2 c) : a_(a), b_(b), c_(c) {
    float xMin = a.x;
    float yMin = a.y;
    float xMax = a.x;
    float yMax = a.y;
    for (Vector2 p : {b, c}) {
        xMin = Mathf::Min(xMin, p.x);
        yMin = Mathf::Min(yMin, p.y);
        xMax = Mathf::Max(xMax, p.x);
        yMax = Mathf::Max(yMax, p.y);
    }
    bounds_ = engine::Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

}  // namespace game
