/*
 * Keeps a vertex stream as parallel arrays, one per attribute, beside a list of triangle indices,
 * and converts between that form, whole UIVertex values and a Mesh. Whatever adds, replaces or
 * clears vertices touches all eight arrays together, so one index names the same vertex in each of
 * them, and the size of positions_ serves as the vertex count. The Add methods append,
 * PopulateUIVertex and SetUIVertex work on a vertex already there, and FillMesh hands the result
 * over.
 */
#include "engine/VertexHelper.h"

#include <stdexcept>
#include <string>

namespace engine {

VertexHelper::VertexHelper(const Mesh& mesh) {
    const std::vector<Vector3>& vertices = mesh.vertices();
    const std::size_t n = vertices.size();
    positions_ = vertices;
    colors_ = mesh.colors32();
    // The mesh's colours may be absent or differ in number from its vertices. Such an array is
    // replaced whole by defaults, here and below, because PopulateUIVertex checks its index
    // against positions_ only.
    if (colors_.size() != n) colors_.assign(n, Color32(255, 255, 255, 255));
    uv0_ = mesh.uv();
    if (uv0_.size() != n) uv0_.assign(n, Vector2::zero());
    uv1_ = mesh.uv2();
    if (uv1_.size() != n) uv1_.assign(n, Vector2::zero());
    uv2_.assign(n, Vector2::zero());
    uv3_.assign(n, Vector2::zero());
    normals_ = mesh.normals();
    if (normals_.size() != n) normals_.assign(n, UIVertex().normal);
    tangents_ = mesh.tangents();
    if (tangents_.size() != n) tangents_.assign(n, UIVertex().tangent);
    indices_ = mesh.triangles();
}

void VertexHelper::Clear() {
    positions_.clear();
    colors_.clear();
    uv0_.clear();
    uv1_.clear();
    uv2_.clear();
    uv3_.clear();
    normals_.clear();
    tangents_.clear();
    indices_.clear();
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal,
                           Vector4 tangent) {
    positions_.push_back(position);
    colors_.push_back(color);
    uv0_.push_back(uv0);
    uv1_.push_back(uv1);
    uv2_.push_back(Vector2::zero());
    uv3_.push_back(Vector2::zero());
    normals_.push_back(normal);
    tangents_.push_back(tangent);
}

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector2 uv0) {
    const UIVertex d;
    AddVert(position, color, uv0, Vector2::zero(), d.normal, d.tangent);
}

void VertexHelper::AddVert(const UIVertex& v) {
    AddVert(v.position, v.color, v.uv0, v.uv1, v.normal, v.tangent);
    // The call above has just pushed zeros for these two sets, so back() is the slot of the new
    // vertex.
    uv2_.back() = v.uv2;
    uv3_.back() = v.uv3;
}

void VertexHelper::AddTriangle(int index0, int index1, int index2) {
    indices_.push_back(index0);
    indices_.push_back(index1);
    indices_.push_back(index2);
}

void VertexHelper::AddUIVertexQuad(std::span<const UIVertex, 4> vertices) {
    // Taken before the vertices go in: with 10 present, the quad becomes 10 to 13 and its
    // triangles (10, 11, 12) and (12, 13, 10).
    const int start = currentVertCount();
    for (const UIVertex& v : vertices) AddVert(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexStream(std::span<const UIVertex> vertices, std::span<const int> indices) {
    const int start = currentVertCount();
    for (const UIVertex& v : vertices) AddVert(v);
    // The caller's indices count from 0, so with 4 vertices already present an index of 2 is
    // stored as 6.
    for (int i : indices) indices_.push_back(start + i);
}

void VertexHelper::AddUIVertexTriangleStream(std::span<const UIVertex> vertices) {
    const int start = currentVertCount();
    for (const UIVertex& v : vertices) AddVert(v);
    // One or two vertices left over at the end stay in the arrays but get no triangle: 5 vertices
    // give only (0, 1, 2).
    for (int i = 0; i + 2 < static_cast<int>(vertices.size()); i += 3) {
        AddTriangle(start + i, start + i + 1, start + i + 2);
    }
}

void VertexHelper::Check(int i) const {
    if (i < 0 || i >= currentVertCount()) {
        throw std::out_of_range("VertexHelper: vertex " + std::to_string(i) + " of " +
                                std::to_string(currentVertCount()));
    }
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int i) const {
    Check(i);
    const auto k = static_cast<std::size_t>(i);
    vertex.position = positions_[k];
    vertex.color = colors_[k];
    vertex.uv0 = uv0_[k];
    vertex.uv1 = uv1_[k];
    vertex.uv2 = uv2_[k];
    vertex.uv3 = uv3_[k];
    vertex.normal = normals_[k];
    vertex.tangent = tangents_[k];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int i) {
    Check(i);
    const auto k = static_cast<std::size_t>(i);
    positions_[k] = vertex.position;
    colors_[k] = vertex.color;
    uv0_[k] = vertex.uv0;
    uv1_[k] = vertex.uv1;
    uv2_[k] = vertex.uv2;
    uv3_[k] = vertex.uv3;
    normals_[k] = vertex.normal;
    tangents_[k] = vertex.tangent;
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& out) const {
    out.clear();
    out.reserve(indices_.size());
    for (int index : indices_) {
        UIVertex v;
        // An index without a vertex yields a default UIVertex, so the output still has one entry
        // per index.
        if (index >= 0 && index < currentVertCount()) PopulateUIVertex(v, index);
        out.push_back(v);
    }
}

void VertexHelper::FillMesh(Mesh& mesh) const {
    mesh.Clear();
    mesh.set_vertices(positions_);
    mesh.set_colors32(colors_);
    mesh.set_uv(uv0_);
    mesh.set_uv2(uv1_);
    mesh.set_normals(normals_);
    mesh.set_tangents(tangents_);
    // Set after the vertices, since the mesh refuses indices it has no vertex for.
    mesh.set_triangles(indices_);
    mesh.RecalculateBounds();
}

}  // namespace engine
