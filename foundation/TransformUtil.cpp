/*
 * Scales rectangles, splits a matrix into position, rotation and scale, and maps screen points
 * into a rectangle. ApplyMatrix hands one matrix to the three Matrix functions and writes their
 * results to a transform's local values. Nothing is kept between calls.
 */
#include "foundation/TransformUtil.h"

#include "engine/FloatConvert.h"

namespace game {

engine::Rect TransformUtil::ScaleRectAboutCenter(const engine::Rect& r, float sx, float sy) {
    engine::Vector2 c = r.center();
    // The corner's offset from the centre is scaled and nothing is cut until the end. Position and
    // size are cut separately, so the centre can shift: x 0, width 5 by 0.5 gives 1.25 and 2.5,
    // cut to 1 and 2.
    float x = c.x + (r.x - c.x) * sx;
    float y = c.y + (r.y - c.y) * sy;
    float w = r.width * sx;
    float h = r.height * sy;
    return engine::Rect(
        static_cast<float>(engine::TruncToInt(x)), static_cast<float>(engine::TruncToInt(y)),
        static_cast<float>(engine::TruncToInt(w)), static_cast<float>(engine::TruncToInt(h)));
}

engine::Vector3 TransformUtil::MatrixPosition(const engine::Matrix4x4& m) {
    return {m.m03, m.m13, m.m23};
}

engine::Quaternion TransformUtil::MatrixRotation(const engine::Matrix4x4& m) {
    return engine::Quaternion::LookRotation({m.m02, m.m12, m.m22}, {m.m01, m.m11, m.m21});
}

engine::Vector3 TransformUtil::MatrixScale(const engine::Matrix4x4& m) {
    return {m.GetColumn(0).magnitude(), m.GetColumn(1).magnitude(), m.GetColumn(2).magnitude()};
}

void TransformUtil::ApplyMatrix(const engine::Ref<engine::Transform>& t,
                                const engine::Matrix4x4& m) {
    t->set_localPosition(MatrixPosition(m));
    t->set_localRotation(MatrixRotation(m));
    t->set_localScale(MatrixScale(m));
}

engine::Vector2 TransformUtil::ScreenToRectLocal(const engine::Ref<engine::RectTransform>& rt,
                                                 bool flipY, engine::Vector2 p) {
    engine::Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Without a camera a world point's screen point is its x and y.
    engine::Vector2 bottomLeft(corners[0].x, corners[0].y);
    engine::Vector2 topRight(corners[2].x, corners[2].y);
    engine::Vector2 v = p - bottomLeft;
    engine::Vector2 d = topRight - bottomLeft;
    if (flipY)
        v.y = d.y - v.y;
    engine::Rect r = rt->rect();
    // Screen offset to rectangle units: 50 across a 200 wide screen span of a 100 wide rectangle
    // gives 25.
    return engine::Vector2::Scale(v, engine::Vector2(r.width / d.x, r.height / d.y));
}

}  // namespace game
