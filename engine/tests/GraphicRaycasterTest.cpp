/*
 * Builds one scene of four canvases, two overlay and two seen through a camera, and checks which
 * objects a pointer position hits and in what order. SetUp runs a frame so the scene is updated
 * before a test asks anything. HitsAt then sends a position through EventSystem::RaycastAll and
 * joins the names of the hit objects, so a single string comparison covers both the set of hits
 * and their order. The tests vary the sorting order or switch objects off between calls, without
 * running another frame.
 */
#include "engine/GraphicRaycaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Mask.h"
#include "engine/tests/UiFixture.h"

namespace engine {
namespace {

// Two overlay canvases on a 400 x 300 screen and one drawn by an
// orthographic camera:
//
//   canvas (order 0):  A (0,0)-(100,100); B (50,50)-(150,150), drawn after A;
//                      D (0,0)-(50,50) over A but not a raycast target;
//                      mask M (200,0)-(250,50) with C (200,0)-(300,100) in it;
//                      H (300,200)-(350,250), its graphic disabled.
//   upper (order set per row): E (80,80)-(100,100).
//   world (camera):    W over the whole screen.
//   nearer (camera, half as far): N (380,0)-(400,20).
class GraphicRaycasterTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas->gameObject()->AddComponent<GraphicRaycaster>();
        Add<Image>("A", Rect(0, 0, 100, 100));
        Add<Image>("B", Rect(50, 50, 100, 100));
        // D is added after A and covers its lower left quarter, so at (25,25) it would come ahead
        // of A if graphics that are not raycast targets were reported.
        Add<Image>("D", Rect(0, 0, 50, 50))->set_raycastTarget(false);
        auto* m = Add<Image>("M", Rect(200, 0, 50, 50));
        m->gameObject()->AddComponent<Mask>();
        // C is placed relative to M and is twice its size, so the point (275,75) lies in C but
        // outside the 50 x 50 mask.
        Add<Image>("C", Rect(0, 0, 100, 100), m->transform());
        Add<Image>("H", Rect(300, 200, 50, 50))->set_enabled(false);

        upper = GameObject::CreateWithRect("upper")->AddComponent<Canvas>();
        upper->gameObject()->AddComponent<GraphicRaycaster>();
        Add<Image>("E", Rect(80, 80, 20, 20), upper->transform());

        // An orthographic camera 300 units high over the 300-pixel screen:
        // one world unit per pixel, centred on the screen.
        GameObject* camObject = GameObject::Create("camera");
        camObject->transform()->set_position({200.0f, 150.0f, -10.0f});
        auto* cam = camObject->AddComponent<Camera>();
        cam->set_orthographic(true);
        // The orthographic size is half the view height: 150 gives the 300 units.
        cam->set_orthographicSize(150.0f);
        world = GameObject::CreateWithRect("world")->AddComponent<Canvas>();
        world->set_renderMode(RenderMode::ScreenSpaceCamera);
        world->set_worldCamera(cam);
        world->gameObject()->AddComponent<GraphicRaycaster>();
        // W lies under every point tested, so it ends every expected string and shows that a
        // camera canvas comes after the overlay ones.
        Add<Image>("W", Rect(0, 0, 400, 300), world->transform());
        // A second canvas of that camera, nearer to it.
        auto* nearer = GameObject::CreateWithRect("nearer")->AddComponent<Canvas>();
        nearer->set_renderMode(RenderMode::ScreenSpaceCamera);
        nearer->set_worldCamera(cam);
        // The world canvas keeps its default distance of 100, so 50 puts this one in front of it.
        nearer->set_planeDistance(50.0f);
        nearer->gameObject()->AddComponent<GraphicRaycaster>();
        Add<Image>("N", Rect(380, 0, 20, 20), nearer->transform());
        Player::RunFrame();
    }

