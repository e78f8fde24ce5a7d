// The screen overlay's material over strength and screen shape, its
// visibility, its fade-out, and the overlay controller's forwarding.
#include "presentation/ScreenOverlayEffect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Image.h"
#include "engine/Player.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/tests/UiFixture.h"
#include "presentation/OverlayController.h"
#include "presentation/tests/ViewServicesStandIn.h"

namespace game {
namespace {

using engine::Color;
using engine::Vector4;

// Puts the effect on an image of 400 x 300 and lets it start before a test begins, so the tests
// see it with its own material in place.
class ScreenOverlayEffectTest : public engine::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        image = Add<engine::Image>("overlay", engine::Rect(0, 0, 400, 300));
        effect = image->gameObject()->AddComponent<ScreenOverlayEffect>();
        engine::Player::RunFrame();  // the effect starts
    }
    // Read from the image at each use, because the effect gives the image a material in place of
    // the shared default one.
    engine::Material* Material() const { return image->material(); }

    engine::Image* image = nullptr;
    ScreenOverlayEffect* effect = nullptr;
};

TEST_F(ScreenOverlayEffectTest, TheMaterialFollowsStrengthAndScreenShape) {
    struct Case {
        int width, height;
        float strength, radius, alpha;
    };
    const Case cases[] = {
        {1024, 768, 0.0625f, 0.049084757f, 0.5f}, {1024, 768, 0.125f, 0.053183034f, 1.0f},
        {1024, 768, 0.5f, 0.10657129f, 1.0f},     {1024, 768, 0.75f, 0.32220054f, 1.0f},
        // Past 0.75 the iris is held at the long side.
        {1024, 768, 1.0f, 1.3333334f, 1.0f},      {768, 1024, 0.125f, 0.053183034f, 1.0f},
        {768, 1024, 0.75f, 0.32220054f, 1.0f},
    };
    // Writing to the default material would change the other graphics that draw with it.
    ASSERT_NE(Material(), engine::Graphic::defaultGraphicMaterial()) << "the overlay has a material of its own";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.strength);
        engine::Screen::SetSize(c.width, c.height);
        effect->Show(c.strength);
        EXPECT_TRUE(effect->gameObject()->activeSelf());
        EXPECT_NEAR(Material()->GetFloat(ScreenOverlayEffect::RadiusId()), c.radius, 1e-6f);
        const bool landscape = c.height < c.width;
        const float a = 1024.0f / 768.0f;  // the long side over the short
        EXPECT_EQ(Material()->GetVector(ScreenOverlayEffect::CenterAspectId()),
                  landscape ? Vector4(0.5f, 0.5f, a, 1.0f) : Vector4(0.5f, 0.5f, 1.0f, a));
        // The long axis gets 3 * 1.3333 = 4 and the short one 3.
        EXPECT_EQ(Material()->GetVector(ScreenOverlayEffect::ScaleId()),
                  landscape ? Vector4(0, 0, 3 * a, 3) : Vector4(0, 0, 3, 3 * a));
        EXPECT_FLOAT_EQ(Material()->GetFloat(ScreenOverlayEffect::FadeId()), 1.0f);
        EXPECT_EQ(Material()->color(), Color(1, 1, 1, c.alpha));
    }
}

// A strength of zero only switches the object off. The radius stays as the strength of 0.5 left
// it, while the stored strength does change to zero.
TEST_F(ScreenOverlayEffectTest, StrengthZeroHidesTheObjectAndLeavesTheMaterial) {
    effect->Show(0.5f);
    const float radius = Material()->GetFloat(ScreenOverlayEffect::RadiusId());
    effect->Show(0.0f);
    EXPECT_FALSE(effect->gameObject()->activeSelf());
    EXPECT_EQ(Material()->GetFloat(ScreenOverlayEffect::RadiusId()), radius);
    EXPECT_EQ(effect->GetStrength(), 0.0f);
}

