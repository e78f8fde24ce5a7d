/*
 * Checks that the canvas scaler picks its match value from the screen's shape, both when the size
 * changes between frames and at the moment the component is added.
 */
#include "app/OrientationCanvasScaler.h"

#include <gtest/gtest.h>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Screen.h"

namespace game {
namespace {

class OrientationCanvasScalerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Player::Reset(); }
    void TearDown() override {
        engine::Player::Reset();
        engine::Screen::Reset();
    }
};

TEST_F(OrientationCanvasScalerTest, MatchesHeightInLandscapeAndWidthOtherwise) {
    struct Case {
        int width, height;
        float match;
    };
    // The square marks the boundary: 500 x 500 is not wider than it is high, so it gives 0 like
    // portrait, while 1024 x 768 gives 1.
    const Case cases[] = {{1024, 768, 1.0f}, {768, 1024, 0.0f}, {500, 500, 0.0f}};
    engine::GameObject* go = engine::GameObject::CreateWithRect("canvas");
    go->AddComponent<engine::Canvas>();
    auto* scaler = go->AddComponent<OrientationCanvasScaler>();
    for (const auto& c : cases) {
        engine::Screen::SetSize(c.width, c.height);
        engine::Player::RunFrames(1);
        EXPECT_EQ(scaler->matchWidthOrHeight(), c.match) << c.width << "x" << c.height;
    }
}

TEST_F(OrientationCanvasScalerTest, AddingItSetsTheMatchAtOnce) {
    engine::Screen::SetSize(1024, 768);
    engine::GameObject* go = engine::GameObject::CreateWithRect("canvas");
    auto* scaler = go->AddComponent<OrientationCanvasScaler>();
    // No frame has run since the component was added, so the value must already be set when
    // AddComponent returns.
    EXPECT_EQ(scaler->matchWidthOrHeight(), 1.0f);
}

}  // namespace
}  // namespace game
