/*
 * These tests bind cameras to the static slots of CameraTargetSlot and step the engine with
 * Player::RunFrame, since components take effect in a frame rather than when they are added. They
 * follow a slot from its start through the loss of its camera and a change of screen size, and
 * check what a TargetTextureView shows of it.
 */
#include "presentation/CameraTargetSlot.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Player.h"
#include "engine/RawImage.h"
#include "engine/Screen.h"
#include "presentation/TargetTextureView.h"

namespace game {
namespace {

// The player and the screen are global state, so both are reset after each test. The 400 x 300
// screen is the size the texture test expects.
class CameraTargetSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::Reset();
        engine::Screen::SetSize(400, 300);
    }
    void TearDown() override {
        engine::Player::Reset();
        engine::Screen::Reset();
    }

    // The slot is set before any frame has run, so the component already has it when it starts.
    static engine::Camera* SlotCamera(const char* name, CameraTargetSlot::Slot slot) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* camera = go->AddComponent<engine::Camera>();
        go->AddComponent<CameraTargetSlot>()->SetSlot(slot);
        return camera;
    }
};

TEST_F(CameraTargetSlotTest, EachSlotHasTheCameraOfItsComponentOnceItStarted) {
    engine::Camera* scene = SlotCamera("scene", CameraTargetSlot::Scene);
    engine::Camera* menu = SlotCamera("menu", CameraTargetSlot::Menu);
    SlotCamera("unbound", CameraTargetSlot::None);
    EXPECT_EQ(CameraTargetSlot::CameraAt(0), nullptr) << "registered at start, not when added";

    engine::Player::RunFrame();
    EXPECT_EQ(CameraTargetSlot::CameraAt(0), scene);
    EXPECT_EQ(CameraTargetSlot::CameraAt(1), menu);
    // The values just below and just above the two slots, and one further out, must give null
    // rather than read out of range.
    for (int outside : {-1, 2, -7}) EXPECT_EQ(CameraTargetSlot::CameraAt(outside), nullptr) << outside;
}

// Each loss is tested on its own slot: the scene slot loses its camera, the menu slot only the
// component. A frame is run after each Destroy before the slot is read.
TEST_F(CameraTargetSlotTest, ASlotIsEmptyOnceItsCameraOrItsComponentIsGone) {
    engine::Camera* scene = SlotCamera("scene", CameraTargetSlot::Scene);
    engine::Camera* menu = SlotCamera("menu", CameraTargetSlot::Menu);
    engine::Player::RunFrame();

    engine::Object::Destroy(scene);
    engine::Player::RunFrame();
    EXPECT_EQ(CameraTargetSlot::CameraAt(0), nullptr);

    engine::Object::Destroy(menu->GetComponent<CameraTargetSlot>());
    engine::Player::RunFrame();
    EXPECT_TRUE(menu->IsAlive()) << "the camera itself stays";
    EXPECT_EQ(CameraTargetSlot::CameraAt(1), nullptr);

    // A later component takes the slot over.
    engine::Camera* again = SlotCamera("again", CameraTargetSlot::Scene);
    engine::Player::RunFrame();
    EXPECT_EQ(CameraTargetSlot::CameraAt(0), again);
}

// The texture must follow the screen size without being remade every frame, so the test runs two
// frames at each size and compares the pointers.
TEST_F(CameraTargetSlotTest, TheSlotTextureIsMadeAtStartAndAgainOnceAfterAScreenSizeChange) {
    engine::Camera* scene = SlotCamera("scene", CameraTargetSlot::Scene);
    engine::GameObject* page = engine::GameObject::CreateWithRect("page");
    auto* image = page->AddComponent<engine::RawImage>();
    page->AddComponent<TargetTextureView>()->SetSlot(CameraTargetSlot::Scene);
    EXPECT_EQ(CameraTargetSlot::RenderTextureAt(0), nullptr);

    engine::Player::RunFrame();
    engine::RenderTexture* first = CameraTargetSlot::RenderTextureAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CameraTargetSlot::TextureAt(0), first);
    EXPECT_EQ(first->width(), 400);
    EXPECT_EQ(first->height(), 300);
    EXPECT_EQ(first->depth(), 24);
    EXPECT_EQ(first->name(), "Scene");
    EXPECT_EQ(scene->targetTexture(), first);
    engine::Player::RunFrame();
    EXPECT_EQ(CameraTargetSlot::RenderTextureAt(0), first) << "the same size keeps the texture";
    EXPECT_EQ(image->texture(), first);

    // Swapping width and height keeps the pixel count at 120000, so only a comparison of the sides
    // themselves notices the change.
    engine::Screen::SetSize(300, 400);
    engine::Player::RunFrame();
    engine::RenderTexture* second = CameraTargetSlot::RenderTextureAt(0);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->width(), 300);
    EXPECT_EQ(second->height(), 400);
    EXPECT_EQ(scene->targetTexture(), second);
    EXPECT_TRUE(first->IsAlive()) << "released, not destroyed";
    // The old texture object outlives the resize, so a holder of the pointer can still ask about
    // it, but its storage is gone.
    EXPECT_FALSE(first->IsCreated());
    // This second frame serves two checks: the slot must not make a third texture, and the image,
    // which may lag one frame behind the slot, must now show the second.
    engine::Player::RunFrame();
    EXPECT_EQ(CameraTargetSlot::RenderTextureAt(0), second) << "made again once";
    EXPECT_EQ(image->texture(), second) << "the view shows it from the next frame";
}

// The view is never given a slot, so its default is tested along with the camera's explicit None.
// The resize matters because on a bound slot it would make a new texture.
TEST_F(CameraTargetSlotTest, ASlotOfNoneDoesNothing) {
    engine::Camera* unbound = SlotCamera("unbound", CameraTargetSlot::None);
    engine::GameObject* page = engine::GameObject::CreateWithRect("page");
    auto* image = page->AddComponent<engine::RawImage>();
    page->AddComponent<TargetTextureView>();
    engine::Player::RunFrame();
    engine::Screen::SetSize(200, 100);
    engine::Player::RunFrame();
    EXPECT_EQ(unbound->targetTexture(), nullptr);
    EXPECT_EQ(CameraTargetSlot::RenderTextureAt(-1), nullptr);
    EXPECT_EQ(CameraTargetSlot::TextureAt(-1), nullptr);
    EXPECT_EQ(image->texture(), nullptr);
}

}  // namespace
}  // namespace game
