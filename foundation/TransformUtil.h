// Conversions between engine rectangles, matrices and transforms. Only
// ScaleRectAboutCenter has a caller today (the scene controller's screen
// rectangles); the matrix and screen helpers complete the set.
#pragma once

#include "engine/Matrix4x4.h"
#include "engine/Object.h"
#include "engine/Quaternion.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace game {

class TransformUtil {
public:
    TransformUtil() = delete;

    // r scaled by (sx, sy) about its centre, each result cut toward zero to a
    // whole number in single precision: (10, 10, 4, 4) by 0.5 gives
    // (11, 11, 2, 2).
    static engine::Rect ScaleRectAboutCenter(const engine::Rect& r, float sx, float sy);

    // The translation column.
    static engine::Vector3 MatrixPosition(const engine::Matrix4x4& m);
    // The rotation that looks along the third column with the second column
    // as up.
    static engine::Quaternion MatrixRotation(const engine::Matrix4x4& m);
    // The lengths of the first three columns, each taken with its w row.
    static engine::Vector3 MatrixScale(const engine::Matrix4x4& m);

    // Sets t's local position, rotation and scale, in this order, from m. An
    // absent transform raises engine::MissingReferenceError.
    static void ApplyMatrix(const engine::Ref<engine::Transform>& t, const engine::Matrix4x4& m);

    // A screen point p in rt's own rectangle units, measured from its
    // bottom-left corner (top-left with flipY). The corners are taken to the
    // screen with no camera, that is world x and y as they stand. An absent
    // rectangle raises engine::MissingReferenceError.
    static engine::Vector2 ScreenToRectLocal(const engine::Ref<engine::RectTransform>& rt,
                                             bool flipY, engine::Vector2 p);
};

}  // namespace game
