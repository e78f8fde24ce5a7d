// Four-component single-precision vector of the engine: matrix columns and
// rows, and the operand of a full 4x4 product (w = 0 for a direction, 1 for a
// point). Converts implicitly to and from Vector2 and Vector3 as the engine
// does (missing components 0). `==` is approximate like the other vectors.
#pragma once

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/Mathf.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace engine {

// All four components count equally in length, dot product, distance and equality; w gets no
// special treatment. A point (w = 1) and a direction (w = 0) with the same x, y and z are
// therefore 1 apart and compare unequal.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
    // The result has w = 0, so a position converted this way acts as a direction in a 4x4 product
    // and misses the translation; use the four-argument constructor with w = 1 for a point.
    constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}  // NOLINT: implicit, as in the engine
    constexpr Vector4(Vector2 v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}  // NOLINT: implicit, as in the engine
    constexpr operator Vector2() const { return {x, y}; }               // NOLINT: implicit, as in the engine

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    float operator[](int index) const {
        switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Vector4 index!");
        }
    }
    // Returns a reference into this vector, so v[3] = 1 writes w; the reference is valid as long
    // as the vector is.
    float& operator[](int index) {
        switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Vector4 index!");
        }
    }

    void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    // A vector shorter than 1e-5 normalises to zero.
    Vector4 normalized() const {
        const float m = magnitude();
        // Divides w along with the rest: (3, 0, 0, 4) has length 5 and gives (0.6, 0, 0, 0.8). A
        // NaN length fails the comparison and so also gives zero.
        return m > detail::kNormalizeEpsilon ? Vector4(x / m, y / m, z / m, w / m) : zero();
    }
    void Normalize() { *this = normalized(); }

    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static constexpr Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static float Magnitude(Vector4 v) { return v.magnitude(); }
    static float Distance(Vector4 a, Vector4 b) {
        const Vector4 d(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
        return d.magnitude();
    }
    static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
        t = Mathf::Clamp01(t);
        // At t = 1 rounding can miss b when the sizes differ widely: from 1e8 to 1 the difference
        // rounds to -1e8 and the result is 0.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    // A t outside 0..1 extrapolates: from 0 to 10 with t = 1.5 gives 15.
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }

    bool Equals(Vector4 other) const {
        return detail::FloatEquals(x, other.x) && detail::FloatEquals(y, other.y) &&
               detail::FloatEquals(z, other.z) && detail::FloatEquals(w, other.w);
    }
    // Must cover the same components as Equals, so that equal vectors hash alike. The running hash
    // is fed in x, y, z, w order, so swapping two components generally changes the result.
    std::size_t GetHashCode() const {
        std::size_t h = detail::FloatHashBits(x);
        h = detail::HashCombine(h, detail::FloatHashBits(y));
        h = detail::HashCombine(h, detail::FloatHashBits(z));
        return detail::HashCombine(h, detail::FloatHashBits(w));
    }

    // "(x, y, z, w)" with one decimal, as the engine prints vectors.
    std::string ToString() const { return FormatComponents("(", {x, y, z, w}, 1); }
};

// Placed here because Vector3.h just forward-declares Vector4, and reading v's members needs the
// complete type.
constexpr Vector3::Vector3(const Vector4& v) : x(v.x), y(v.y), z(v.z) {}

constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
constexpr Vector4 operator*(float d, Vector4 a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
// A zero d is not checked: nonzero components become infinite and zero ones NaN.
constexpr Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
constexpr Vector4& operator+=(Vector4& a, Vector4 b) { return a = a + b; }
constexpr Vector4& operator-=(Vector4& a, Vector4 b) { return a = a - b; }
constexpr Vector4& operator*=(Vector4& a, float d) { return a = a * d; }
constexpr Vector4& operator/=(Vector4& a, float d) { return a = a / d; }
// The squared differences are summed over four components: 4e-6 in each gives 6.4e-11 and counts
// as equal, 6e-6 in each gives 1.44e-10 and does not. A vector with an infinite component is
// unequal even to itself, since infinity minus infinity is NaN.
constexpr bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < detail::kVectorEqualSqr; }
constexpr bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

}  // namespace engine
