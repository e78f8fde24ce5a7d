#include "presentation/CameraTargetSlot.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Player.h"

namespace game {
namespace {

class CameraTargetSlotTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Player::Reset(); }
    void TearDown() override { engine::Player::Reset(); }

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
    for (int outside : {-1, 2, -7}) EXPECT_EQ(CameraTargetSlot::CameraAt(outside), nullptr) << outside;
}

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

}  // namespace
}  // namespace game
