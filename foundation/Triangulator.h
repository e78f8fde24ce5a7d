// Ear-clipping triangulation for the stroke and hint meshes: ears judged by
// signed area and a snip test. Degenerate or self-intersecting outlines give
// fewer triangles (possibly none) rather than an error.
#pragma once

#include "engine/Vector2.h"

#include <cstdint>
#include <span>
#include <vector>

namespace game {

class Triangulator {
public:
    Triangulator() = delete;

    // The most points a 16-bit index can reach; a longer outline gives no triangles.
    static constexpr size_t MaxPoints = 65536;

    // Three 16-bit indices into points per triangle, wound clockwise when the
    // whole outline could be cut. When the cut gets stuck, the triangles found
    // so far come back in cutting order, wound the other way.
    static std::vector<uint16_t> Triangulate(std::span<const engine::Vector2> points);
};

}  // namespace game
