#include "app/GameInputModule.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Player.h"
#include "engine/tests/EngineFixture.h"

namespace game {
namespace {

using engine::Vector2;

class GameInputModuleTest : public engine::EngineTest {
protected:
    static void PointerAt(Vector2 p) {
        engine::Input::SetMousePosition(p);
        engine::Player::RunFrame();
    }
};

TEST_F(GameInputModuleTest, PointerPositionFollowsTheActiveModuleElseTheEngine) {
    PointerAt({10.0f, 20.0f});
    EXPECT_EQ(GameInputModule::PointerPosition(), Vector2(10.0f, 20.0f));
    GameInputModule::SetPointerOverride(1.0f, 1.0f);  // no module: nothing
    EXPECT_EQ(GameInputModule::PointerPosition(), Vector2(10.0f, 20.0f));

    auto* module = engine::GameObject::Create("EventSystem")->AddComponent<GameInputModule>();
    module->Activate();
    EXPECT_EQ(GameInputModule::Current(), module);
    PointerAt({30.0f, 40.0f});
    // The module's last update still holds the old position.
    EXPECT_EQ(GameInputModule::PointerPosition(), Vector2(10.0f, 20.0f));
    module->RefreshPointer();
    EXPECT_EQ(GameInputModule::PointerPosition(), Vector2(30.0f, 40.0f));
    EXPECT_EQ(module->lastMousePosition(), Vector2(10.0f, 20.0f));
    GameInputModule::SetPointerOverride(5.0f, 6.0f);
    EXPECT_EQ(GameInputModule::PointerPosition(), Vector2(5.0f, 6.0f));

    module->Deactivate();
    EXPECT_EQ(GameInputModule::PointerPosition(), Vector2(30.0f, 40.0f));
    module->Activate();
    engine::Object::DestroyImmediate(module->gameObject());
    PointerAt({50.0f, 60.0f});
    EXPECT_EQ(GameInputModule::Current(), nullptr);
    EXPECT_EQ(GameInputModule::PointerPosition(), Vector2(50.0f, 60.0f));
}

TEST_F(GameInputModuleTest, ButtonQueriesAreTheEnginesAndTouchActsAsButtonZero) {
    engine::Input::SetTouch(0, engine::TouchPhase::Began, {3.0f, 4.0f});
    engine::Player::RunFrame();
    EXPECT_TRUE(GameInputModule::GetMouseButtonDown(0));
    EXPECT_TRUE(GameInputModule::GetMouseButton(0));
    EXPECT_FALSE(GameInputModule::GetMouseButtonUp(0));
    EXPECT_EQ(GameInputModule::PointerPosition(), Vector2(3.0f, 4.0f));
    engine::Input::SetTouch(0, engine::TouchPhase::Ended, {3.0f, 4.0f});
    engine::Player::RunFrame();
    EXPECT_FALSE(GameInputModule::GetMouseButton(0));
    EXPECT_TRUE(GameInputModule::GetMouseButtonUp(0));
    EXPECT_FALSE(GameInputModule::GetMouseButtonDown(1));
}

}  // namespace
}  // namespace game
