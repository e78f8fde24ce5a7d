/*
 * Every shape here ends in AddQuadPoints, which has MakeQuad turn four corners into vertices and
 * hands them to the vertex helper. The class keeps no state, so quads land in the helper in call
 * order.
 */
#include "presentation/UiQuadBuilder.h"

namespace game {

using engine::Vector2;

// Corner i is paired with uvs[i], so both arrays must run round the quad in the same order.
std::array<engine::UIVertex, 4> UiQuadBuilder::MakeQuad(const std::array<Vector2, 4>& positions,
                                                        const std::array<Vector2, 4>& uvs,
                                                        engine::Color color) {
    const engine::Color32 color32(color);
    std::array<engine::UIVertex, 4> quad;
    for (std::size_t i = 0; i < quad.size(); ++i) {
        engine::UIVertex v = engine::UIVertex::simpleVert();
        v.position = engine::Vector3(positions[i].x, positions[i].y, 0.0f);
        v.color = color32;
        v.uv0 = uvs[i];
        quad[i] = v;
    }
    return quad;
}

void UiQuadBuilder::AddQuadPoints(engine::VertexHelper& vh, Vector2 p0, Vector2 p1, Vector2 p2,
                                  Vector2 p3, engine::Color color) {
    const std::array<engine::UIVertex, 4> quad = MakeQuad({p0, p1, p2, p3}, UnitUvs, color);
    vh.AddUIVertexQuad(quad);
}

void UiQuadBuilder::AddRect(engine::VertexHelper& vh, engine::Rect r, engine::Color color) {
    AddQuadPoints(vh, {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height},
                  {r.x + r.width, r.y}, color);
}

void UiQuadBuilder::AddSegmentQuad(engine::VertexHelper& vh, Vector2 from, Vector2 to,
                                   engine::Color color, Vector2 offset) {
    AddQuadPoints(vh, from, to, to + offset, from + offset, color);
}

// The corners run clockwise from the lower left, so each offset points inward and the bands share
// one winding. For a rectangle (0, 0, 100, 100) and thickness 7, the left band covers x 0 to 7 and
// the top band y 93 to 100. Bands run the full side length and so overlap in the corners.
void UiQuadBuilder::AddOutline(engine::VertexHelper& vh, engine::Rect r, engine::Color color,
                               float thickness) {
    const Vector2 c0{r.x, r.y};
    const Vector2 c1{r.x, r.y + r.height};
    const Vector2 c2{r.x + r.width, r.y + r.height};
    const Vector2 c3{r.x + r.width, r.y};
    AddSegmentQuad(vh, c0, c1, color, {thickness, 0.0f});
    AddSegmentQuad(vh, c1, c2, color, {0.0f, -thickness});
    AddSegmentQuad(vh, c2, c3, color, {-thickness, 0.0f});
    AddSegmentQuad(vh, c3, c0, color, {0.0f, thickness});
}

}  // namespace game
