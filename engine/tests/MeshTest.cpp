/*
 * Checks that a mesh accepts only arrays that fit together, derives normals and bounds from them,
 * and takes colours in byte or float form. Vertices go in first, because triangles, UVs and
 * colours are checked against the vertex count; a refused array logs an error and leaves data and
 * version alone. The last test builds geometry in a VertexHelper, fills a mesh from it and builds
 * a second helper from that mesh.
 */
#include "engine/Mesh.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/Debug.h"
#include "engine/VertexHelper.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

using MeshTest = EngineTest;

// The corners run clockwise as seen from negative z, and the two triangles share the diagonal from
// corner 0 to corner 2. The winding decides which way the computed normals point.
const std::vector<Vector3> kQuad = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
const std::vector<int> kQuadTriangles = {0, 1, 2, 2, 3, 0};

TEST_F(MeshTest, ArraysThatDoNotFitAreRefusedAndLeaveTheMeshAsItWas) {
    auto* mesh = Object::New<Mesh>();
    mesh->set_vertices(kQuad);
    mesh->set_triangles(kQuadTriangles);
    const std::uint32_t version = mesh->version();

    LogCapture log;
    mesh->set_triangles(std::vector<int>{0, 1});  // not whole triangles
    mesh->set_triangles(std::vector<int>{0, 1, 4});  // no vertex 4
    mesh->set_uv(std::vector<Vector2>(3));  // not one per vertex
    mesh->set_colors32(std::vector<Color32>(5));
    // Shrinking to three vertices would leave index 3 dangling in the stored triangles, so the
    // setter has to check the triangles already held, not just its own argument.
    mesh->set_vertices(std::vector<Vector3>(kQuad.begin(), kQuad.begin() + 3));  // triangles use vertex 3
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
    EXPECT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(mesh->triangles(), kQuadTriangles);
    EXPECT_TRUE(mesh->uv().empty());
    EXPECT_FALSE(mesh->hasColors());
    EXPECT_EQ(mesh->version(), version);

    mesh->Clear();
    EXPECT_EQ(mesh->vertexCount(), 0);
    EXPECT_TRUE(mesh->triangles().empty());
    EXPECT_GT(mesh->version(), version);
}

TEST_F(MeshTest, NormalsFaceTheViewerOfAClockwiseQuadAndBoundsEncloseTheVertices) {
    auto* mesh = Object::New<Mesh>();
    std::vector<Vector3> v = kQuad;
    // Scales, then shifts: the corners at (0, 0) and (1, 1) land on (-1, 3) and (1, 5), the bounds
    // expected below.
    for (Vector3& p : v) p = p * 2.0f + Vector3(-1.0f, 3.0f, 0.0f);
    mesh->set_vertices(v);
    mesh->set_triangles(kQuadTriangles);
    mesh->RecalculateNormals();
    ASSERT_EQ(mesh->normals().size(), 4u);
    // For the first triangle, (0, 2, 0) cross (2, 2, 0) is (0, 0, -4), which normalises to (0, 0,
    // -1).
    for (const Vector3& n : mesh->normals()) EXPECT_EQ(n, Vector3(0.0f, 0.0f, -1.0f));
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->bounds().min(), Vector3(-1.0f, 3.0f, 0.0f));
    EXPECT_EQ(mesh->bounds().max(), Vector3(1.0f, 5.0f, 0.0f));
}

TEST_F(MeshTest, ColoursKeepTheFormTheyWereGivenIn) {
    auto* mesh = Object::New<Mesh>();
    mesh->set_vertices(std::vector<Vector3>(2));
    // A byte survives Color32 storage exactly (a float round trip could
    // truncate 1/255 * 255 to 0).
    mesh->set_colors32(std::vector<Color32>{{1, 2, 3, 4}, {255, 128, 0, 255}});
    EXPECT_EQ(mesh->Color32At(0), Color32(1, 2, 3, 4));
    EXPECT_EQ(mesh->colors32()[1], Color32(255, 128, 0, 255));
    mesh->set_colors(std::vector<Color>{{1.2f, -0.1f, 0.5f, 1.0f}, {0, 0, 0, 0}});
    EXPECT_EQ(mesh->Color32At(0), Color32(255, 0, 127, 255)) << "clamped, times 255, truncated";
    // The clamp applies to the byte view alone; the stored float keeps 1.2.
    EXPECT_EQ(mesh->colors()[0].r, 1.2f);
    EXPECT_EQ(Object::New<Mesh>()->Color32At(0), Color32(255, 255, 255, 255));
}

TEST_F(MeshTest, VertexHelperBuildsQuadsAndFillsAMesh) {
    VertexHelper vh;
    UIVertex quad[4];
    const Vector2 corners[4] = {{0, 0}, {0, 10}, {20, 10}, {20, 0}};
    for (int i = 0; i < 4; ++i) {
        quad[i].position = Vector3(corners[i]);
        quad[i].color = Color32(10, 20, 30, 40);
        quad[i].uv0 = corners[i] * 0.05f;
    }
    // A loose vertex goes first, so the quad starts at index 1 and its corner n sits at index n +
    // 1.
    vh.AddVert(Vector3(-5, -5, 0), Color32(1, 1, 1, 1), {0, 0});
    vh.AddUIVertexQuad(quad);
    EXPECT_EQ(vh.currentVertCount(), 5);
    EXPECT_EQ(vh.currentIndexCount(), 6);
    EXPECT_EQ(std::vector<int>(vh.indices().begin(), vh.indices().end()), (std::vector<int>{1, 2, 3, 3, 4, 1}))
        << "quad triangles are relative to its first vertex";

    UIVertex v;
    vh.PopulateUIVertex(v, 3);
    EXPECT_EQ(v.position, Vector3(20, 10, 0));
    EXPECT_EQ(v.color, Color32(10, 20, 30, 40));
    EXPECT_EQ(v.normal, Vector3(0, 0, -1));
    v.color = Color32(9, 9, 9, 9);
    vh.SetUIVertex(v, 3);
    EXPECT_THROW(vh.PopulateUIVertex(v, 5), std::out_of_range);

    auto* mesh = Object::New<Mesh>();
    vh.FillMesh(*mesh);
    EXPECT_EQ(mesh->vertexCount(), 5);
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{1, 2, 3, 3, 4, 1}));
    EXPECT_EQ(mesh->Color32At(3), Color32(9, 9, 9, 9));
    EXPECT_EQ(mesh->uv()[3], Vector2(1.0f, 0.5f));
    // No RecalculateBounds call comes before this, so filling the mesh must be enough to get
    // correct bounds.
    EXPECT_EQ(mesh->bounds().min(), Vector3(-5, -5, 0));

    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    ASSERT_EQ(stream.size(), 6u);
    // The stream holds one vertex per index: its entry 2 is index 3, the corner at (20, 10).
    EXPECT_EQ(stream[2].position, Vector3(20, 10, 0));

    // Read back from the mesh, the same stream.
    VertexHelper copy(*mesh);
    EXPECT_EQ(copy.currentVertCount(), 5);
    EXPECT_EQ(copy.currentIndexCount(), 6);
    vh.Clear();
    EXPECT_EQ(vh.currentVertCount(), 0);
    EXPECT_EQ(vh.currentIndexCount(), 0);
}

}  // namespace
}  // namespace engine
