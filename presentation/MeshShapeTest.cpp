/*
 * Builds the fixed outline into a named mesh once at start, then shares that one mesh between the
 * filter and the canvas renderer.
 */
#include "presentation/MeshShapeTest.h"

#include <string>
#include <vector>

#include "engine/CanvasRenderer.h"
#include "engine/Mesh.h"
#include "engine/MeshFilter.h"
#include "engine/Vector3.h"
#include "foundation/Triangulator.h"

namespace game {

void MeshShapeTest::Start() {
    auto* filter = GetComponent<engine::MeshFilter>();
    auto* renderer = GetComponent<engine::CanvasRenderer>();
    if (filter == nullptr || renderer == nullptr) {
        throw engine::MissingReferenceError(
            "MeshShapeTest needs a MeshFilter and a CanvasRenderer on its object");
    }

    std::vector<engine::Vector2> uvs;
    std::vector<engine::Vector3> vertices;
    for (const engine::Vector2& p : Outline) {
        // Dividing by the side length maps the outline onto the unit square: (50, 100) becomes
        // about (0.33, 0.67).
        uvs.push_back(p / Size);
        vertices.emplace_back(p.x, p.y, 0.0f);
    }
    const std::vector<std::uint16_t> cut = Triangulator::Triangulate(Outline);
    // The triangulator gives 16-bit indices, widened here to the ints passed to the mesh.
    const std::vector<int> triangles(cut.begin(), cut.end());

    auto* mesh = engine::Object::New<engine::Mesh>();
    mesh->set_name(std::string(MeshName));
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->set_uv(uvs);
    // Normals are derived from the triangles, so those are set first.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();

    filter->set_mesh(mesh);
    renderer->SetMesh(mesh);
    renderer->SetMaterial(m_material.Get(), nullptr);
}

}  // namespace game
