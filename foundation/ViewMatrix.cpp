/*
 * Places a view in the world and carries points from world space to pixels. A world point goes
 * through the inverse matrix into view space, then Project divides by depth, then ToViewport maps
 * the result to pixels. The instance methods read the matrix through MatrixOrIdentity, so an unset
 * view works without a special case. Set is the step that rejects singular matrices; the
 * constructors do not check.
 */
#include "foundation/ViewMatrix.h"

#include "engine/Mathf.h"
#include "foundation/MathUtil.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace game {

using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;

ViewMatrix::ViewMatrix(bool identity) {
    transform.Reset(identity);
}

ViewMatrix ViewMatrix::Invalid() {
    return ViewMatrix(false);
}

ViewMatrix ViewMatrix::Identity() {
    return ViewMatrix(true);
}

void ViewMatrix::Set(const Matrix4x4& m) {
    transform.CopyFrom(m);
    // An invalid matrix skips the determinant test, so it can be stored without an exception. The
    // comparison is exact: a tiny but non-zero determinant passes.
    if (transform.IsValid() && transform.Determinant() == 0.0) {
        throw std::invalid_argument("A view matrix must be invertible, but this one is singular:\n" +
                                    m.ToString());
    }
}

Matrix4x4 ViewMatrix::MatrixOrIdentity() const {
    return IsValid() ? transform.matrix : Matrix4x4::identity();
}

Vector3 ViewMatrix::Position() const {
    return MatrixOrIdentity().MultiplyPoint(Vector3::zero());
}

Vector3 ViewMatrix::Forward() const {
    return MatrixOrIdentity().MultiplyPoint(ForwardAxis).normalized();
}

double ViewMatrix::MaxScale() const {
    return TransformMatrix(MatrixOrIdentity()).MaxScale();
}

Vector3 ViewMatrix::TransformPoint(float x, float y, float z) const {
    return MatrixOrIdentity().MultiplyPoint(Vector3(x, y, z));
}

Matrix4x4 ViewMatrix::InverseMatrix() const {
    TransformMatrix inverse;
    // Computed afresh on each call; for many points, fetch the matrix once and multiply by it.
    inverse.SetInverse(MatrixOrIdentity());
    return inverse.matrix;
}

Vector3 ViewMatrix::InverseTransformPoint(float x, float y, float z) const {
    return InverseMatrix().MultiplyPoint(Vector3(x, y, z));
}

Vector3 ViewMatrix::Project(float x, float y, float z) {
    // Zero of either sign counts as not in front, which also keeps the division below from meeting
    // a zero depth.
    if (z >= -0.0f) {
        constexpr float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, nan};
    }
    // The tangent of pi/4 is about 1, so s is close to 1 / |z|: (1, 2, -4) gives about (0.25, 0.5,
    // 4).
    const float s = (1.0f / engine::Mathf::Tan(static_cast<float>(FieldOfView()))) / std::fabs(z);
    return {x * s, y * s, -z};
}

Vector3 ViewMatrix::ToViewport(Vector3 projected, const RectD& viewport, Vector2 pixelSize) {
    const double u = MathUtil::InverseLerp(static_cast<double>(projected.x), viewport.x,
                                           viewport.x + viewport.width);
    // The sign of y turns here, before the viewport is applied, so the viewport's own y runs
    // downwards too. With viewport (-1, -1, 2, 2) and 800 by 600 pixels, projected (0.5, 0.5)
    // gives u 0.75 and v 0.25, that is pixel (600, 150).
    const double v = MathUtil::InverseLerp(-static_cast<double>(projected.y), viewport.y,
                                           viewport.y + viewport.height);
    return {static_cast<float>(u * pixelSize.x), static_cast<float>(v * pixelSize.y), projected.z};
}

Vector3 ViewMatrix::ProjectToScreen(Vector3 point, const RectD& viewport, Vector2 pixelSize) {
    return ToViewport(Project(point), viewport, pixelSize);
}

Vector3 ViewMatrix::WorldToProjected(float x, float y, float z) const {
    return Project(InverseTransformPoint(x, y, z));
}

Vector3 ViewMatrix::WorldToScreen(float x, float y, float z, const RectD& viewport,
                                  Vector2 pixelSize) const {
    return ToViewport(WorldToProjected(x, y, z), viewport, pixelSize);
}

RectD ViewMatrix::ProjectedBounds(std::span<const Vector3> points) {
    // a < b ? a : b and a > b ? a : b: a point behind the view (NaN) makes a
    // bound NaN until the next point replaces it.
    auto min = [](float a, float b) { return a < b ? a : b; };
    auto max = [](float a, float b) { return a > b ? a : b; };
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Starting inside out lets the first point replace all four bounds. Without points the width
    // stays -inf - inf = -inf.
    float minX = inf;
    float minY = inf;
    float maxX = -inf;
    float maxY = -inf;
    for (const Vector3& point : points) {
        const Vector3 q = Project(point);
        minX = min(minX, q.x);
        maxX = max(maxX, q.x);
        minY = min(minY, -q.y);
        maxY = max(maxY, -q.y);
    }
    return RectD(minX, minY, maxX - minX, maxY - minY);
}

ViewMatrix ViewMatrix::Translated(bool local, float x, float y, float z) const {
    const Matrix4x4 m = MatrixOrIdentity();
    const Matrix4x4 t = Matrix4x4::Translate(Vector3(x, y, z));
    ViewMatrix result;
    // The right-hand factor acts on a point first. An invalid view counts as the identity, so both
    // orders then give the plain translation.
    result.Set(local ? m * t : t * m);
    return result;
}

}  // namespace game
