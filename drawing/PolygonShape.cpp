/*
 * Fills a shape's outline and derives the triangle indices from it at construction.
 */
#include "drawing/PolygonShape.h"

#include <utility>

#include "foundation/PolygonMath.h"

namespace game {

// m_outline is declared before m_triangles, so it already holds the moved points when Triangulate
// reads it.
PolygonShape::PolygonShape(std::vector<engine::Vector2> points)
    : m_outline(std::move(points)), m_triangles(PolygonMath::Triangulate(m_outline)) {}

}  // namespace game
