/*
 * Builds a matrix that carries flat content from one view's screen rectangle to another's. A
 * square about one world point is projected through both views, and MapRect turns the two
 * rectangles into a scale and a translation. The remaining methods edit the finished matrix in
 * place, so they belong after the mapping, which overwrites every element.
 */
#include "foundation/Transform2D.h"

#include "engine/Quaternion.h"

#include <cmath>
#include <numbers>

namespace game {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

Transform2D::Transform2D() {
    Reset(false);
}

Transform2D::Transform2D(const ViewMatrix& fromView, const ViewMatrix& toView,
                         const RectD& fromViewport, const RectD& toViewport, Vector2 pixelSize,
                         Vector3 point)
    : Transform2D() {
    MapBetweenViews(fromView, toView, fromViewport, toViewport, pixelSize, point);
}

void Transform2D::Reset(bool identity) {
    matrix = identity ? Matrix4x4::identity() : TransformMatrix::Invalid().matrix;
}

void Transform2D::MapBetweenViews(const ViewMatrix& fromView, const ViewMatrix& toView,
                                  const RectD& fromViewport, const RectD& toViewport,
                                  Vector2 pixelSize, Vector3 point) {
    const RectD from = ProjectSquare(fromView, fromViewport, pixelSize, point, 1.0f);
    const RectD to = ProjectSquare(toView, toViewport, pixelSize, point, 1.0f);
    MapRect(from, to);
}

RectD Transform2D::ProjectSquare(const ViewMatrix& view, const RectD& viewport, Vector2 pixelSize,
                                 Vector3 point, float halfSize) {
    if (std::isnan(point.x)) {
        return RectD::Empty;
    }
    // The corners are offset in view space, after the conversion, so the square faces the view and
    // both corners share one depth.
    const Vector3 c = view.InverseTransformPoint(point);
    const Vector3 cornerA(c.x - halfSize, c.y + halfSize, c.z);
    const Vector3 cornerB(c.x + halfSize, c.y - halfSize, c.z);
    const Vector3 a = ViewMatrix::ProjectToScreen(cornerA, viewport, pixelSize);
    const Vector3 b = ViewMatrix::ProjectToScreen(cornerB, viewport, pixelSize);
    // The size is the signed difference from corner A to corner B, so the rectangle starts at A's
    // projection.
    return RectD(a.x, a.y, b.x - a.x, b.y - a.y);
}

void Transform2D::MapRect(const RectD& from, const RectD& to) {
    // From x 10, width 100 to x 30, width 200: s is 2 and the x translation 30 - 2 * 10 = 10,
    // which takes 10 to 30. A zero from.width makes the scale non-finite, and IsValid then answers
    // false.
    const double s = to.width / from.width;
    const Vector3 translation(static_cast<float>(to.x - s * from.x),
                              static_cast<float>(to.y - s * from.y), 0.0f);
    const float scale = static_cast<float>(s);
    matrix = Matrix4x4::TRS(translation, Quaternion::identity(), Vector3(scale, scale, 1.0f));
}

void Transform2D::SetTranslation(double x, double y) {
    // Element (0, 0) is untouched, so moving an invalid placement leaves it invalid.
    matrix.m03 = static_cast<float>(x);
    matrix.m13 = static_cast<float>(y);
}

void Transform2D::Translate(float dx, float dy) {
    matrix.m03 += dx;
    matrix.m13 += dy;
}

void Transform2D::Rotate(double radians) {
    const float degrees = static_cast<float>(radians * 180.0 / std::numbers::pi);
    // Multiplying on the right turns the content about its own origin before the existing
    // placement applies; the translation column stays as it was.
    matrix = matrix * Matrix4x4::TRS(Vector3::zero(), Quaternion::Euler(0.0f, 0.0f, degrees),
                                     Vector3::one());
}

void Transform2D::Scale(float sx, float sy) {
    matrix = matrix * Matrix4x4::TRS(Vector3::zero(), Quaternion::identity(), Vector3(sx, sy, 1.0f));
}

}  // namespace game
