// The language picker as the GL renderer draws it: every language's name in
// its own font, the CJK names in Noto Sans CJK and the Arabic one shaped,
// over the menu dimmed behind it.
#include <gtest/gtest.h>

#include "app/GameMenu.h"
#include "app/GameMenuLayout.h"
#include "app/LanguageFonts.h"
#include "app/Localizer.h"
#include "app/tests/UiInputFixture.h"
#include "engine/RenderTexture.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/tests/support/RenderTestSupport.h"

namespace game {
namespace {

using GameMenuPictureTest = UiInputTest;

TEST_F(GameMenuPictureTest, TheLanguagePickerNamesEachLanguageInItsOwnScript) {
    GAME_REQUIRE_GL();
    engine::Screen::SetSize(600, 450);
    ASSERT_TRUE(engine::Resources::SetRoot(std::string(GAME_SOURCE_DIR) + "/data/resources"));
    auto* localizer = engine::GameObject::Create("localizer")->AddComponent<Localizer>();
    localizer->set_stringTable(engine::Resources::Load<engine::TextAsset>("text/strings"));
    localizer->set_fonts(ReadLanguageFonts(*engine::Resources::Load<engine::TextAsset>("text/fonts")));
    localizer->Load();
    engine::GameObject* object = engine::GameObject::CreateWithRect("Game Menu", canvas->transform());
    auto* menu = object->AddComponent<GameMenu>();
    object->transform()->set_localScale({0.75f, 0.75f, 1.0f});
    BuildGameMenuScreen(menu, {800.0f, 600.0f});
    menu->OpenLanguagePicker();
    engine::Player::RunFrames(2);

    auto* target = engine::Object::New<engine::RenderTexture>(600, 450, 24);
    engine::testing::RenderScene(target);
    const engine::testing::Picture picture = engine::testing::ReadTarget(target);
    EXPECT_TRUE(engine::testing::MatchesReference(picture, engine::testing::ReferenceFile("app", "language-picker"), 3));
}

}  // namespace
}  // namespace game