    // Returns the names in the order RaycastAll gave them, without sorting; no hit gives an empty
    // string.
    std::string HitsAt(Vector2 point) {
        PointerEventData data(nullptr);
        data.position = point;
        std::vector<RaycastResult> hits;
        system()->RaycastAll(data, hits);
        std::string names;
        for (const RaycastResult& h : hits) names += (names.empty() ? "" : " ") + h.gameObject->name();
        return names;
    }
    // Created on first use and then kept, so repeated calls within a test go to the same event
    // system.
    EventSystem* system() {
        if (system_ == nullptr) system_ = GameObject::Create("events")->AddComponent<EventSystem>();
        return system_;
    }

    Canvas* upper = nullptr;
    Canvas* world = nullptr;
    EventSystem* system_ = nullptr;
};

TEST_F(GraphicRaycasterTest, HitsComeTopmostFirst) {
    struct Case {
        const char* what;
        Vector2 point;
        int upperOrder;
        const char* hits;
    };
    // The point (90,90) lies in A, B and E at once, so it serves the three rows on sorting order.
    // B ends at 50 + 100 = 150, which is why (149,149) hits it and (150,150) does not.
    const Case cases[] = {
        {"A alone", {25, 75}, 0, "A W"},
        {"B is drawn after A", {75, 75}, 0, "B A W"},
        {"B's far corner", {149, 149}, 0, "B W"},
        {"the upper edge is outside (half-open)", {150, 150}, 0, "W"},
        {"D is not a target and does not block A", {25, 25}, 0, "A W"},
        {"inside the mask: the child, then the mask's graphic", {225, 25}, 0, "C M W"},
        {"the child outside its mask is clipped", {275, 75}, 0, "W"},
        {"a disabled graphic is not hit", {325, 225}, 0, "W"},
        {"a higher sorting order comes first", {90, 90}, 1, "E B A W"},
        {"a lower one comes after", {90, 90}, -1, "B A E W"},
        {"equal orders: the canvas enabled later is on top", {90, 90}, 0, "E B A W"},
        {"off every graphic but the camera canvas", {390, 150}, 0, "W"},
        {"two canvases of one camera: the nearer first", {390, 10}, 0, "N W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for every row, so no row inherits the order of the one before; no frame follows, so
        // the raycast must use the new value at once.
        upper->set_sortingOrder(c.upperOrder);
        EXPECT_EQ(HitsAt(c.point), c.hits);
    }
}

TEST_F(GraphicRaycasterTest, TheHitOnACameraCanvasIsSeenThroughItsCamera) {
    PointerEventData data(nullptr);
    data.position = {390.0f, 150.0f};
    std::vector<RaycastResult> hits;
    system()->RaycastAll(data, hits);
    // N spans only y 0 to 20, so W is the one hit at y 150. The assertion stops the test before
    // hits[0] is read from an empty list.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name(), "W");
    // The canvas stands the camera's plane distance (100) in front of it.
    EXPECT_NEAR(hits[0].distance, 100.0f - 0.3f, 1e-3f) << "from the near plane";
    EXPECT_EQ(hits[0].screenPosition, Vector2(390.0f, 150.0f));
}

// The changes add up: B is still inactive when the canvas of E loses its raycaster, so (90,90)
// goes from "E B A W" to "A W". At (275,75) M itself stays absent, because its own rectangle ends
// at x 250.
TEST_F(GraphicRaycasterTest, InactiveObjectsDisabledRaycastersAndDisabledMasks) {
    canvas->transform()->Find("B")->gameObject()->SetActive(false);
    EXPECT_EQ(HitsAt({75, 75}), "A W");
    upper->GetComponent<GraphicRaycaster>()->set_enabled(false);
    EXPECT_EQ(HitsAt({90, 90}), "A W");
    canvas->transform()->Find("M")->GetComponent<Mask>()->set_enabled(false);
    EXPECT_EQ(HitsAt({275, 75}), "C W") << "an unmasked child is hit where it lies";
}

}  // namespace
}  // namespace engine
