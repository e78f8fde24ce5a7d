// A triangulated outline: what a drawable polygon of the content turns into
// and what a draw record carries to the shape graphic of a panel's view.
// Immutable once made.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Vector2.h"

namespace game {

class PolygonShape {
public:
    // Keeps the points in their order (the caller may move them in) and
    // triangulates them: three indices into the outline per triangle.
    explicit PolygonShape(std::vector<engine::Vector2> points);

    const std::vector<engine::Vector2>& GetOutline() const { return m_outline; }
    const std::vector<std::int32_t>& GetTriangles() const { return m_triangles; }

private:
    std::vector<engine::Vector2> m_outline;
    std::vector<std::int32_t> m_triangles;
};

}  // namespace game
