/*
 * Checks the draw commands built from a canvas and the order in which a frame renders its cameras.
 * The tests build a small scene, run a player frame to update it, and then collect the draws. Most
 * results are compared as a text dump of name, texture, stencil state, pixel box and triangle
 * count. One command is also followed into the vertex and index arrays that the list's commands
 * share.
 */
#include "engine/CanvasDrawList.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Image.h"
#include "engine/Mask.h"
#include "engine/RawImage.h"
#include "engine/RenderFrame.h"
#include "engine/tests/UiFixture.h"

namespace engine {
namespace {

using CanvasDrawListTest = UiTest;

TEST_F(CanvasDrawListTest, ImageUnderAMaskDrawsInsideItsStencilMark) {
    auto* sheet = Object::New<Texture2D>(400, 200);
    sheet->set_name("sheet");
    auto* frame = Add<Image>("frame", Rect(50, 50, 200, 100));
    frame->set_sprite(Sprite::Create(sheet, Rect(0, 0, 200, 100)));
    // With its graphic hidden the mask still writes the stencil but no colour, hence colour=0 in
    // its two lines below.
    frame->gameObject()->AddComponent<Mask>()->set_showMaskGraphic(false);
    // The child's rectangle counts from the frame's corner at (50, 50), so its box starts at (60,
    // 60).
    auto* picture = Add<Image>("picture", Rect(10, 10, 30, 20), frame->transform());
    picture->set_color(Color(1.0f, 0.0f, 0.0f, 0.5f));
    Add<Image>("hidden", Rect(0, 0, 5, 5), frame->transform())->gameObject()->SetActive(false);
    // A disabled graphic whose renderer holds a mesh of its own still draws.
    auto* stroke = Add<Image>("stroke", Rect(0, 0, 10, 10));
    stroke->set_enabled(false);
    auto* strokeMesh = Object::New<Mesh>();
    strokeMesh->set_vertices(std::vector<Vector3>{{0, 0, 0}, {0, 4, 0}, {4, 0, 0}});
    strokeMesh->set_triangles(std::vector<int>{0, 1, 2});
    stroke->canvasRenderer()->SetMesh(strokeMesh);
    stroke->canvasRenderer()->SetMaterial(Object::New<Material>(Shader::Find("Unlit/Color")), nullptr);
    Add<Image>("after", Rect(0, 0, 10, 10));
    Player::RunFrame();

    CanvasDrawList list;
    list.AddCanvas(*canvas);
    // A mask draws twice around its children. "frame" writes 1 into the stencil over its box,
    // "picture" draws where the lowest bit is 1, and "frame pop" sets the mark back to 0, so
    // "stroke" and "after" draw with no stencil test. The inactive "hidden" gives no command.
    EXPECT_EQ(list.Describe(),
              "frame tex=sheet stencil(ref=1 Always Replace read=255 write=255 colour=0) box=(50,50)-(250,150) tris=2\n"
              "picture tex=White stencil(ref=1 Equal Keep read=1 write=0 colour=15) box=(60,60)-(90,80) tris=2\n"
              "frame pop tex=sheet stencil(ref=1 Always Zero read=255 write=255 colour=0) box=(50,50)-(250,150) tris=2\n"
              "stroke tex=none box=(0,0)-(4,4) tris=1\n"
              "after tex=White box=(0,0)-(10,10) tris=2\n");

    const DrawCommand& c = list.commands()[1];
    EXPECT_EQ(c.vertexCount, 4);
    EXPECT_EQ(c.indexCount, 6);
    // Positions are in canvas pixels, not relative to the image. The corners run lower left, upper
    // left, upper right, so corner 1 is (60, 80) and corner 2 has uv (1, 1).
    EXPECT_EQ(list.positions()[static_cast<std::size_t>(c.firstVertex) + 1], Vector3(60, 80, 0));
    // Alpha 0.5 * 255 = 127.5 is cut to 127, not rounded up.
    EXPECT_EQ(list.colors()[static_cast<std::size_t>(c.firstVertex)], Color32(255, 0, 0, 127));
    EXPECT_EQ(list.uvs()[static_cast<std::size_t>(c.firstVertex) + 2], Vector2(1, 1));
    // Indices count from the command's own first vertex: the second triangle starts at 2 although
    // the vertices of "frame" lie earlier in the array.
    EXPECT_EQ(list.indices()[static_cast<std::size_t>(c.firstIndex) + 3], 2);
    // The image's tint travels in its vertex colours, so the command's own colour stays white.
    EXPECT_TRUE(c.color.Equals(Color::white()));
    EXPECT_EQ(list.commands()[0].texture, sheet);

    // Building again gives the same list (the lists are reused).
    list.Clear();
    list.AddCanvas(*canvas);
    EXPECT_EQ(list.commands().size(), 5u);
}

TEST_F(CanvasDrawListTest, CameraPassesRenderTexturesBeforeTheirViewers) {
    // Two cameras of equal depth: the second-made one draws into a texture
    // the first one's canvas shows, so it renders first.
    auto makeCamera = [](const char* name, int size) {
        GameObject* go = GameObject::Create(name);
        auto* cam = go->AddComponent<Camera>();
        cam->set_orthographic(true);
        cam->set_orthographicSize(1.0f);
        cam->set_depth(-10.0f);
        cam->set_targetTexture(Object::New<RenderTexture>(size, size, 24));
        // The texture takes the camera's name, which lets the dump below read "tex=nested".
        cam->targetTexture()->set_name(name);
        // The canvas sits below the camera's object, where GetComponentInChildren finds it later.
        GameObject* canvasObject = GameObject::CreateWithRect(std::string(name) + " canvas", go->transform());
        auto* c = canvasObject->AddComponent<Canvas>();
        c->set_renderMode(RenderMode::ScreenSpaceCamera);
        c->set_worldCamera(cam);
        return cam;
    };
    Camera* viewer = makeCamera("viewer", 350);
    Camera* nested = makeCamera("nested", 350);
    Canvas* viewerCanvas = viewer->GetComponentInChildren<Canvas>();
    auto* shown = Add<RawImage>("shown", Rect(35, 35, 175, 175), viewerCanvas->transform());
    shown->set_texture(nested->targetTexture());
    // The scale makes 175 pixels 350, so the box runs from 35 to 385. It is not cut at the
    // target's edge of 350.
    shown->transform()->set_localScale({2.0f, 2.0f, 1.0f});
    // A mask texture on a material counts as well as the main texture.
    auto* masked = Add<Image>("masked", Rect(0, 0, 10, 10), nested->GetComponentInChildren<Canvas>()->transform());
    auto* maskMaterial = Object::New<Material>(Shader::Find("UI/Tint and Mask"));
    // The material is filled here but given to the image only after the first build. Until then
    // the nested camera does not read the viewer's texture, and the dependency runs one way.
    maskMaterial->SetTexture("_MaskTex", viewer->targetTexture());
    (void)masked;
    Add<Image>("overlay", Rect(0, 0, 10, 10));
    Player::RunFrame();

    RenderFrame frame;
    frame.Build();
    // One pass for each of the two cameras and one for the overlay canvas.
    ASSERT_EQ(frame.passCount(), 3);
    EXPECT_EQ(frame.pass(0).camera, nested);
    EXPECT_EQ(frame.pass(1).camera, viewer);
    EXPECT_EQ(frame.pass(2).camera, nullptr) << "overlays last, onto the screen";
    EXPECT_TRUE(frame.pass(1).clearColor.Equals(Color::clear()));
    EXPECT_EQ(frame.pass(1).target, viewer->targetTexture());
    // Canvas pixels of the camera's target, exact although the canvas itself
    // is scaled to world units.
    EXPECT_EQ(frame.pass(1).draws.Describe(), "shown tex=nested box=(35,35)-(385,385) tris=2\n");
    EXPECT_EQ(frame.pass(2).draws.Describe(), "overlay tex=White box=(0,0)-(10,10) tris=2\n");

    // Both reading each other: the depth order stands.
    masked->set_material(maskMaterial);
    Player::RunFrame();
    frame.Build();
    // Neither camera can go before the other now, and their depths are equal, so the order in
    // which they were made decides.
    EXPECT_EQ(frame.pass(0).camera, viewer);
    EXPECT_EQ(frame.pass(1).camera, nested);

    // A camera that leaves out layer 0 clears its target and draws nothing.
    viewer->set_cullingMask(2);
    frame.Build();
    EXPECT_TRUE(frame.pass(0).draws.commands().empty());
}

}  // namespace
}  // namespace engine
