// The engine's 4x4 single-precision matrix, column-major: field mRC is the
// element in row R and column C, and index c * 4 + r reaches it; the
// translation sits in column 3 (m03, m13, m23). Matrices act on column
// vectors, so in A * B the right operand B acts first. All arithmetic is in
// float, in the order written, so results are the same on every machine.
// A default-constructed matrix is all zero, as the engine's is.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/Quaternion.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"

namespace engine {

struct Matrix4x4 {
    // Declared column by column, as stored.
    float m00 = 0.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
    float m01 = 0.0f, m11 = 0.0f, m21 = 0.0f, m31 = 0.0f;
    float m02 = 0.0f, m12 = 0.0f, m22 = 0.0f, m32 = 0.0f;
    float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 0.0f;

    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
        : m00(column0.x), m10(column0.y), m20(column0.z), m30(column0.w),
          m01(column1.x), m11(column1.y), m21(column1.z), m31(column1.w),
          m02(column2.x), m12(column2.y), m22(column2.z), m32(column2.w),
          m03(column3.x), m13(column3.y), m23(column3.z), m33(column3.w) {}

    static constexpr Matrix4x4 zero() { return {}; }
    static constexpr Matrix4x4 identity() {
        return {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
    }
    // Builds a matrix from sixteen values given row by row, as content text
    // and source code write matrices.
    static constexpr Matrix4x4 FromRows(const float (&rowMajor)[16]) {
        Matrix4x4 m;
        for (int i = 0; i < 16; ++i) {
            m.*kElements[(i % 4) * 4 + i / 4] = rowMajor[i];
        }
        return m;
    }

    // Column-major index: [c * 4 + r] is element (r, c).
    float operator[](int index) const { return this->*kElements[CheckedIndex(index)]; }
    float& operator[](int index) { return this->*kElements[CheckedIndex(index)]; }
    float operator()(int row, int column) const { return this->*kElements[CheckedIndex(row, column)]; }
    float& operator()(int row, int column) { return this->*kElements[CheckedIndex(row, column)]; }

    Vector4 GetColumn(int index) const {
        switch (index) {
        case 0: return {m00, m10, m20, m30};
        case 1: return {m01, m11, m21, m31};
        case 2: return {m02, m12, m22, m32};
        case 3: return {m03, m13, m23, m33};
        default: throw std::out_of_range("Invalid column index!");
        }
    }
    Vector4 GetRow(int index) const {
        switch (index) {
        case 0: return {m00, m01, m02, m03};
        case 1: return {m10, m11, m12, m13};
        case 2: return {m20, m21, m22, m23};
        case 3: return {m30, m31, m32, m33};
        default: throw std::out_of_range("Invalid row index!");
        }
    }
    void SetColumn(int index, Vector4 column) {
        (*this)(0, index) = column.x;
        (*this)(1, index) = column.y;
        (*this)(2, index) = column.z;
        (*this)(3, index) = column.w;
    }
    void SetRow(int index, Vector4 row) {
        (*this)(index, 0) = row.x;
        (*this)(index, 1) = row.y;
        (*this)(index, 2) = row.z;
        (*this)(index, 3) = row.w;
    }

    // The point transformed with the full projective product: each
    // coordinate divided by w = m30 x + m31 y + m32 z + m33.
    constexpr Vector3 MultiplyPoint(Vector3 p) const {
        const float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
        const float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
        const float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
        const float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
        return {x / w, y / w, z / w};
    }
    // The point transformed by the upper three rows only (an affine matrix).
    constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m00 * p.x + m01 * p.y + m02 * p.z + m03,
                m10 * p.x + m11 * p.y + m12 * p.z + m13,
                m20 * p.x + m21 * p.y + m22 * p.z + m23};
    }
    // The direction transformed by the upper-left 3x3 block (no translation).
    constexpr Vector3 MultiplyVector(Vector3 v) const {
        return {m00 * v.x + m01 * v.y + m02 * v.z,
                m10 * v.x + m11 * v.y + m12 * v.z,
                m20 * v.x + m21 * v.y + m22 * v.z};
    }

    float determinant() const;
    static float Determinant(const Matrix4x4& m) { return m.determinant(); }
    // The inverse. A singular matrix (determinant exactly 0) gives the zero
    // matrix, as the engine's inverse does; callers that must tell a singular
    // matrix apart test the determinant themselves. A matrix with NaN
    // elements gives NaN elements.
    Matrix4x4 inverse() const;
    static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
    constexpr Matrix4x4 transpose() const {
        return {{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}};
    }
    static constexpr Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
    bool isIdentity() const;

