/*
 * Checks when a graphic rebuilds its mesh and what it then hands to its canvas renderer. A change
 * only marks the graphic dirty; the work happens in the canvas update of the next
 * Player::RunFrame, so the tests change something, run a frame and then read the renderer.
 * CountingGraphic's populates counter tells a rebuild from a frame that left the mesh alone. The
 * last test reads the texture coordinates, colours and sizes that Image and RawImage produce.
 */
#include "engine/Graphic.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/CanvasUpdateRegistry.h"
#include "engine/Debug.h"
#include "engine/Image.h"
#include "engine/RawImage.h"
#include "engine/tests/UiFixture.h"

namespace engine {
namespace {

using GraphicTest = UiTest;

// Needs a graphic whose mesh has been built, since GetMesh returns null before the first canvas
// update. The order is lower left, upper left, upper right, lower right.
std::vector<Vector2> Uvs(const Graphic* g) { return g->canvasRenderer()->GetMesh()->uv(); }

TEST_F(GraphicTest, DirtyGraphicsAreRebuiltOnceBeforeDrawing) {
    auto* g = Add<CountingGraphic>("g", Rect(0, 0, 40, 20));
    CanvasRenderer* renderer = g->GetComponent<CanvasRenderer>();
    ASSERT_NE(renderer, nullptr) << "a graphic brings its canvas renderer";
    EXPECT_EQ(renderer->GetMesh(), nullptr) << "nothing built before the canvas update";

    // Two requests before the same frame: the graphic is marked dirty and then changes colour, yet
    // the mesh is populated once.
    g->SetAllDirty();
    g->set_color(Color::red());
    Player::RunFrame();
    EXPECT_EQ(g->populates, 1);
    const Mesh* mesh = renderer->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount(), 4);
    // Vertex 2 is the corner opposite vertex 0, so it carries the full 40 x 20 size.
    EXPECT_EQ(mesh->vertices()[2], Vector3(40.0f, 20.0f, 0.0f));
    EXPECT_EQ(mesh->Color32At(0), Color32(255, 0, 0, 255));
    EXPECT_EQ(renderer->GetMaterial(), Graphic::defaultGraphicMaterial());
    EXPECT_EQ(renderer->GetTexture(), Graphic::whiteTexture());

    Player::RunFrames(3);
    EXPECT_EQ(g->populates, 1) << "a steady frame rebuilds nothing";

