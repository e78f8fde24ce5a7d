#include "foundation/Triangulator.h"

#include "engine/Mathf.h"

#include <algorithm>

namespace game {

using engine::Vector2;

namespace {

// The engine's epsilon: the smallest positive float, the subnormal 1.4e-45
// (rather than the smallest normal one, 1.2e-38). An ear passes whenever its
// doubled area is positive at all; a flat or reflex corner is never cut.
constexpr float SnipEpsilon = engine::Mathf::Epsilon;

float SignedArea(std::span<const Vector2> points) {
    const size_t n = points.size();
    float area = 0.0f;
    for (size_t p = n - 1, q = 0; q < n; p = q++) {
        area += points[p].x * points[q].y - points[q].x * points[p].y;
    }
    return area * 0.5f;
}

// Inside or on the triangle a, b, c (counter-clockwise).
bool InsideTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 p) {
    const float bc = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
    const float ca = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
    const float ab = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    return bc >= 0.0f && ca >= 0.0f && ab >= 0.0f;
}

bool Snip(std::span<const Vector2> points, const std::vector<int>& v, int u, int vi, int w,
          int nv) {
    const Vector2 a = points[v[u]];
    const Vector2 b = points[v[vi]];
    const Vector2 c = points[v[w]];
    if (SnipEpsilon > (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) {
        return false;
    }
    for (int p = 0; p < nv; ++p) {
        if (p != u && p != vi && p != w && InsideTriangle(a, b, c, points[v[p]])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<uint16_t> Triangulator::Triangulate(std::span<const Vector2> points) {
    std::vector<uint16_t> indices;
    const int n = static_cast<int>(points.size());
    // Indices past 16 bits would wrap onto other vertices.
    if (n < 3 || points.size() > MaxPoints) {
        return indices;
    }
    indices.reserve(static_cast<size_t>(n - 2) * 3);

    std::vector<int> v(static_cast<size_t>(n));
    const bool counterClockwise = SignedArea(points) > 0.0f;
    for (int i = 0; i < n; ++i) {
        v[i] = counterClockwise ? i : n - 1 - i;
    }

    int nv = n;
    int count = 2 * nv;
    for (int vi = nv - 1; nv > 2;) {
        if (count-- <= 0) {
            return indices;
        }
        int u = vi;
        if (u >= nv) {
            u = 0;
        }
        vi = u + 1;
        if (vi >= nv) {
            vi = 0;
        }
        int w = vi + 1;
        if (w >= nv) {
            w = 0;
        }
        if (Snip(points, v, u, vi, w, nv)) {
            indices.push_back(static_cast<uint16_t>(v[u]));
            indices.push_back(static_cast<uint16_t>(v[vi]));
            indices.push_back(static_cast<uint16_t>(v[w]));
            v.erase(v.begin() + vi);
            --nv;
            count = 2 * nv;
        }
    }
    std::reverse(indices.begin(), indices.end());
    return indices;
}

}  // namespace game
