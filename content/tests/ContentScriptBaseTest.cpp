/*
 * Checks the neutral answers of the script base class, and that the visibility component switches
 * its whole game object on and off, with the engine's player state reset before and after.
 */
#include "content/ContentScriptBase.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Player.h"

namespace game {
namespace {

TEST(ContentScriptBaseTest, TheScriptBaseAnswersNothingAndTheVisibilityMarkerHidesItsObject) {
    engine::Player::Reset();
    engine::GameObject* go = engine::GameObject::Create("script");
    auto* script = go->AddComponent<ContentScriptBase>();
    EXPECT_EQ(script->GetContentSize().x, 0.0f);
    EXPECT_EQ(script->GetContentSize().y, 0.0f);
    EXPECT_FALSE(script->IsTimed());
    EXPECT_FALSE(script->HasStandingRequest());
    EXPECT_EQ(script->GetParameterElement(), nullptr);
    script->OnBound(nullptr);
    script->OnReset();

    auto* visibility = go->AddComponent<VisibilityBehaviour>();
    EXPECT_TRUE(visibility->visible);
    // The first argument may be a script or null; here both calls act on the object alike.
    visibility->SetVisible(script, false);
    EXPECT_FALSE(go->activeSelf());
    visibility->SetVisible(nullptr, true);
    EXPECT_TRUE(go->activeSelf());
    [[maybe_unused]] EmptyContentClass nothing;
    engine::Player::Reset();
}

}  // namespace
}  // namespace game
