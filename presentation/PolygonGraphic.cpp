/*
 * Copies a normalised shape and, when the mesh is rebuilt, turns each point into a coloured vertex
 * inside the drawing area. The caller's spans need not outlive SetShape. Triangle indices count in
 * point order, so each must be below the number of points.
 */
#include "presentation/PolygonGraphic.h"

#include "foundation/MathUtil.h"

namespace game {

void PolygonGraphic::SetShape(std::span<const engine::Vector2> points,
                              std::span<const std::int32_t> triangles, engine::Rect area) {
    m_points.assign(points.begin(), points.end());
    m_triangles.assign(triangles.begin(), triangles.end());
    m_area = area;
}

engine::Texture* PolygonGraphic::mainTexture() const {
    return whiteTexture();
}

void PolygonGraphic::OnPopulateMesh(engine::VertexHelper& vh) {
    vh.Clear();
    if (m_points.empty())
        return;
    const engine::Rect r = rectTransform()->rect();
    // The rect's x and y are its lower-left corner, so the area's offset counts from there.
    const engine::Rect area(r.x + m_area.x, r.y + m_area.y, m_area.width, m_area.height);
    // Local space has y up: the area's top edge is its yMax.
    const float left = area.xMin();
    const float right = area.xMax();
    const float top = area.yMax();
    const float bottom = area.yMin();
    const engine::Color32 colour(color());

    m_vertices.clear();
    for (const engine::Vector2& p : m_points) {
        engine::UIVertex v = engine::UIVertex::simpleVert();
        // Passing top before bottom flips y: with top 50 and bottom -50, p.y 0.25 gives 50 - 0.25
        // * 100 = 25.
        v.position = engine::Vector3(MathUtil::Lerp(p.x, left, right),
                                     MathUtil::Lerp(p.y, top, bottom), 0.0f);
        v.color = colour;
        v.uv0 = p;
        m_vertices.push_back(v);
    }
    if (m_triangles.empty()) {
        for (const engine::UIVertex& v : m_vertices)
            vh.AddVert(v);
        return;
    }
    m_indices.assign(m_triangles.begin(), m_triangles.end());
    vh.AddUIVertexStream(m_vertices, m_indices);
}

}  // namespace game
