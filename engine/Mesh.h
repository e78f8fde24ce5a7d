// Triangle geometry shared by reference: whoever shows a mesh (a canvas
// renderer, a mesh filter) sees its current content. Vertices with optional
// per-vertex uv, colours and normals, one triangle list. Arrays that do not
// fit the vertices are refused with an error line and leave the mesh as it
// was, as the engine does.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/Bounds.h"
#include "engine/Color.h"
#include "engine/Object.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"

namespace engine {

class Mesh final : public Object {
public:
    Mesh() = default;

    // Drops every vertex, attribute and triangle (the capacity is kept).
    void Clear();

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    // Refused when the triangles refer to a vertex beyond the new count.
    // Attributes whose size no longer matches are dropped.
    void set_vertices(std::span<const Vector3> vertices);

    const std::vector<int>& triangles() const { return triangles_; }
    // Refused unless the count is a multiple of 3 and every index names a
    // vertex.
    void set_triangles(std::span<const int> triangles);

    // The attributes below take either nothing or one entry per vertex.
    const std::vector<Vector2>& uv() const { return uv_; }
    void set_uv(std::span<const Vector2> uv);
    const std::vector<Vector2>& uv2() const { return uv2_; }
    void set_uv2(std::span<const Vector2> uv);
    const std::vector<Vector3>& normals() const { return normals_; }
    void set_normals(std::span<const Vector3> normals);
    const std::vector<Vector4>& tangents() const { return tangents_; }
    void set_tangents(std::span<const Vector4> tangents);

    // Colours are kept in the form they were given; the other form is
    // converted on reading (Color32 to Color divides by 255; Color to Color32
    // clamps, multiplies by 255 and truncates).
    bool hasColors() const { return !colors_.empty() || !colors32_.empty(); }
    std::vector<Color> colors() const;
    void set_colors(std::span<const Color> colors);
    std::vector<Color32> colors32() const;
    void set_colors32(std::span<const Color32> colors);
    // One vertex colour without building an array; white when the mesh has
    // no colours.
    Color32 Color32At(int index) const;

    // Face normals (cross product of the two edges from the first corner,
    // so a clockwise quad seen from -z faces -z) summed at each corner and
    // normalised.
    void RecalculateNormals();
    // The box around the vertices (zero for an empty mesh).
    void RecalculateBounds();
    Bounds bounds() const { return bounds_; }
    void set_bounds(Bounds bounds) { bounds_ = bounds; }

    // Goes up with every change, so that a renderer can tell a changed mesh.
    std::uint32_t version() const { return version_; }

private:
    // Takes values for a per-vertex attribute unless they are neither empty
    // nor one per vertex (then an error line); true when taken.
    template <class T>
    bool SetAttribute(const char* what, std::vector<T>& attribute, std::span<const T> values);
    void ClearAttributes();
    void Touch() { ++version_; }

    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    std::vector<Vector2> uv_;
    std::vector<Vector2> uv2_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Color> colors_;
    std::vector<Color32> colors32_;
    Bounds bounds_;
    std::uint32_t version_ = 0;
};

}  // namespace engine
