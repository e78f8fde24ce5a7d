// Conversions between the world points of UI rectangles and the screen, for
// a canvas drawn by a camera or (without one) an overlay canvas, whose world
// units are screen pixels.
#pragma once

#include "engine/Camera.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace engine {

class RectTransformUtility {
public:
    // The screen pixel at which the camera shows the world point; without a
    // camera the point's own x and y.
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
};

}  // namespace engine
