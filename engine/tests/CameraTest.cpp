/*
 * Checks how a camera maps world points to screen pixels and back, and how the list of registered
 * cameras changes as they are enabled, deactivated and destroyed. The tests make cameras through
 * one helper, set a projection and a screen or texture size, and compare mapped points with
 * numbers worked out by hand. Screen size is static state shared by the tests, so it is set before
 * points are mapped and restored in tear-down. The camera registry is static too, and its expected
 * contents rely on a test starting with no cameras.
 */
#include "engine/Camera.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

class CameraTest : public EngineTest {
protected:
    void TearDown() override {
        Screen::Reset();
        EngineTest::TearDown();
    }

    static Camera* MakeCamera(const char* name, Vector3 position) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(position);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, OrthographicCameraMapsItsViewOntoItsTarget) {
    // A view camera as the node views make them: 2 x 2 world units onto a
    // 350 x 350 texture.
    Camera* cam = MakeCamera("view", {1.0f, 0.0f, -10.0f});
    cam->set_orthographic(true);
    cam->set_orthographicSize(1.0f);
    cam->set_targetTexture(Object::New<RenderTexture>(350, 350, 24));
    EXPECT_EQ(cam->pixelWidth(), 350);
    EXPECT_EQ(cam->aspect(), 1.0f);

    // Screen z is the distance in front of the camera: it stands at z = -10, so world z 5 gives
    // 15. Orthographic size 1 is half the view's height, so the view spans x 0 to 2 and y -1 to 1
    // at 175 pixels a unit; x = 1.5 lands at 262.5.
    struct Case {
        Vector3 world;
        Vector3 screen;
    } cases[] = {
        {{1.0f, 0.0f, 0.0f}, {175.0f, 175.0f, 10.0f}},
        {{2.0f, 1.0f, 0.0f}, {350.0f, 350.0f, 10.0f}},
        {{0.0f, -1.0f, 5.0f}, {0.0f, 0.0f, 15.0f}},
        {{1.5f, 0.5f, -10.0f}, {262.5f, 262.5f, 0.0f}},
    };
    // The same pair is used in both directions, so the two mappings must undo each other, even at
    // depth 0.
    for (const Case& c : cases) {
        EXPECT_EQ(cam->WorldToScreenPoint(c.world), c.screen) << c.world.ToString();
        EXPECT_EQ(cam->ScreenToWorldPoint(c.screen), c.world) << c.screen.ToString();
    }

    // Without a target it covers the screen; a viewport rect takes part of it.
    Screen::SetSize(800, 400);
    // At aspect 2 the half-width is 2, so the view spans x -1 to 3 and (3, 1) is its upper right
    // corner.
    cam->set_targetTexture(nullptr);
    EXPECT_EQ(cam->aspect(), 2.0f);
    EXPECT_EQ(cam->WorldToScreenPoint({3.0f, 1.0f, 0.0f}), Vector3(800.0f, 400.0f, 10.0f));
    cam->set_rect(Rect(0.5f, 0.0f, 0.5f, 1.0f));
    // The right half is 400 x 400 pixels, so the aspect is 1 again. Screen points still count from
    // the corner of the whole screen: the view's centre lands at 400 + 200 = 600.
    EXPECT_EQ(cam->pixelRect(), Rect(400.0f, 0.0f, 400.0f, 400.0f));
    EXPECT_EQ(cam->WorldToScreenPoint({1.0f, 0.0f, 0.0f}), Vector3(600.0f, 200.0f, 10.0f));

    // A turned camera turns its view: rotated by 90 degrees about z, its
    // right-hand side points along world +y.
    cam->set_rect(Rect(0, 0, 1, 1));
    Screen::SetSize(400, 400);
    cam->transform()->set_rotation(Quaternion::Euler(0, 0, 90));
    const Vector3 p = cam->WorldToScreenPoint({1.0f, 1.0f, 0.0f});
    // The point is one unit above the camera in the world, which is one half-width to the right in
    // its turned view: 200 + 200 = 400, at middle height.
    EXPECT_NEAR(p.x, 400.0f, 1e-3f);
    EXPECT_NEAR(p.y, 200.0f, 1e-3f);
}

