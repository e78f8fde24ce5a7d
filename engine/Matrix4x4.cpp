#include "engine/Matrix4x4.h"

namespace engine {

namespace {

// Products of pairs of 2x2 minors of the top two rows (s) and the bottom two
// rows (c); the determinant and every cofactor are sums of them.
struct Minors {
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;
};

Minors MinorsOf(const Matrix4x4& a) {
    Minors k;
    k.s0 = a.m00 * a.m11 - a.m10 * a.m01;
    k.s1 = a.m00 * a.m12 - a.m10 * a.m02;
    k.s2 = a.m00 * a.m13 - a.m10 * a.m03;
    k.s3 = a.m01 * a.m12 - a.m11 * a.m02;
    k.s4 = a.m01 * a.m13 - a.m11 * a.m03;
    k.s5 = a.m02 * a.m13 - a.m12 * a.m03;
    k.c5 = a.m22 * a.m33 - a.m32 * a.m23;
    k.c4 = a.m21 * a.m33 - a.m31 * a.m23;
    k.c3 = a.m21 * a.m32 - a.m31 * a.m22;
    k.c2 = a.m20 * a.m33 - a.m30 * a.m23;
    k.c1 = a.m20 * a.m32 - a.m30 * a.m22;
    k.c0 = a.m20 * a.m31 - a.m30 * a.m21;
    return k;
}

float DeterminantOf(const Minors& k) {
    return k.s0 * k.c5 - k.s1 * k.c4 + k.s2 * k.c3 + k.s3 * k.c2 - k.s4 * k.c1 + k.s5 * k.c0;
}

}  // namespace

float Matrix4x4::determinant() const { return DeterminantOf(MinorsOf(*this)); }

Matrix4x4 Matrix4x4::inverse() const {
    const Matrix4x4& a = *this;
    const Minors k = MinorsOf(a);
    const float det = DeterminantOf(k);
    if (det == 0.0f) {
        return zero();
    }
    // Each cofactor is divided by the determinant rather than multiplied by
    // its reciprocal, so that inverses of scales and translations by whole
    // numbers come out exact where a float can hold them.
    Matrix4x4 r;
    r.m00 = (a.m11 * k.c5 - a.m12 * k.c4 + a.m13 * k.c3) / det;
    r.m01 = (-a.m01 * k.c5 + a.m02 * k.c4 - a.m03 * k.c3) / det;
    r.m02 = (a.m31 * k.s5 - a.m32 * k.s4 + a.m33 * k.s3) / det;
    r.m03 = (-a.m21 * k.s5 + a.m22 * k.s4 - a.m23 * k.s3) / det;
    r.m10 = (-a.m10 * k.c5 + a.m12 * k.c2 - a.m13 * k.c1) / det;
    r.m11 = (a.m00 * k.c5 - a.m02 * k.c2 + a.m03 * k.c1) / det;
    r.m12 = (-a.m30 * k.s5 + a.m32 * k.s2 - a.m33 * k.s1) / det;
    r.m13 = (a.m20 * k.s5 - a.m22 * k.s2 + a.m23 * k.s1) / det;
    r.m20 = (a.m10 * k.c4 - a.m11 * k.c2 + a.m13 * k.c0) / det;
    r.m21 = (-a.m00 * k.c4 + a.m01 * k.c2 - a.m03 * k.c0) / det;
    r.m22 = (a.m30 * k.s4 - a.m31 * k.s2 + a.m33 * k.s0) / det;
    r.m23 = (-a.m20 * k.s4 + a.m21 * k.s2 - a.m23 * k.s0) / det;
    r.m30 = (-a.m10 * k.c3 + a.m11 * k.c1 - a.m12 * k.c0) / det;
    r.m31 = (a.m00 * k.c3 - a.m01 * k.c1 + a.m02 * k.c0) / det;
    r.m32 = (-a.m30 * k.s3 + a.m31 * k.s1 - a.m32 * k.s0) / det;
    r.m33 = (a.m20 * k.s3 - a.m21 * k.s1 + a.m22 * k.s0) / det;
    return r;
}

bool Matrix4x4::isIdentity() const {
    return m00 == 1.0f && m10 == 0.0f && m20 == 0.0f && m30 == 0.0f &&
           m01 == 0.0f && m11 == 1.0f && m21 == 0.0f && m31 == 0.0f &&
           m02 == 0.0f && m12 == 0.0f && m22 == 1.0f && m32 == 0.0f &&
           m03 == 0.0f && m13 == 0.0f && m23 == 0.0f && m33 == 1.0f;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    const detail::RotationMatrix r = detail::RotationOf(q);
    Matrix4x4 m;
    m.m00 = r.m00;
    m.m10 = r.m10;
    m.m20 = r.m20;
    m.m01 = r.m01;
    m.m11 = r.m11;
    m.m21 = r.m21;
    m.m02 = r.m02;
    m.m12 = r.m12;
    m.m22 = r.m22;
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    // Rotation columns scaled by s, then the translation: the same values as
    // Translate(t) * Rotate(q) * Scale(s) without the products by zero.
    Matrix4x4 m = Rotate(q);
    m.m00 *= s.x;
    m.m10 *= s.x;
    m.m20 *= s.x;
    m.m01 *= s.y;
    m.m11 *= s.y;
    m.m21 *= s.y;
    m.m02 *= s.z;
    m.m12 *= s.z;
    m.m22 *= s.z;
    m.m03 = t.x;
    m.m13 = t.y;
    m.m23 = t.z;
    return m;
}

bool Matrix4x4::Equals(const Matrix4x4& other) const {
    for (int i = 0; i < 16; ++i) {
        if (!detail::FloatEquals(this->*kElements[i], other.*kElements[i])) {
            return false;
        }
    }
    return true;
}

std::string Matrix4x4::ToString() const {
    std::string s;
    s.reserve(160);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (column > 0) {
                s += '\t';
            }
            AppendFixed(s, (*this)(row, column), 5);
        }
        s += '\n';
    }
    return s;
}

}  // namespace engine
