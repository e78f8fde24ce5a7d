// Rotation as a unit quaternion (x, y, z, w), as the engine keeps it. Euler
// angles are in degrees and apply about z first, then x, then y (so
// Euler(x, y, z) = AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z,
// forward)); a positive z angle turns +x toward +y. A default-constructed
// quaternion is all zero, as the engine's is; use identity().
#pragma once

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/Mathf.h"
#include "engine/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    float operator[](int index) const {
        switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Quaternion index!");
        }
    }
    float& operator[](int index) {
        switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Quaternion index!");
        }
    }

    void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    // The rotation by the given angles in degrees (z, then x, then y). The
    // half-angle sines and cosines and their products are computed in double
    // and narrowed once, so a rotation about one axis only is exact to float.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

    // The Euler angles (z, then x, then y) in degrees, each in [0, 360).
    // At the poles (x of 90 or 270 degrees) z is 0 and y carries the whole
    // turn about the vertical.
    Vector3 eulerAngles() const;
    void set_eulerAngles(Vector3 degrees) { *this = Euler(degrees); }

    // The rotation of angle degrees about axis; identity for an axis shorter
    // than 1e-5.
    static Quaternion AngleAxis(float angle, Vector3 axis);

    // The rotation whose local +z points along forward and whose local +y is
    // as near upwards as possible. A zero forward gives the identity; an
    // upwards parallel to forward gives the shortest turn of +z onto forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up());

    // The shortest rotation that turns the direction from onto the direction
    // to; identity when either is zero.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    // The inverse of a unit quaternion: its conjugate.
    static constexpr Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b) {
        const float dot = Dot(a, b);
        if (dot > 1.0f - 1e-6f) {
            return 0.0f;
        }
        return Mathf::Acos(Mathf::Min(std::fabs(dot), 1.0f)) * 2.0f * Mathf::Rad2Deg;
    }

    // The unit quaternion; identity when the length is below 1e-5.
    Quaternion normalized() const {
        const float m = std::sqrt(Dot(*this, *this));
        if (m < 1e-5f) {
            return identity();
        }
        return {x / m, y / m, z / m, w / m};
    }
    void Normalize() { *this = normalized(); }
    static Quaternion Normalize(Quaternion q) { return q.normalized(); }

    // Exact per component, NaN equal to NaN; `==` is the engine's test on
    // the dot product below.
    bool Equals(Quaternion other) const {
        return detail::FloatEquals(x, other.x) && detail::FloatEquals(y, other.y) &&
               detail::FloatEquals(z, other.z) && detail::FloatEquals(w, other.w);
    }

    // "(x, y, z, w)" with one decimal.
    std::string ToString() const;
};

// The product applies b first, then a.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

namespace detail {

// The rotation matrix of q (mRC: row R, column C), shared by q * v and
// Matrix4x4::Rotate so that both round the same way.
struct RotationMatrix {
    float m00, m01, m02;
    float m10, m11, m12;
    float m20, m21, m22;
};

constexpr RotationMatrix RotationOf(Quaternion q) {
    const float x2 = q.x * 2.0f;
    const float y2 = q.y * 2.0f;
    const float z2 = q.z * 2.0f;
    const float xx = q.x * x2;
    const float yy = q.y * y2;
    const float zz = q.z * z2;
    const float xy = q.x * y2;
    const float xz = q.x * z2;
    const float yz = q.y * z2;
    const float wx = q.w * x2;
    const float wy = q.w * y2;
    const float wz = q.w * z2;
    return {1.0f - (yy + zz), xy - wz,          xz + wy,
            xy + wz,          1.0f - (xx + zz), yz - wx,
            xz - wy,          yz + wx,          1.0f - (xx + yy)};
}

}  // namespace detail

// The vector rotated by q (the rotation matrix of q applied to v).
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    const detail::RotationMatrix r = detail::RotationOf(q);
    return {r.m00 * v.x + r.m01 * v.y + r.m02 * v.z,
            r.m10 * v.x + r.m11 * v.y + r.m12 * v.z,
            r.m20 * v.x + r.m21 * v.y + r.m22 * v.z};
}

// Engine equality: the dot product exceeds 1 - 1e-6 (so q and -q, the same
// rotation, compare unequal, as in the engine).
constexpr bool operator==(Quaternion a, Quaternion b) { return Quaternion::Dot(a, b) > 1.0f - 1e-6f; }
constexpr bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

}  // namespace engine
