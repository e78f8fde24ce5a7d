// Conversions between the world points of UI rectangles and the screen, for
// a canvas drawn by a camera or (without one) an overlay canvas, whose world
// units are screen pixels.
#pragma once

#include "engine/Camera.h"
#include "engine/RectTransform.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace engine {

class RectTransformUtility {
public:
    // The screen pixel at which the camera shows the world point; without a
    // camera the point's own x and y.
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);

    // Where the line through a screen point meets the plane of the rectangle,
    // as a point in the rectangle's local space. With a camera the line is
    // the camera's ray through the pixel and must meet the plane in front of
    // the camera; without one it runs along z through (x, y). False when it
    // does not meet the plane (local is then left alone).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& local);
    // The same meeting point in world space.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3& world);
    // Whether the screen point falls inside the rectangle (half-open, as
    // Rect::Contains).
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* camera);
};

}  // namespace engine
