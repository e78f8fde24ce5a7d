// The placement of flat content: a 4x4 single-precision matrix that maps one
// screen rectangle onto another with a uniform scale, so that content seen
// through one view lines up with the same content seen through another. A
// non-finite element (0, 0) marks a placement that could not be made.
#pragma once

#include "engine/Matrix4x4.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "foundation/RectD.h"
#include "foundation/ViewMatrix.h"

#include <cmath>

namespace game {

struct Transform2D {
    engine::Matrix4x4 matrix;

    // All NaN: no placement.
    Transform2D();
    // MapBetweenViews from the invalid matrix.
    Transform2D(const ViewMatrix& fromView, const ViewMatrix& toView, const RectD& fromViewport,
                const RectD& toViewport, engine::Vector2 pixelSize, engine::Vector3 point);

    // The identity, or all NaN.
    void Reset(bool identity);
    bool IsValid() const { return std::isfinite(matrix.m00); }
    engine::Matrix4x4 Matrix() const { return matrix; }

    // Maps the screen square of half size 1 about point, as the first view
    // sees it in its viewport, onto the same square seen by the second.
    void MapBetweenViews(const ViewMatrix& fromView, const ViewMatrix& toView,
                         const RectD& fromViewport, const RectD& toViewport,
                         engine::Vector2 pixelSize, engine::Vector3 point);
    // The screen rectangle of the view-space square of halfSize about the
    // world point; Empty when point.x is NaN.
    static RectD ProjectSquare(const ViewMatrix& view, const RectD& viewport,
                               engine::Vector2 pixelSize, engine::Vector3 point, float halfSize);
    // Scales uniformly by to.width / from.width (heights play no part) and
    // moves from's corner onto to's.
    void MapRect(const RectD& from, const RectD& to);

    // Sets elements (0, 3) and (1, 3), narrowed to single precision.
    void SetTranslation(double x, double y);
    // Adds to elements (0, 3) and (1, 3).
    void Translate(float dx, float dy);
    // matrix = matrix * rotation about z (a positive angle turns +x toward +y).
    void Rotate(double radians);
    // matrix = matrix * Scale(sx, sy, 1).
    void Scale(float sx, float sy);
    // matrix = matrix * m.
    void Multiply(const engine::Matrix4x4& m) { matrix = matrix * m; }
};

}  // namespace game
