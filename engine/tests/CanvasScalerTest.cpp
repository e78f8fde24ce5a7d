/*
 * Checks the scale that a canvas scaler derives from the screen size. The first test calls the
 * calculation directly for a table of sizes, and the second runs player frames and reads the scale
 * back from the canvas.
 */
#include "engine/CanvasScaler.h"

#include <gtest/gtest.h>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Screen.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

struct ScaleCase {
    float width, height, match, expected;
};

TEST(CanvasScalerTest, ScaleWithScreenSizeBlendsWidthAndHeightInLogSpace) {
    GameObject* go = GameObject::CreateWithRect("canvas");
    go->AddComponent<Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution({400.0f, 300.0f});
    // Match 0 takes the width ratio to 400 x 300 and match 1 the height ratio. At 1600 x 300 the
    // ratios are 4 and 1; halfway between their logarithms is 2, where a plain average would give
    // 2.5.
    const ScaleCase cases[] = {
        {800, 600, 0.0f, 2.0f},  {800, 600, 1.0f, 2.0f},  {800, 300, 0.0f, 2.0f},
        {800, 300, 1.0f, 1.0f},  {1600, 300, 0.5f, 2.0f}, {400, 1200, 0.5f, 2.0f},
        {200, 600, 0.5f, 1.0f},
    };
    for (const auto& c : cases) {
        scaler->set_matchWidthOrHeight(c.match);
        EXPECT_FLOAT_EQ(scaler->ComputeScale(c.width, c.height), c.expected)
            << c.width << "x" << c.height << " match " << c.match;
    }
    // This test has no fixture to reset the player, so it removes its canvas itself.
    Object::DestroyImmediate(go);
}

class CanvasScalerFrameTest : public EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        // Screen size is static and would otherwise carry over into later tests.
        Screen::Reset();
    }
};

TEST_F(CanvasScalerFrameTest, FollowsTheScreenEveryFrame) {
    Screen::SetSize(800, 600);
    GameObject* go = GameObject::CreateWithRect("canvas");
    Canvas* canvas = go->AddComponent<Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution({400.0f, 300.0f});
    Player::RunFrames(1);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    Screen::SetSize(1200, 900);
    Player::RunFrames(1);
    // Both ratios are 3 (1200 / 400 and 900 / 300), so the match setting does not matter here.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 3.0f);

    scaler->set_referenceResolution({0.0f, 300.0f});  // refused: keeps the old one
    EXPECT_FLOAT_EQ(scaler->referenceResolution().x, 400.0f);
}

}  // namespace
}  // namespace engine
