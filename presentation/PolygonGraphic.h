// A filled polygon mapped into a drawing area of the graphic's rectangle:
// the points are normalised, x to the right and y downward ((0, 0) is the
// area's top-left corner, (1, 1) its bottom-right), and each point is also
// its own texture coordinate. The node views draw shape items with it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/MaskableGraphic.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "presentation/MaterialSlot.h"

namespace game {

class PolygonGraphic : public engine::MaskableGraphic {
public:
    PolygonGraphic() = default;

    // Stores the shape; the caller marks the graphic dirty. Without triangles
    // the vertices are built and nothing is drawn. area is relative to the
    // graphic's rectangle.
    void SetShape(std::span<const engine::Vector2> points, std::span<const std::int32_t> triangles,
                  engine::Rect area);

    // The shared white texture.
    engine::Texture* mainTexture() const override;

    MaterialSlot& GetMaterialSlot() { return m_materialSlot; }
    const std::vector<engine::Vector2>& GetPoints() const { return m_points; }
    const std::vector<std::int32_t>& GetTriangles() const { return m_triangles; }
    engine::Rect GetArea() const { return m_area; }

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    std::vector<engine::Vector2> m_points;
    std::vector<std::int32_t> m_triangles;
    engine::Rect m_area;
    // The view records the item's mask here; the drawing does not read it.
    MaterialSlot m_materialSlot;
    // Reused by every rebuild.
    std::vector<engine::UIVertex> m_vertices;
    std::vector<int> m_indices;
};

}  // namespace game