    // A changed rectangle, size or pivot, rebuilds the mesh.
    auto* rt = g->rectTransform();
    rt->set_pivot({0.5f, 0.5f});
    Player::RunFrame();
    EXPECT_EQ(g->populates, 2);
    // Vertices are measured from the pivot: with the pivot at the middle of 40 x 20, the lower
    // left corner is at (-0.5 * 40, -0.5 * 20).
    EXPECT_EQ(renderer->GetMesh()->vertices()[0], Vector3(-20.0f, -10.0f, 0.0f));
    rt->set_sizeDelta({10.0f, 10.0f});
    Player::RunFrame();
    EXPECT_EQ(g->populates, 3);
}

TEST_F(GraphicTest, DisabledGraphicIgnoresRebuildsAndLeavesItsRendererAlone) {
    auto* g = Add<CountingGraphic>("mesh item", Rect(0, 0, 40, 20));
    Player::RunFrame();
    ASSERT_EQ(g->populates, 1);

    // As the node views do for mesh items: the graphic is disabled and the
    // renderer shows a mesh and material of its own.
    g->set_enabled(false);
    CanvasRenderer* renderer = g->canvasRenderer();
    EXPECT_EQ(renderer->GetMesh(), nullptr) << "disabling clears the renderer's mesh";
    auto* stroke = Object::New<Mesh>();
    auto* strokeMaterial = Object::New<Material>(Shader::Find("Unlit/Color"));
    renderer->SetMesh(stroke);
    renderer->SetMaterial(strokeMaterial, nullptr);
    // Three different requests, for everything, for the colour and for the material, none of which
    // may reach the renderer while the graphic is disabled.
    g->SetAllDirty();
    g->set_color(Color::blue());
    g->set_material(Object::New<Material>(Shader::Find("UI/Default")));
    Player::RunFrames(2);
    EXPECT_EQ(g->populates, 1);
    EXPECT_EQ(renderer->GetMesh(), stroke);
    EXPECT_EQ(renderer->GetMaterial(), strokeMaterial);

    // Enabling it again rebuilds everything.
    g->set_enabled(true);
    Player::RunFrame();
    EXPECT_EQ(g->populates, 2);
    EXPECT_NE(renderer->GetMesh(), stroke);
    // The material set while the graphic was disabled was kept, and is handed over by this
    // rebuild.
    EXPECT_EQ(renderer->GetMaterial(), g->material());

    // An inactive object counts as disabled; activation rebuilds.
    g->gameObject()->SetActive(false);
    // This request must not raise the count while the object is inactive; the rebuild to 3 comes
    // with the activation.
    g->SetVerticesDirty();
    Player::RunFrame();
    EXPECT_EQ(g->populates, 2);
    g->gameObject()->SetActive(true);
    Player::RunFrame();
    EXPECT_EQ(g->populates, 3);
}

TEST_F(GraphicTest, RebuildRequestsDuringTheRebuildWaitAndFailuresStayLocal) {
    auto* a = Add<CountingGraphic>("a", Rect(0, 0, 10, 10));
    auto* b = Add<CountingGraphic>("b", Rect(0, 0, 10, 10));
    Player::RunFrame();
    ASSERT_EQ(a->populates, 1);

    // b asks a (already rebuilt this pass) and itself for more: next frame.
    b->touchDuringRebuild = a;
    // a is queued before b, so a has had its turn when b's rebuild asks for it again.
    a->SetVerticesDirty();
    b->SetVerticesDirty();
    Player::RunFrame();
    EXPECT_EQ(a->populates, 2);
    EXPECT_EQ(b->populates, 2);
    // One request is carried over and it is a's: a reaches 3 in the next frame, while b is next
    // rebuilt in the last pass and ends at 3 there.
    EXPECT_EQ(CanvasUpdateRegistry::PendingCount(), 1);
    // Cleared so that b's rebuild in the last pass asks for nothing more.
    b->touchDuringRebuild = nullptr;
    Player::RunFrame();
    EXPECT_EQ(a->populates, 3);
    EXPECT_EQ(CanvasUpdateRegistry::PendingCount(), 0);

    // A mesh callback that throws is logged; the others are still rebuilt.
    a->fail = true;
    // a goes first again, so b's count can rise only if the pass carries on after the throw.
    a->SetVerticesDirty();
    b->SetVerticesDirty();
    LogCapture log;
    Player::RunFrame();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(b->populates, 3);
}

TEST_F(GraphicTest, ImagesStretchTheirSpriteAndRawImagesTheirUvRect) {
    auto* texture = Object::New<Texture2D>(200, 100);
    // The sprite covers x 50 to 150 of 200 and y 0 to 50 of 100, which gives u 0.25 to 0.75 and v
    // 0 to 0.5 in the coordinates expected below.
    Sprite* sprite = Sprite::Create(texture, Rect(50, 0, 100, 50));
    auto* image = Add<Image>("image", Rect(10, 10, 30, 30));
    image->set_color(Color(1.0f, 1.0f, 1.0f, 0.5f));
    Player::RunFrame();
    // Without a sprite: the plain colour, on the white texture.
    EXPECT_EQ(image->canvasRenderer()->GetTexture(), Graphic::whiteTexture());
    EXPECT_EQ(Uvs(image), (std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    // An alpha of 0.5 * 255 = 127.5 is cut to 127, not rounded up.
    EXPECT_EQ(image->canvasRenderer()->GetMesh()->Color32At(0), Color32(255, 255, 255, 127));

    image->set_sprite(sprite);
    Player::RunFrame();
    EXPECT_EQ(image->canvasRenderer()->GetTexture(), texture);
    EXPECT_EQ(Uvs(image), (std::vector<Vector2>{{0.25f, 0}, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 0}}));
    EXPECT_EQ(image->canvasRenderer()->GetMesh()->vertices()[2], Vector3(30, 30, 0)) << "stretched over the rect";
    image->set_preserveAspect(true);
    EXPECT_TRUE(image->preserveAspect());
    // Takes the size of the sprite's rectangle, 100 x 50, not that of the whole 200 x 100 texture.
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->sizeDelta(), Vector2(100, 50));

    auto* target = Object::New<RenderTexture>(64, 64, 0);
    auto* raw = Add<RawImage>("raw", Rect(0, 0, 64, 64));
    EXPECT_EQ(raw->uvRect(), Rect(0, 0, 1, 1));
    raw->set_texture(target);
    // A width of 2 runs past the texture's edge on purpose: the coordinates go into the mesh as
    // given, not clamped to 1.
    raw->set_uvRect(Rect(0, 0, 2, 0.5f));
    Player::RunFrame();
    EXPECT_EQ(raw->canvasRenderer()->GetTexture(), target);
    EXPECT_EQ(Uvs(raw), (std::vector<Vector2>{{0, 0}, {0, 0.5f}, {2, 0.5f}, {2, 0}}));
}

}  // namespace
}  // namespace engine
