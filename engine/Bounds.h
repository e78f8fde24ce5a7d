// Axis-aligned bounding box of the engine, kept as a centre and extents (half
// the size). NaN components are allowed: content uses a box with NaN centre
// and size to mean "absent". `==` is the approximate vector equality of both
// centre and extents; `Contains` includes the faces.
#pragma once

#include <cstddef>
#include <string>

#include "engine/Vector3.h"

namespace engine {

class Bounds {
public:
    constexpr Bounds() = default;
    constexpr Bounds(Vector3 center, Vector3 size) : center_(center), extents_(size * 0.5f) {}

    constexpr Vector3 center() const { return center_; }
    void set_center(Vector3 value) { center_ = value; }
    constexpr Vector3 extents() const { return extents_; }
    void set_extents(Vector3 value) { extents_ = value; }
    constexpr Vector3 size() const { return extents_ * 2.0f; }
    void set_size(Vector3 value) { extents_ = value * 0.5f; }
    constexpr Vector3 min() const { return center_ - extents_; }
    constexpr Vector3 max() const { return center_ + extents_; }
    void set_min(Vector3 value) { SetMinMax(value, max()); }
    void set_max(Vector3 value) { SetMinMax(min(), value); }

    void SetMinMax(Vector3 min, Vector3 max) {
        extents_ = (max - min) * 0.5f;
        center_ = min + extents_;
    }
    // Grows the box to include the point.
    void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
    void Encapsulate(const Bounds& other) {
        Encapsulate(other.center_ - other.extents_);
        Encapsulate(other.center_ + other.extents_);
    }
    // Grows the size by amount on every axis.
    void Expand(float amount) {
        const float half = amount * 0.5f;
        extents_ += Vector3(half, half, half);
    }
    void Expand(Vector3 amount) { extents_ += amount * 0.5f; }

    constexpr bool Contains(Vector3 p) const {
        const Vector3 lo = min();
        const Vector3 hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    constexpr bool Intersects(const Bounds& other) const {
        const Vector3 lo = min();
        const Vector3 hi = max();
        const Vector3 otherLo = other.min();
        const Vector3 otherHi = other.max();
        return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
               lo.z <= otherHi.z && hi.z >= otherLo.z;
    }

    bool Equals(const Bounds& other) const { return center_.Equals(other.center_) && extents_.Equals(other.extents_); }
    std::size_t GetHashCode() const { return detail::HashCombine(center_.GetHashCode(), extents_.GetHashCode()); }

    // "Center: (x, y, z), Extents: (x, y, z)".
    std::string ToString() const { return "Center: " + center_.ToString() + ", Extents: " + extents_.ToString(); }

private:
    Vector3 center_;
    Vector3 extents_;
};

constexpr bool operator==(const Bounds& a, const Bounds& b) {
    return a.center() == b.center() && a.extents() == b.extents();
}
constexpr bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

}  // namespace engine
