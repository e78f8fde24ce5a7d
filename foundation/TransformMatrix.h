// The content transform: a 4x4 single-precision matrix read from content and
// composed into world matrices. NaN in element (0, 0) marks an absent
// transform, so an unset matrix travels through the program without a flag.
#pragma once

#include "engine/Matrix4x4.h"
#include "engine/Vector3.h"

#include <span>

namespace game {

struct TransformMatrix {
    engine::Matrix4x4 matrix;

    // The invalid matrix: an unset transform.
    TransformMatrix();
    explicit TransformMatrix(const engine::Matrix4x4& m) : matrix(m) {}
    // Sixteen values row by row, as content writes them: element (i, j) is
    // values[i * 4 + j]. Fewer than sixteen raise std::out_of_range.
    explicit TransformMatrix(std::span<const float> values);

    // Every element NaN.
    static TransformMatrix Invalid();

    // The identity, or the invalid matrix.
    void Reset(bool identity);
    void CopyFrom(const TransformMatrix& m) { matrix = m.matrix; }
    void CopyFrom(const engine::Matrix4x4& m) { matrix = m; }

    bool IsInvalid() const { return matrix.m00 != matrix.m00; }
    bool IsValid() const { return !IsInvalid(); }
    engine::Matrix4x4 Matrix() const { return matrix; }

    // matrix = matrix * Scale(s, s, s), s narrowed to single precision.
    void ScaleUniform(double s);
    // matrix = matrix * m: m acts first.
    void MultiplyInPlace(const engine::Matrix4x4& m) { matrix = matrix * m; }
    void MultiplyInPlace(const TransformMatrix& m) { MultiplyInPlace(m.matrix); }
    // matrix = a * b.
    void SetProduct(const engine::Matrix4x4& a, const engine::Matrix4x4& b) { matrix = a * b; }
    void SetProduct(const TransformMatrix& a, const TransformMatrix& b) { SetProduct(a.matrix, b.matrix); }
    // Replaces the translation column; nothing else changes.
    void SetTranslation(float x, float y, float z);

    double Determinant() const { return static_cast<double>(matrix.determinant()); }

    // The full point transform, divided by w.
    void MultiplyPoint(engine::Vector3& point) const { point = matrix.MultiplyPoint(point); }
    void MultiplyPointTo(const engine::Vector3& point, engine::Vector3& result) const {
        result = matrix.MultiplyPoint(point);
    }

    // A singular matrix (determinant exactly 0) has no inverse and becomes
    // the invalid matrix; an invalid one stays invalid.
    void Invert() { SetInverse(matrix); }
    void SetInverse(const engine::Matrix4x4& m);
    void SetInverse(const TransformMatrix& m) { SetInverse(m.matrix); }

    // The lengths of columns 0, 1 and 2, each with its w row.
    void GetScale(engine::Vector3& scale) const;
    double MaxScale() const;
};

}  // namespace game