TEST_F(ScreenOverlayEffectTest, AFadeOutTakesFadeAndGreyDownOverHalfASecond) {
    effect->Show(1.0f);
    effect->FadeOut();
    const float dt = engine::Time::deltaTime();
    ASSERT_GT(dt, 0.0f);
    engine::Player::RunFrame();
    // The fade value is the time left, doubled so that half a second maps to one. With a frame of
    // 1/60 s, for example, it would be 0.9667 after the first frame.
    EXPECT_NEAR(Material()->GetFloat(ScreenOverlayEffect::FadeId()), (0.5f - dt) * 2.0f, 1e-5f);
    // Runs for a full second, twice the length of the fade, to show that the value stops at zero
    // and does not go below it. The grey stops at 0.375, so the picture does not turn black
    // through its colour.
    for (int i = 0; i * dt < 1.0f; ++i) engine::Player::RunFrame();
    EXPECT_EQ(Material()->GetFloat(ScreenOverlayEffect::FadeId()), 0.0f);
    EXPECT_EQ(Material()->color(), Color(0.375f, 0.375f, 0.375f, 1.0f));
    EXPECT_TRUE(effect->gameObject()->activeSelf()) << "a fade-out does not hide the overlay";
    // The same strength again keeps the fade-out; a falling one (the scene
    // leaving the ending) ends it.
    effect->Show(1.0f);
    EXPECT_TRUE(effect->IsFading());
    EXPECT_EQ(Material()->color(), Color(0.375f, 0.375f, 0.375f, 1.0f));
    effect->Show(0.5f);
    EXPECT_FALSE(effect->IsFading());
    EXPECT_FLOAT_EQ(Material()->GetFloat(ScreenOverlayEffect::FadeId()), 1.0f);
    EXPECT_EQ(Material()->color(), Color(1, 1, 1, 1));
}

// The credits may start while the scene still opens the overlay: its first
// step sets the strength it had, then higher ones, and the fade goes on.
TEST_F(ScreenOverlayEffectTest, AFadeOutGoesOnWhileTheStrengthRisesAndEndsWhenItFalls) {
    effect->FadeOut();
    // The effect's strength is already zero here, so this call is no fall and must keep the
    // fade-out, although it hides the object.
    effect->Show(0.0f);
    EXPECT_FALSE(effect->gameObject()->activeSelf());
    const float dt = engine::Time::deltaTime();
    float strength = 0.0f;
    for (int i = 0; i * dt < 0.5f; ++i) {
        // The strength is capped at one, and repeating one is not a fall either. Show comes before
        // the frame, so the overlay is visible again from the first frame of the loop.
        strength = std::min(strength + 0.05f, 1.0f);
        effect->Show(strength);
        engine::Player::RunFrame();
    }
    EXPECT_TRUE(effect->IsFading());
    EXPECT_TRUE(effect->gameObject()->activeSelf());
    EXPECT_EQ(Material()->GetFloat(ScreenOverlayEffect::FadeId()), 0.0f);
    EXPECT_EQ(Material()->color(), Color(0.375f, 0.375f, 0.375f, 1.0f));
    effect->Show(0.0f);
    EXPECT_FALSE(effect->IsFading());
    // Ending a fade-out also puts the time left back to its full length, here in the same call
    // that hides the overlay.
    EXPECT_EQ(effect->GetFade(), ScreenOverlayEffect::FadeSeconds);
}

TEST_F(ScreenOverlayEffectTest, TheOverlayControllerForwardsStrengthWhenThereIsAnEffect) {
    OverlayController controller;
    controller.SetStrength(0.5f);  // no services: only stored
    EXPECT_EQ(controller.GetStrength(), 0.5f);
    EXPECT_EQ(effect->GetStrength(), 0.0f);

    ViewServicesStandIn services;
    services.Install();
    // The effect is assigned after the services are installed and after the controller was made,
    // so the controller has to look it up when a strength is set.
    services.overlay = effect;
    controller.SetStrength(0.25f);
    EXPECT_EQ(effect->GetStrength(), 0.25f);
    EXPECT_TRUE(effect->gameObject()->activeSelf());
    controller.SetStrength(0.0f);
    EXPECT_FALSE(effect->gameObject()->activeSelf());
    // The services are a local object, so they are taken out again before they go out of scope.
    services.Uninstall();
}

}  // namespace
}  // namespace game
