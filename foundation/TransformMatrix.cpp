/*
 * Fills, composes and inverts 4x4 matrices, with an all-NaN matrix standing for an absent
 * transform. Products carry the NaN along, so callers can compose first and test validity at the
 * end.
 */
#include "foundation/TransformMatrix.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace game {

namespace {

engine::Matrix4x4 AllNaN() {
    engine::Matrix4x4 m = engine::Matrix4x4::identity();
    for (int i = 0; i < 16; ++i) {
        m[i] = std::numeric_limits<float>::quiet_NaN();
    }
    return m;
}

}  // namespace

TransformMatrix::TransformMatrix() : matrix(AllNaN()) {}

TransformMatrix::TransformMatrix(std::span<const float> values)
    : matrix(engine::Matrix4x4::identity()) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const size_t k = static_cast<size_t>(i * 4 + j);
            // Checked per element, so twelve values fail at i = 3, j = 0, while values past the
            // sixteenth are ignored. For example, values[7] lands in row 1, column 3.
            if (k >= values.size()) {
                throw std::out_of_range("A transform matrix needs 16 values, got " +
                                        std::to_string(values.size()));
            }
            matrix(i, j) = values[k];
        }
    }
}

TransformMatrix TransformMatrix::Invalid() {
    // Built once on first use; callers get a copy, so the shared matrix stays unchanged.
    static const engine::Matrix4x4 invalid = AllNaN();
    return TransformMatrix(invalid);
}

void TransformMatrix::Reset(bool identity) {
    matrix = identity ? engine::Matrix4x4::identity() : Invalid().matrix;
}

void TransformMatrix::ScaleUniform(double s) {
    const float f = static_cast<float>(s);
    matrix = matrix * engine::Matrix4x4::Scale(engine::Vector3(f, f, f));
}

void TransformMatrix::SetTranslation(float x, float y, float z) {
    matrix.m03 = x;
    matrix.m13 = y;
    matrix.m23 = z;
}

void TransformMatrix::SetInverse(const engine::Matrix4x4& m) {
    // The engine answers a singular matrix with the zero matrix, which would
    // read as a valid transform that collapses everything onto the origin.
    if (m.determinant() == 0.0f) {
        // A NaN determinant compares unequal to 0 and does not take this branch. Invert passes
        // this object's own matrix as m, so m must not be read once matrix is assigned.
        matrix = Invalid().matrix;
        return;
    }
    matrix = m.inverse();
}

void TransformMatrix::GetScale(engine::Vector3& scale) const {
    // Lengths carry no sign: an axis mirrored by -2 reports 2.
    scale = engine::Vector3(matrix.GetColumn(0).magnitude(), matrix.GetColumn(1).magnitude(),
                            matrix.GetColumn(2).magnitude());
}

double TransformMatrix::MaxScale() const {
    engine::Vector3 scale;
    GetScale(scale);
    // For an all-NaN matrix both comparisons are false, so the result is scale.z, also NaN.
    float largest = scale.x > scale.y ? scale.x : scale.y;
    largest = largest > scale.z ? largest : scale.z;
    return static_cast<double>(largest);
}

}  // namespace game
