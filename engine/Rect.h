// Axis-aligned single-precision rectangle of the engine: corner (x, y) and a
// size. `Contains` is half-open (min <= p < max on both axes), so a rectangle
// with a negative or zero size contains nothing and neighbouring rectangles
// share no point. Unlike the vectors, `==` is exact per component.
#pragma once

#include <cstddef>
#include <string>

#include "engine/Mathf.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect zero() { return {}; }
    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    void Set(float newX, float newY, float newWidth, float newHeight) {
        x = newX;
        y = newY;
        width = newWidth;
        height = newHeight;
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    // Moving a minimum edge keeps the opposite edge in place.
    void set_xMin(float value) {
        const float oldMax = xMax();
        x = value;
        width = oldMax - x;
    }
    void set_yMin(float value) {
        const float oldMax = yMax();
        y = value;
        height = oldMax - y;
    }
    void set_xMax(float value) { width = value - x; }
    void set_yMax(float value) { height = value - y; }

    constexpr Vector2 position() const { return {x, y}; }
    void set_position(Vector2 value) {
        x = value.x;
        y = value.y;
    }
    constexpr Vector2 size() const { return {width, height}; }
    void set_size(Vector2 value) {
        width = value.x;
        height = value.y;
    }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    void set_center(Vector2 value) {
        x = value.x - width / 2.0f;
        y = value.y - height / 2.0f;
    }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    void set_min(Vector2 value) {
        set_xMin(value.x);
        set_yMin(value.y);
    }
    void set_max(Vector2 value) {
        set_xMax(value.x);
        set_yMax(value.y);
    }

    // Half-open: the minimum edges are inside, the maximum edges outside.
    constexpr bool Contains(Vector2 point) const {
        return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
    }
    // With allowInverse, a rectangle of negative width or height also
    // contains the points between its edges (its maximum edges inside).
    constexpr bool Contains(Vector3 point, bool allowInverse) const {
        if (!allowInverse) {
            return Contains(Vector2(point.x, point.y));
        }
        const bool inX = width < 0.0f ? (point.x <= xMin() && point.x > xMax())
                                      : (point.x >= xMin() && point.x < xMax());
        const bool inY = height < 0.0f ? (point.y <= yMin() && point.y > yMax())
                                       : (point.y >= yMin() && point.y < yMax());
        return inX && inY;
    }
    // True when the open interiors intersect; touching edges do not overlap.
    constexpr bool Overlaps(const Rect& other) const {
        return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() && other.yMin() < yMax();
    }
    constexpr bool Overlaps(const Rect& other, bool allowInverse) const {
        if (!allowInverse) {
            return Overlaps(other);
        }
        return Normalized(*this).Overlaps(Normalized(other));
    }

    bool Equals(const Rect& other) const {
        return detail::FloatEquals(x, other.x) && detail::FloatEquals(y, other.y) &&
               detail::FloatEquals(width, other.width) && detail::FloatEquals(height, other.height);
    }
    std::size_t GetHashCode() const {
        std::size_t h = detail::FloatHashBits(x);
        h = detail::HashCombine(h, detail::FloatHashBits(y));
        h = detail::HashCombine(h, detail::FloatHashBits(width));
        return detail::HashCombine(h, detail::FloatHashBits(height));
    }

    // "(x:0.00, y:0.00, width:0.00, height:0.00)".
    std::string ToString() const {
        std::string s = "(x:";
        AppendFixed(s, x, 2);
        s += ", y:";
        AppendFixed(s, y, 2);
        s += ", width:";
        AppendFixed(s, width, 2);
        s += ", height:";
        AppendFixed(s, height, 2);
        s += ')';
        return s;
    }

private:
    // The same area with a non-negative size.
    static constexpr Rect Normalized(Rect r) {
        if (r.width < 0.0f) {
            r.x += r.width;
            r.width = -r.width;
        }
        if (r.height < 0.0f) {
            r.y += r.height;
            r.height = -r.height;
        }
        return r;
    }
};

constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

}  // namespace engine
