// Builds a UI mesh: a vertex stream (position, colour, two texture
// coordinates, normal, tangent) and a triangle list, filled by a graphic's
// mesh callback and written into a Mesh at the end. Clear keeps the capacity,
// so a graphic rebuilt every frame allocates nothing.
#pragma once

#include <span>
#include <vector>

#include "engine/Color.h"
#include "engine/Mesh.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"

namespace engine {

struct UIVertex {
    Vector3 position;
    Vector3 normal{0.0f, 0.0f, -1.0f};
    Vector4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
    Vector2 uv1;
    Vector2 uv2;
    Vector2 uv3;

    // The engine's default vertex: at the origin, white, facing -z.
    static constexpr UIVertex simpleVert() { return UIVertex(); }
};

class VertexHelper {
public:
    VertexHelper() = default;
    // A helper holding a copy of mesh's vertices and triangles.
    explicit VertexHelper(const Mesh& mesh);

    void Clear();
    int currentVertCount() const { return static_cast<int>(positions_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(Vector3 position, Color32 color, Vector2 uv0);
    void AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1, Vector3 normal, Vector4 tangent);
    void AddVert(const UIVertex& vertex);
    // Indices of vertices already added (not checked here; the mesh refuses
    // a list that names a vertex it does not have).
    void AddTriangle(int index0, int index1, int index2);
    // Four vertices and the triangles (0, 1, 2), (2, 3, 0) relative to the
    // first of them.
    void AddUIVertexQuad(std::span<const UIVertex, 4> vertices);
    // Vertices with their own index list (relative to the first new vertex).
    void AddUIVertexStream(std::span<const UIVertex> vertices, std::span<const int> indices);
    // Every three vertices make one triangle.
    void AddUIVertexTriangleStream(std::span<const UIVertex> vertices);

    // Reads or replaces vertex i; std::out_of_range outside the stream.
    void PopulateUIVertex(UIVertex& vertex, int i) const;
    void SetUIVertex(const UIVertex& vertex, int i);
    // The triangles as a flat vertex list, three per triangle (out cleared).
    void GetUIVertexStream(std::vector<UIVertex>& out) const;

    // Replaces mesh's content with this stream and triangle list.
    void FillMesh(Mesh& mesh) const;

    std::span<const Vector3> positions() const { return positions_; }
    std::span<const Color32> colors() const { return colors_; }
    std::span<const Vector2> uv0() const { return uv0_; }
    std::span<const int> indices() const { return indices_; }

private:
    void Check(int i) const;

    std::vector<Vector3> positions_;
    std::vector<Color32> colors_;
    std::vector<Vector2> uv0_;
    std::vector<Vector2> uv1_;
    std::vector<Vector2> uv2_;
    std::vector<Vector2> uv3_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<int> indices_;
};

}  // namespace engine
