#include "engine/Canvas.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Screen.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

class CanvasTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(1024, 768);
    }
    void TearDown() override {
        Screen::Reset();
        EngineTest::TearDown();
    }

    // A child rect of the given size at the canvas's lower-left corner plus
    // offset.
    static RectTransform* Corner(Canvas* canvas, Vector2 offset, Vector2 size) {
        GameObject* go = GameObject::CreateWithRect("item", canvas->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->set_anchorMin(Vector2::zero());
        rt->set_anchorMax(Vector2::zero());
        rt->set_pivot(Vector2::zero());
        rt->set_sizeDelta(size);
        rt->set_anchoredPosition(offset);
        return rt;
    }
};

TEST_F(CanvasTest, OverlayCanvasCoversTheScreenInScreenPixels) {
    GameObject* go = GameObject::Create("ui");  // a plain transform is replaced
    auto* canvas = go->AddComponent<Canvas>();
    RectTransform* rt = canvas->rectTransform();
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(go->transform(), rt);
    EXPECT_TRUE(canvas->isRootCanvas());
    EXPECT_EQ(canvas->renderCamera(), nullptr);
    EXPECT_EQ(rt->sizeDelta(), Vector2(1024.0f, 768.0f));
    EXPECT_EQ(rt->position(), Vector3(512.0f, 384.0f, 0.0f));

    RectTransform* item = Corner(canvas, {10.0f, 20.0f}, {100.0f, 50.0f});
    Vector3 corners[4];
    item->GetWorldCorners(corners);
    EXPECT_EQ(corners[0], Vector3(10.0f, 20.0f, 0.0f));
    EXPECT_EQ(corners[2], Vector3(110.0f, 70.0f, 0.0f));

    // A new screen size is taken on the next frame's canvas update.
    Screen::SetSize(768, 1024);
    Player::RunFrame();
    EXPECT_EQ(rt->sizeDelta(), Vector2(768.0f, 1024.0f));
    EXPECT_EQ(rt->position(), Vector3(384.0f, 512.0f, 0.0f));

    // A scale factor makes canvas units bigger than pixels.
    canvas->set_scaleFactor(2.0f);
    EXPECT_EQ(rt->sizeDelta(), Vector2(384.0f, 512.0f));
    item->GetWorldCorners(corners);
    EXPECT_EQ(corners[0], Vector3(20.0f, 40.0f, 0.0f));

    // A canvas under another is part of it and keeps its own transform.
    GameObject* inner = GameObject::CreateWithRect("inner", rt);
    auto* nested = inner->AddComponent<Canvas>();
    EXPECT_FALSE(nested->isRootCanvas());
    EXPECT_EQ(nested->rootCanvas(), canvas);
    EXPECT_EQ(static_cast<RectTransform*>(inner->transform())->sizeDelta(), Vector2(100.0f, 100.0f));
}

TEST_F(CanvasTest, CameraCanvasFollowsItsCamerasTargetAndView) {
    GameObject* camObject = GameObject::Create("camera");
    camObject->transform()->set_position({3.0f, -2.0f, -10.0f});
    auto* cam = camObject->AddComponent<Camera>();
    cam->set_orthographic(true);
    cam->set_orthographicSize(1.0f);
    cam->set_targetTexture(Object::New<RenderTexture>(350, 350, 24));

    // As the view cameras do it: a child canvas object, camera mode.
    GameObject* canvasObject = GameObject::CreateWithRect("canvas", camObject->transform());
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
    canvas->set_worldCamera(cam);
    canvasObject->transform()->set_localPosition({0.0f, 0.0f, 1.0f});  // has no effect on drawing
    EXPECT_EQ(canvas->renderCamera(), cam);
    EXPECT_EQ(canvas->rectTransform()->sizeDelta(), Vector2(350.0f, 350.0f));

    Player::RunFrame();
    RectTransform* item = Corner(canvas, {175.0f, 35.0f}, {175.0f, 35.0f});
    Vector3 corners[4];
    item->GetWorldCorners(corners);
    const Vector3 lowerLeft = cam->WorldToScreenPoint(corners[0]);
    const Vector3 upperRight = cam->WorldToScreenPoint(corners[2]);
    EXPECT_NEAR(lowerLeft.x, 175.0f, 1e-3f);
    EXPECT_NEAR(lowerLeft.y, 35.0f, 1e-3f);
    EXPECT_NEAR(upperRight.x, 350.0f, 1e-3f);
    EXPECT_NEAR(upperRight.y, 70.0f, 1e-3f);
    EXPECT_NEAR(lowerLeft.z, 100.0f, 1e-3f) << "at the plane distance";

    // A new target size reaches the canvas at once.
    cam->set_targetTexture(Object::New<RenderTexture>(128, 64, 0));
    EXPECT_EQ(canvas->rectTransform()->sizeDelta(), Vector2(128.0f, 64.0f));
    // Without its camera a camera-mode canvas covers the screen.
    canvas->set_worldCamera(nullptr);
    EXPECT_EQ(canvas->renderCamera(), nullptr);
    EXPECT_EQ(canvas->rectTransform()->sizeDelta(), Vector2(1024.0f, 768.0f));
}

}  // namespace
}  // namespace engine
