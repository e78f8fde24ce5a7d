#include "foundation/PolygonMath.h"

#include "engine/Mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

using engine::Vector2;

namespace {

constexpr float RadToDeg = engine::Mathf::Rad2Deg;  // 57.29578
// Squared distance, and distance, under which two points count as one.
constexpr float Coincident = 1e-5f;

float Distance(Vector2 a, Vector2 b) {
    return Vector2::Distance(a, b);
}

float SquaredDistance(Vector2 a, Vector2 b) {
    return (a - b).sqrMagnitude();
}

// -1, 0 or 1; NaN counts as 0 so that broken input cannot fail the test.
int Sign3(float v) {
    return (v > 0.0f) - (v < 0.0f);
}

bool InsideTriangle(Vector2 a, Vector2 b, Vector2 c, Vector2 p) {
    auto side = [p](Vector2 u, Vector2 v) {
        return Sign3((u.x - p.x) * (v.y - p.y) - (v.x - p.x) * (u.y - p.y));
    };
    const int ab = side(a, b);
    return ab == side(b, c) && ab == side(c, a);
}

// Whether the vertex b between a and c may be cut off as an ear of a
// counter-clockwise polygon: reflex vertices may not, straight ones may.
bool IsConvexCorner(Vector2 a, Vector2 b, Vector2 c) {
    const float ba = Distance(b, a);
    const float ac = Distance(a, c);
    const float cb = Distance(c, b);
    // The deflection at b by the law of cosines; repeated points give NaN,
    // which is accepted.
    const float turn = engine::Mathf::Acos((ac * ac - ba * ba - cb * cb) / (2.0f * ba * cb));
    const float cross = (a.x - c.x) * (b.y - c.y) - (b.x - c.x) * (a.y - c.y);
    const float sign = cross >= 0.0f ? 1.0f : -1.0f;
    return !(turn * RadToDeg * sign < 0.0f);
}

}  // namespace

bool PolygonMath::IsClockwise(std::span<const Vector2> polygon) {
    const size_t n = polygon.size();
    float sum = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const Vector2 p = polygon[i];
        const Vector2 q = polygon[(i + 1) % n];
        sum += (q.x - p.x) * (q.y + p.y);
    }
    return sum >= 0.0f;
}

float PolygonMath::DistanceToSegment(Vector2 a, Vector2 b, Vector2 p) {
    const float abx = b.x - a.x;
    const float aby = b.y - a.y;
    const float apx = p.x - a.x;
    const float apy = p.y - a.y;
    const float d = apx * abx + apy * aby;
    if (d <= 0.0f) {
        return std::sqrt(apx * apx + apy * apy);
    }
    const float abSquared = abx * abx + aby * aby;
    if (d > abSquared) {
        return Distance(p, b);
    }
    return std::fabs(abx * apy - aby * apx) / std::sqrt(abSquared);
}

std::vector<int32_t> PolygonMath::Triangulate(std::span<const Vector2> points) {
    const int n = static_cast<int>(points.size());
    std::vector<int32_t> result;
    if (n <= 2) {
        return result;
    }
    result.reserve(static_cast<size_t>(n - 2) * 3);

    // Work on a counter-clockwise copy and map every index back to points.
    const bool reversed = IsClockwise(points);
    std::vector<Vector2> q(points.begin(), points.end());
    if (reversed) {
        std::reverse(q.begin(), q.end());
    }
    auto original = [reversed, n](int k) { return reversed ? n - 1 - k : k; };

    std::vector<int> remaining(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        remaining[i] = i;
    }

    auto isEar = [&q, n](int e, int f, int g) {
        const Vector2 a = q[e];
        const Vector2 b = q[f];
        const Vector2 c = q[g];
        if (!IsConvexCorner(a, b, c)) {
            return false;
        }
        // Vertices already cut off still block: they lie on the outline.
        for (int j = 0; j < n; ++j) {
            if (j != e && j != f && j != g && InsideTriangle(a, b, c, q[j])) {
                return false;
            }
        }
        return true;
    };

    while (remaining.size() > 3) {
        const int m = static_cast<int>(remaining.size());
        bool cut = false;
        for (int i = 0; i < m; ++i) {
            const int e = remaining[i];
            const int f = remaining[(i + 1) % m];
            const int g = remaining[(i + 2) % m];
            if (isEar(e, f, g)) {
                result.push_back(original(e));
                result.push_back(original(f));
                result.push_back(original(g));
                remaining.erase(remaining.begin() + (i + 1) % m);
                cut = true;
                break;
            }
        }
        // A scan over an unchanged polygon cannot find an ear the previous
        // scan missed, so the first fruitless scan ends the cut.
        if (!cut) {
            break;
        }
    }
    if (remaining.size() == 3) {
        result.push_back(original(remaining[0]));
        result.push_back(original(remaining[1]));
        result.push_back(original(remaining[2]));
    }

    std::reverse(result.begin(), result.end());
    return result;
}

std::vector<int32_t> PolygonMath::TriangulateWithHole(std::span<const Vector2> outer,
                                                      std::span<const Vector2> hole,
                                                      std::vector<Vector2>& outline) {
    // The outer ring clockwise, the hole counter-clockwise.
    std::vector<Vector2> p(outer.begin(), outer.end());
    if (!IsClockwise(p)) {
        std::reverse(p.begin(), p.end());
    }
    std::vector<Vector2> h(hole.begin(), hole.end());
    if (IsClockwise(h)) {
        std::reverse(h.begin(), h.end());
    }

    outline.clear();
    if (p.empty()) {
        // Nothing to cut a hole from.
        return {};
    }

    size_t closestOuter = 0;
    size_t closestHole = 0;
    float closest = std::numeric_limits<float>::max();
    size_t coincident = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        for (size_t j = 0; j < h.size(); ++j) {
            const float d = SquaredDistance(p[i], h[j]);
            if (d < closest) {
                closest = d;
                closestOuter = i;
                closestHole = j;
            }
            if (d < Coincident) {
                ++coincident;
            }
        }
    }

    if (coincident >= h.size()) {
        // The hole sits on the ring: drop the ring's vertices that lie on the
        // hole's edges instead of bridging.
        for (const Vector2& vertex : p) {
            bool onHole = false;
            for (size_t k = 0; k < h.size() && !onHole; ++k) {
                onHole = DistanceToSegment(h[k], h[(k + 1) % h.size()], vertex) < Coincident;
            }
            if (!onHole) {
                outline.push_back(vertex);
            }
        }
        return Triangulate(outline);
    }

    outline.reserve(h.size() + p.size() + 2);
    for (size_t i = 0; i <= h.size(); ++i) {
        outline.push_back(h[(closestHole + i) % h.size()]);
    }
    for (size_t j = 0; j <= p.size(); ++j) {
        outline.push_back(p[(closestOuter + j) % p.size()]);
    }
    return Triangulate(outline);
}

}  // namespace game
