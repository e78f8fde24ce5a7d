// Adds coloured quads to a UI mesh under construction: a rectangle, four
// free points, a band along a segment and the outline of a rectangle. Every
// quad is four vertices with the unit texture coordinates, in the order the
// corners are given, and the triangles (0, 1, 2), (2, 3, 0). The frame
// graphics and the board's own graphics draw with it.
#pragma once

#include <array>

#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/VertexHelper.h"

namespace game {

class UiQuadBuilder {
public:
    UiQuadBuilder() = delete;

    // Lower left, upper left, upper right, lower right of a rectangle.
    static constexpr std::array<engine::Vector2, 4> UnitUvs{
        engine::Vector2{0.0f, 0.0f}, engine::Vector2{0.0f, 1.0f}, engine::Vector2{1.0f, 1.0f},
        engine::Vector2{1.0f, 0.0f}};

    // Vertex i is the default UI vertex at (positions[i], 0) with the colour
    // in 8-bit channels (clamped, times 255, truncated) and uv0 = uvs[i].
    static std::array<engine::UIVertex, 4> MakeQuad(const std::array<engine::Vector2, 4>& positions,
                                                    const std::array<engine::Vector2, 4>& uvs,
                                                    engine::Color color);

    // Corners (x, y), (x, yMax), (xMax, yMax), (xMax, y).
    static void AddRect(engine::VertexHelper& vh, engine::Rect r, engine::Color color);
    static void AddQuadPoints(engine::VertexHelper& vh, engine::Vector2 p0, engine::Vector2 p1,
                              engine::Vector2 p2, engine::Vector2 p3, engine::Color color);
    // Corners from, to, to + offset, from + offset: a band along the segment
    // as wide as the offset.
    static void AddSegmentQuad(engine::VertexHelper& vh, engine::Vector2 from, engine::Vector2 to,
                               engine::Color color, engine::Vector2 offset);
    // Four bands of the given thickness lying inside the rectangle: left,
    // top, right, bottom.
    static void AddOutline(engine::VertexHelper& vh, engine::Rect r, engine::Color color,
                           float thickness);
};

}  // namespace game
