// The console's main page as a person sees it: drawn through the GUI's
// overlay canvas by the GL renderer, headless, against a reference picture.
#include <gtest/gtest.h>

#include "app/SdkConsole.h"
#include "engine/Object.h"
#include "engine/Player.h"
#include "engine/RenderTexture.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/tests/support/RenderTestSupport.h"
#include "platform/RecordingSocialSdk.h"

namespace game {
namespace {

TEST(SdkConsoleRenderTest, TheMainPageDrawsItsTitleStatusAndButtons) {
    GAME_REQUIRE_GL();
    engine::Player::Reset();
    engine::SceneManager::Reset();
    platform::RecordingSocialSdk sdk;
    platform::SocialSdk::Install(&sdk);
    SdkConsoleScreen::PageStack().clear();
    engine::Screen::SetSize(760, 420);
    engine::Screen::set_dpi(160);
    engine::Screen::set_orientation(engine::ScreenOrientation::Portrait);
    RegisterSdkConsoleScenes();
    engine::SceneManager::LoadScene(SdkMainPage::kPageType);
    engine::Player::RunFrames(3);

    auto* target = engine::Object::New<engine::RenderTexture>(760, 420, 24);
    engine::testing::RenderScene(target);
    engine::testing::Picture picture = engine::testing::ReadTarget(target);
    // Text is anti-aliased by FreeType and blended by llvmpipe: a small tolerance.
    EXPECT_TRUE(engine::testing::MatchesReference(picture, engine::testing::ReferenceFile("app", "sdk-console-main"), 8));

    engine::Player::Reset();
    platform::SocialSdk::Install(nullptr);
    engine::SceneManager::Reset();
}

}  // namespace
}  // namespace game
