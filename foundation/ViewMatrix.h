// The placement of a view (a camera), mapping view space to world space, and
// the fixed perspective through which a view sees: field of view pi/4,
// looking along -z. An invalid (unset) view acts as the identity.
#pragma once

#include "engine/Matrix4x4.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "foundation/RectD.h"
#include "foundation/TransformMatrix.h"

#include <span>
#include <string>

namespace game {

struct ViewMatrix {
    TransformMatrix transform;

    static constexpr engine::Vector3 ForwardAxis{0.0f, 0.0f, -1.0f};
    static constexpr engine::Vector3 UpAxis{0.0f, 1.0f, 0.0f};

    // The invalid view.
    ViewMatrix() = default;
    // The identity, or the invalid view.
    explicit ViewMatrix(bool identity);
    explicit ViewMatrix(const TransformMatrix& m) : transform(m) {}

    static ViewMatrix Invalid();
    static ViewMatrix Identity();
    // pi/4 in single precision, widened.
    static constexpr double FieldOfView() { return static_cast<double>(0.7853982f); }

    // Stores m, then raises std::invalid_argument when m is valid but
    // singular (the singular matrix stays stored): a view must be invertible
    // to project world points.
    void Set(const engine::Matrix4x4& m);

    bool IsInvalid() const { return transform.IsInvalid(); }
    bool IsValid() const { return transform.IsValid(); }
    // Every operation below works on this.
    engine::Matrix4x4 MatrixOrIdentity() const;

    // The view's position in world space.
    engine::Vector3 Position() const;
    // ForwardAxis transformed as a point (translation included), normalised.
    engine::Vector3 Forward() const;
    double MaxScale() const;

    // View space to world space.
    engine::Vector3 TransformPoint(float x, float y, float z) const;
    engine::Vector3 TransformPoint(engine::Vector3 p) const { return TransformPoint(p.x, p.y, p.z); }
    // All NaN when the matrix is singular.
    engine::Matrix4x4 InverseMatrix() const;
    // World space to view space.
    engine::Vector3 InverseTransformPoint(float x, float y, float z) const;
    engine::Vector3 InverseTransformPoint(engine::Vector3 p) const {
        return InverseTransformPoint(p.x, p.y, p.z);
    }

    // A view-space point in units of the view's half-height at its depth,
    // with the depth as a positive distance; all NaN for a point that is not
    // in front of the view (z >= 0).
    static engine::Vector3 Project(float x, float y, float z);
    static engine::Vector3 Project(engine::Vector3 p) { return Project(p.x, p.y, p.z); }
    // A projected point to a pixel point in a viewport of pixelSize pixels;
    // pixel y grows downwards. The depth passes through.
    static engine::Vector3 ToViewport(engine::Vector3 projected, const RectD& viewport,
                                      engine::Vector2 pixelSize);
    static engine::Vector3 ProjectToScreen(engine::Vector3 point, const RectD& viewport,
                                           engine::Vector2 pixelSize);
    engine::Vector3 WorldToProjected(float x, float y, float z) const;
    engine::Vector3 WorldToScreen(float x, float y, float z, const RectD& viewport,
                                  engine::Vector2 pixelSize) const;
    // The bounds of the projected view-space points (y flipped, as on
    // screen); no points give (+inf, +inf, -inf, -inf).
    static RectD ProjectedBounds(std::span<const engine::Vector3> points);

    // M * T when local (a move in view space), T * M otherwise (a move in
    // world space), with T the translation (x, y, z); set through Set.
    ViewMatrix Translated(bool local, float x, float y, float z) const;

    std::string ToString() const { return "ViewMatrix"; }
};

}  // namespace game
