/*
 * Runs a component that builds a twelve-point mesh when it starts, on an object below the canvas,
 * and compares the mesh with the outline table of the component. One player frame carries out the
 * start, so each test sets up its object first and looks at the result afterwards.
 */
#include "presentation/MeshShapeTest.h"

#include <gtest/gtest.h>

#include "drawing/SpriteNameResolver.h"
#include "engine/CanvasRenderer.h"
#include "engine/Debug.h"
#include "engine/Mesh.h"
#include "engine/MeshFilter.h"
#include "engine/Shader.h"
#include "engine/tests/UiFixture.h"

namespace game {
namespace {

using MeshShapeTestTest = engine::UiTest;

TEST_F(MeshShapeTestTest, BuildsTheTwelvePointOutlineIntoTheFilterAndTheRenderer) {
    engine::GameObject* go = engine::GameObject::CreateWithRect("shape", canvas->transform());
    auto* filter = go->AddComponent<engine::MeshFilter>();
    auto* renderer = go->AddComponent<engine::CanvasRenderer>();
    auto* test = go->AddComponent<MeshShapeTest>();
    auto* material = engine::Object::New<engine::Material>(engine::Shader::Find("UI/Default"));
    // Must be set before the frame runs, because the start passes the material on to the renderer.
    test->m_material = material;
    engine::Player::RunFrame();

    const engine::Mesh* mesh = renderer->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(filter->mesh(), mesh);
    EXPECT_EQ(mesh->name(), std::string(MeshShapeTest::MeshName));
    ASSERT_EQ(mesh->vertexCount(), 12);
    for (std::size_t i = 0; i < 12; ++i) {
        const engine::Vector2 p = MeshShapeTest::Outline[i];
        EXPECT_EQ(mesh->vertices()[i], engine::Vector3(p.x, p.y, 0.0f));
        // Texture coordinates are the outline point over 150, so (75, 150) would give (0.5, 1).
        EXPECT_EQ(mesh->uv()[i], p / 150.0f);
    }
    // Ten triangles of a simple twelve-gon.
    EXPECT_EQ(mesh->triangles().size(), 30u);
    EXPECT_EQ(renderer->GetMaterial(), material);
    EXPECT_EQ(renderer->GetTexture(), nullptr);
}

TEST_F(MeshShapeTestTest, WithoutAMeshFilterTheStartFails) {
    engine::LogCapture log;
    engine::GameObject* go = engine::GameObject::CreateWithRect("shape", canvas->transform());
    go->AddComponent<MeshShapeTest>();
    engine::Player::RunFrame();
    // The failed start logs one error and leaves the shared texture unset.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(SpriteNameResolver::GetSharedTexture(), nullptr);
}

}  // namespace
}  // namespace game