    // Translation times rotation times scale: p -> t + R(q)(s * p).
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s);
    void SetTRS(Vector3 t, Quaternion q, Vector3 s) { *this = TRS(t, q, s); }
    static constexpr Matrix4x4 Translate(Vector3 t) {
        return {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {t.x, t.y, t.z, 1.0f}};
    }
    static constexpr Matrix4x4 Scale(Vector3 s) {
        return {{s.x, 0.0f, 0.0f, 0.0f}, {0.0f, s.y, 0.0f, 0.0f}, {0.0f, 0.0f, s.z, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
    }
    static Matrix4x4 Rotate(Quaternion q);

    // Exact per element, NaN equal to NaN; `==` is the engine's test, the
    // approximate equality of the four columns.
    bool Equals(const Matrix4x4& other) const;

    // The engine's text form: four lines, one per row, the four elements
    // with five decimals separated by tabs, each line ending in '\n'.
    std::string ToString() const;

private:
    static constexpr float Matrix4x4::* kElements[16] = {
        &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
        &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
        &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
        &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33,
    };
    static int CheckedIndex(int index) {
        if (index < 0 || index > 15) {
            throw std::out_of_range("Invalid matrix index!");
        }
        return index;
    }
    static int CheckedIndex(int row, int column) {
        if (row < 0 || row > 3 || column < 0 || column > 3) {
            throw std::out_of_range("Invalid matrix index!");
        }
        return row + column * 4;
    }
};

// The ordinary product: (a * b) p = a (b p).
constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    r.m00 = a.m00 * b.m00 + a.m01 * b.m10 + a.m02 * b.m20 + a.m03 * b.m30;
    r.m01 = a.m00 * b.m01 + a.m01 * b.m11 + a.m02 * b.m21 + a.m03 * b.m31;
    r.m02 = a.m00 * b.m02 + a.m01 * b.m12 + a.m02 * b.m22 + a.m03 * b.m32;
    r.m03 = a.m00 * b.m03 + a.m01 * b.m13 + a.m02 * b.m23 + a.m03 * b.m33;
    r.m10 = a.m10 * b.m00 + a.m11 * b.m10 + a.m12 * b.m20 + a.m13 * b.m30;
    r.m11 = a.m10 * b.m01 + a.m11 * b.m11 + a.m12 * b.m21 + a.m13 * b.m31;
    r.m12 = a.m10 * b.m02 + a.m11 * b.m12 + a.m12 * b.m22 + a.m13 * b.m32;
    r.m13 = a.m10 * b.m03 + a.m11 * b.m13 + a.m12 * b.m23 + a.m13 * b.m33;
    r.m20 = a.m20 * b.m00 + a.m21 * b.m10 + a.m22 * b.m20 + a.m23 * b.m30;
    r.m21 = a.m20 * b.m01 + a.m21 * b.m11 + a.m22 * b.m21 + a.m23 * b.m31;
    r.m22 = a.m20 * b.m02 + a.m21 * b.m12 + a.m22 * b.m22 + a.m23 * b.m32;
    r.m23 = a.m20 * b.m03 + a.m21 * b.m13 + a.m22 * b.m23 + a.m23 * b.m33;
    r.m30 = a.m30 * b.m00 + a.m31 * b.m10 + a.m32 * b.m20 + a.m33 * b.m30;
    r.m31 = a.m30 * b.m01 + a.m31 * b.m11 + a.m32 * b.m21 + a.m33 * b.m31;
    r.m32 = a.m30 * b.m02 + a.m31 * b.m12 + a.m32 * b.m22 + a.m33 * b.m32;
    r.m33 = a.m30 * b.m03 + a.m31 * b.m13 + a.m32 * b.m23 + a.m33 * b.m33;
    return r;
}

// The full 4x4 product with a column vector (w = 0 for a direction).
constexpr Vector4 operator*(const Matrix4x4& m, Vector4 v) {
    return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
            m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
            m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
            m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

inline bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    return a.GetColumn(0) == b.GetColumn(0) && a.GetColumn(1) == b.GetColumn(1) &&
           a.GetColumn(2) == b.GetColumn(2) && a.GetColumn(3) == b.GetColumn(3);
}
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

}  // namespace engine