TEST_F(CameraTest, PerspectiveAndIdentityMappings) {
    Screen::SetSize(400, 400);
    Camera* cam = MakeCamera("eye", Vector3::zero());
    // A new camera is in perspective, so no projection switch is needed here.
    cam->set_fieldOfView(90.0f);
    // At distance 10 the view is 20 units high.
    const Vector3 s = cam->WorldToScreenPoint({10.0f, -5.0f, 10.0f});
    // 400 pixels for 20 units is 20 pixels a unit: x = 200 + 10 * 20 and y = 200 - 5 * 20.
    EXPECT_NEAR(s.x, 400.0f, 1e-3f);
    EXPECT_NEAR(s.y, 100.0f, 1e-3f);
    // The way back needs the depth in s.z, since in perspective one pixel stands for a whole ray
    // of points.
    const Vector3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(back.x, 10.0f, 1e-3f);
    EXPECT_NEAR(back.y, -5.0f, 1e-3f);
    EXPECT_NEAR(back.z, 10.0f, 1e-3f);

    // The identity camera of headless tests: world points are screen pixels.
    cam->set_screenIdentity(true);
    EXPECT_EQ(cam->WorldToScreenPoint({12.5f, 7.0f, 3.0f}), Vector3(12.5f, 7.0f, 3.0f));
    EXPECT_EQ(cam->ScreenToWorldPoint({12.5f, 7.0f, 3.0f}), Vector3(12.5f, 7.0f, 3.0f));
    // Viewport points are fractions of the 400 x 400 screen: 200 / 400 and 100 / 400.
    EXPECT_EQ(cam->WorldToViewportPoint({200.0f, 100.0f, 0.0f}), Vector3(0.5f, 0.25f, 0.0f));
}

TEST_F(CameraTest, AnIdentityCameraFindsARectangleUnderAScreenPointAsAnOverlayDoes) {
    Screen::SetSize(400, 300);
    Camera* cam = MakeCamera("screen", Vector3::zero());
    cam->set_screenIdentity(true);
    // CreateWithRect gives the object a RectTransform, which the static_cast relies on.
    auto* rect = static_cast<RectTransform*>(GameObject::CreateWithRect("button")->transform());
    rect->set_sizeDelta({100.0f, 40.0f});
    rect->set_position({200.0f, 150.0f, 0.0f});
    // The camera's near plane lies in front of the rectangle's plane.
    for (const Camera* camera : {static_cast<const Camera*>(nullptr), static_cast<const Camera*>(cam)}) {
        SCOPED_TRACE(camera == nullptr ? "overlay" : "identity camera");
        // The rectangle is centred on its position and covers x 150 to 250 and y 130 to 170, so x
        // = 220 is inside and x = 260 is past the right edge.
        EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rect, {220.0f, 160.0f}, camera));
        EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rect, {260.0f, 160.0f}, camera));
        Vector3 world;
        ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, {220.0f, 160.0f}, camera, world));
        EXPECT_EQ(world, Vector3(220.0f, 160.0f, 0.0f));
    }
}

TEST_F(CameraTest, RegistryFollowsEnabledActiveCamerasAndMainIsTheMarkedOne) {
    Camera* a = MakeCamera("a", Vector3::zero());
    Camera* b = MakeCamera("b", Vector3::zero());
    Camera* c = MakeCamera("c", Vector3::zero());
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a, b, c}));
    // Three enabled cameras are not enough: without a marked one there is no main camera.
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(a->backgroundColor().Equals(Color::clear())) << "view cameras clear to transparent black";

    b->set_isMainCamera(true);
    EXPECT_EQ(Camera::main(), b);
    b->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    // A camera that comes back joins the end of the registry instead of its old place, so b now
    // follows c.
    b->gameObject()->SetActive(true);
    a->set_enabled(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{c, b}));

    // The registry is now c, b, a. Depth -10 puts c and a before b, which keeps its default depth.
    a->set_enabled(true);
    a->set_depth(-10.0f);
    c->set_depth(-10.0f);
    std::vector<Camera*> order;
    Camera::GetRenderOrder(order);
    EXPECT_EQ(order, (std::vector<Camera*>{c, a, b})) << "by depth, equal depths in registry order";

    Object::DestroyImmediate(c->gameObject());
    // Depth affects the render order alone; the registry keeps the order of enabling, so b stays
    // before a.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a}));
}

}  // namespace
}  // namespace engine
