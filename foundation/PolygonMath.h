// Polygon helpers for the polygon-shaped UI graphic: orientation, distance to
// a segment, and an ear-clipping triangulation that judges ears by turn angle
// and can bridge a hole into its outline. Polygons are implicitly closed.
// Degenerate input never fails: the result holds whatever could be cut.
#pragma once

#include "engine/Vector2.h"

#include <cstdint>
#include <span>
#include <vector>

namespace game {

class PolygonMath {
public:
    PolygonMath() = delete;

    // Sum of (x[i+1] - x[i]) * (y[i+1] + y[i]) is >= 0: clockwise with y up.
    // An empty polygon counts as clockwise.
    static bool IsClockwise(std::span<const engine::Vector2> polygon);

    static float DistanceToSegment(engine::Vector2 a, engine::Vector2 b, engine::Vector2 p);

    // Three indices into points per triangle, wound clockwise (the engine's
    // front face), whichever way the points run.
    static std::vector<int32_t> Triangulate(std::span<const engine::Vector2> points);

    // The outline that walks the hole and the outer ring joined by a bridge
    // between their closest vertices, and the triangles of that outline
    // (indices into outline). A hole whose vertices all lie on the outer ring
    // is instead cut away from the ring.
    static std::vector<int32_t> TriangulateWithHole(std::span<const engine::Vector2> outer,
                                                    std::span<const engine::Vector2> hole,
                                                    std::vector<engine::Vector2>& outline);
};

}  // namespace game
