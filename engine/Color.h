// Colours of the engine: Color holds four floats (normally 0..1, NaN allowed
// to mean "absent"), Color32 four bytes. Color32 to Color divides each byte
// by 255 in float; Color to Color32 clamps each channel to 0..1, multiplies
// by 255 and truncates, as the engine converts vertex colours.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/FloatConvert.h"
#include "engine/Mathf.h"
#include "engine/Vector4.h"

namespace engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1.0f) {}
    constexpr Color(Vector4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}  // NOLINT: implicit, as in the engine
    constexpr operator Vector4() const { return {r, g, b, a}; }     // NOLINT: implicit, as in the engine

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color yellow() { return {1.0f, 0.921568632f, 0.0156862754f, 1.0f}; }
    static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color grey() { return gray(); }

    float operator[](int index) const {
        switch (index) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        default: throw std::out_of_range("Invalid Color index!");
        }
    }
    float& operator[](int index) {
        switch (index) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        default: throw std::out_of_range("Invalid Color index!");
        }
    }

    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

    // t is clamped to 0..1.
    static constexpr Color Lerp(Color from, Color to, float t) {
        t = Mathf::Clamp01(t);
        return LerpUnclamped(from, to, t);
    }
    static constexpr Color LerpUnclamped(Color from, Color to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }

    // Exact per channel, NaN equal to NaN; `==` is approximate like Vector4.
    bool Equals(Color other) const {
        return detail::FloatEquals(r, other.r) && detail::FloatEquals(g, other.g) &&
               detail::FloatEquals(b, other.b) && detail::FloatEquals(a, other.a);
    }
    std::size_t GetHashCode() const { return Vector4(r, g, b, a).GetHashCode(); }

    // "RGBA(r, g, b, a)" with three decimals.
    std::string ToString() const;
};

constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(Color x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
constexpr Color operator*(float d, Color x) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
constexpr Color operator/(Color x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
constexpr bool operator==(Color x, Color y) { return Vector4(x) == Vector4(y); }
constexpr bool operator!=(Color x, Color y) { return !(x == y); }

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel clamped to 0..1, times 255, truncated (NaN gives 0).
    constexpr Color32(Color c)  // NOLINT: implicit, as in the engine
        : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    // Each byte divided by 255 in float.
    constexpr operator Color() const {  // NOLINT: implicit, as in the engine
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    // t is clamped to 0..1; each channel interpolated in float and truncated.
    static constexpr Color32 Lerp(Color32 from, Color32 to, float t) {
        t = Mathf::Clamp01(t);
        return LerpUnclamped(from, to, t);
    }
    static constexpr Color32 LerpUnclamped(Color32 from, Color32 to, float t) {
        return {Channel(from.r, to.r, t), Channel(from.g, to.g, t), Channel(from.b, to.b, t),
                Channel(from.a, to.a, t)};
    }

    bool Equals(Color32 other) const { return *this == other; }
    std::size_t GetHashCode() const {
        return static_cast<std::size_t>(r) | static_cast<std::size_t>(g) << 8 | static_cast<std::size_t>(b) << 16 |
               static_cast<std::size_t>(a) << 24;
    }
    friend constexpr bool operator==(Color32 x, Color32 y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend constexpr bool operator!=(Color32 x, Color32 y) { return !(x == y); }

    // "RGBA(r, g, b, a)" with the byte values.
    std::string ToString() const;

private:
    static constexpr std::uint8_t ToByte(float channel) { return TruncToByte(Mathf::Clamp01(channel) * 255.0f); }
    // Unclamped results outside 0..255 keep their low byte.
    static constexpr std::uint8_t Channel(std::uint8_t from, std::uint8_t to, float t) {
        return static_cast<std::uint8_t>(TruncToInt(from + (to - from) * t) & 0xff);
    }
};

}  // namespace engine
