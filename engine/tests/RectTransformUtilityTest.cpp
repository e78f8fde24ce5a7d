/*
 * Projects world points to screen pixels, once with no camera and once through an orthographic
 * camera that a canvas is attached to. The second test sets up screen, camera, canvas and item,
 * runs a frame, and then converts the item's world corners.
 */
#include "engine/RectTransformUtility.h"

#include <gtest/gtest.h>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

class RectTransformUtilityTest : public EngineTest {
protected:
    // The screen size is static state, so it is put back here to keep one test's size out of the
    // next.
    void TearDown() override {
        Screen::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(RectTransformUtilityTest, WithoutACameraWorldPointsArePixels) {
    EXPECT_EQ(RectTransformUtility::WorldToScreenPoint(nullptr, {12.5f, -3.0f, 40.0f}), Vector2(12.5f, -3.0f));
}

TEST_F(RectTransformUtilityTest, ARectangleOnACameraCanvasLandsOnThePixelsItCovers) {
    // 16 world units over 2048 pixels, and two pixels per canvas unit.
    Screen::SetSize(2048, 1024);
    GameObject* camObject = GameObject::Create("camera");
    camObject->transform()->set_position({5.0f, 2.0f, -10.0f});
    auto* cam = camObject->AddComponent<Camera>();
    cam->set_orthographic(true);
    // The orthographic size is half the visible height: 8 units high and, at an aspect of 2, 16
    // wide, or 128 pixels per unit.
    cam->set_orthographicSize(4.0f);
    auto* canvas = GameObject::CreateWithRect("canvas")->AddComponent<Canvas>();
    canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
    canvas->set_worldCamera(cam);
    canvas->set_scaleFactor(2.0f);
    GameObject* item = GameObject::CreateWithRect("item", canvas->transform());
    auto* rt = static_cast<RectTransform*>(item->transform());
    rt->set_anchorMin(Vector2::zero());
    rt->set_anchorMax(Vector2::zero());
    rt->set_pivot(Vector2::zero());
    rt->set_anchoredPosition({100.0f, 50.0f});
    rt->set_sizeDelta({300.0f, 200.0f});
    Player::RunFrame();

    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Anchored at the lower-left corner, the item spans (100, 50) to (400, 250) in canvas units,
    // and the scale factor of 2 doubles both.
    EXPECT_EQ(RectTransformUtility::WorldToScreenPoint(cam, corners[0]), Vector2(200.0f, 100.0f));
    EXPECT_EQ(RectTransformUtility::WorldToScreenPoint(cam, corners[2]), Vector2(800.0f, 500.0f));
    // The same world points seen without the camera are not pixels.
    EXPECT_NE(RectTransformUtility::WorldToScreenPoint(nullptr, corners[2]), Vector2(800.0f, 500.0f));
}

}  // namespace
}  // namespace engine
