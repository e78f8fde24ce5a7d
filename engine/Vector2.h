// Two-component single-precision vector of the engine (points, sizes, pivots).
// `==` is the engine's approximate test (squared distance below 1e-10) and so
// is false for NaN components; `Equals` and `GetHashCode` are exact per
// component, with NaN equal to NaN, for use as a table key (see ValueHash and
// ValueEquals).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/Mathf.h"

namespace engine {

namespace detail {
// Bit pattern of a float for hashing, with -0 folded onto +0 and every NaN
// onto one pattern, so that values that are Equals hash alike.
inline std::uint32_t FloatHashBits(float f) {
    if (f == 0.0f) {
        return 0;
    }
    if (f != f) {
        return 0x7fc00000u;
    }
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
inline bool FloatEquals(float a, float b) { return a == b || (a != a && b != b); }
inline std::size_t HashCombine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b9u + (seed << 6) + (seed >> 2));
}
// The engine's vector equality threshold on the squared distance.
inline constexpr float kVectorEqualSqr = 9.99999944e-11f;
// Below this length a vector normalises to zero.
inline constexpr float kNormalizeEpsilon = 1e-5f;
}  // namespace detail

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    float operator[](int index) const {
        switch (index) {
        case 0: return x;
        case 1: return y;
        default: throw std::out_of_range("Invalid Vector2 index!");
        }
    }
    float& operator[](int index) {
        switch (index) {
        case 0: return x;
        case 1: return y;
        default: throw std::out_of_range("Invalid Vector2 index!");
        }
    }

    void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // A vector shorter than 1e-5 normalises to zero.
    Vector2 normalized() const {
        const float m = magnitude();
        return m > detail::kNormalizeEpsilon ? Vector2(x / m, y / m) : zero();
    }
    void Normalize() { *this = normalized(); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    void Scale(Vector2 s) {
        x *= s.x;
        y *= s.y;
    }
    static float Distance(Vector2 a, Vector2 b) {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }

    bool Equals(Vector2 other) const { return detail::FloatEquals(x, other.x) && detail::FloatEquals(y, other.y); }
    std::size_t GetHashCode() const {
        return detail::HashCombine(detail::FloatHashBits(x), detail::FloatHashBits(y));
    }

    // "(x, y)" with one decimal, as the engine prints vectors.
    std::string ToString() const { return FormatComponents("(", {x, y}, 1); }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
constexpr Vector2& operator+=(Vector2& a, Vector2 b) { return a = a + b; }
constexpr Vector2& operator-=(Vector2& a, Vector2 b) { return a = a - b; }
constexpr Vector2& operator*=(Vector2& a, float d) { return a = a * d; }
constexpr Vector2& operator/=(Vector2& a, float d) { return a = a / d; }
constexpr bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < detail::kVectorEqualSqr; }
constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

// Hash and equality functors for unordered containers keyed by value types:
// they use the exact `Equals`, never the approximate `==` (which is not
// transitive). There is deliberately no std::hash specialisation, so that a
// container cannot pair the exact hash with the approximate `==`.
struct ValueHash {
    template <class T>
    std::size_t operator()(const T& value) const {
        return value.GetHashCode();
    }
};
struct ValueEquals {
    template <class T>
    bool operator()(const T& a, const T& b) const {
        return a.Equals(b);
    }
};

}  // namespace engine
