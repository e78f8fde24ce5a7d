// What the book and the menu look like, drawn by the GL renderer: a page
// half turned by a drag, and the menu's screen as it opens.
#include <gtest/gtest.h>

#include "app/GameMenu.h"
#include "app/GameMenuLayout.h"
#include "app/Localizer.h"
#include "app/PageBook.h"
#include "app/PageBookLayout.h"
#include "app/tests/UiInputFixture.h"
#include "engine/RawImage.h"
#include "engine/RenderTexture.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/tests/support/RenderTestSupport.h"

namespace game {
namespace {

using engine::Color;

using MenuPictureTest = UiInputTest;

// The turn is driven by direct calls at fixed points, so the fold does not depend on a moving
// pointer and can be compared with a stored picture.
TEST_F(MenuPictureTest, APageHalfTurned) {
    GAME_REQUIRE_GL();
    engine::Screen::SetSize(400, 300);
    // Centred on the 400 x 300 screen, the 360 x 200 book leaves 20 at each side and 50 above and
    // below, room for the lifted sheet to stick out.
    PageBook* book = BuildPageBook(canvas->transform(), {200.0f, 150.0f}, {360.0f, 200.0f}, nullptr, nullptr);
    // The pages show no render target here: each its own colour instead.
    book->leftPageImage()->set_color(Color(0.55f, 0.55f, 0.6f, 1.0f));
    book->rightPageImage()->set_color(Color(0.3f, 0.65f, 0.35f, 1.0f));
    book->turnImageA()->set_color(Color(0.35f, 0.5f, 0.85f, 1.0f));
    book->turnImageB()->set_color(Color(0.9f, 0.8f, 0.6f, 1.0f));
    // Gives the new book a frame before it is pressed.
    engine::Player::RunFrame();
    book->PressRightPage({60.0f, -40.0f, 0.0f});
    book->FoldRightPage({40.0f, -20.0f, 0.0f});
    book->set_interactable(false);  // holds the fold where the script left it
    engine::Player::RunFrame();

    // The target has the size of the screen, so the layout is drawn at its own proportions.
    auto* target = engine::Object::New<engine::RenderTexture>(400, 300, 24);
    engine::testing::RenderScene(target);
    const engine::testing::Picture picture = engine::testing::ReadTarget(target);
    EXPECT_TRUE(engine::testing::MatchesReference(picture, engine::testing::ReferenceFile("app", "page-half-turned"), 3));
}

TEST_F(MenuPictureTest, TheMenuScreen) {
    GAME_REQUIRE_GL();
    engine::Screen::SetSize(400, 300);
    // The root must be set first, because the string table is loaded by a name relative to it.
    ASSERT_TRUE(engine::Resources::SetRoot(std::string(GAME_SOURCE_DIR) + "/data/resources"));
    auto* localizer = engine::GameObject::Create("localizer")->AddComponent<Localizer>();
    localizer->set_stringTable(engine::Resources::Load<engine::TextAsset>("text/strings"));
    // Loaded before the menu is built: labels made without a localizer would show their keys and
    // change the picture.
    localizer->Load();
    engine::GameObject* object = engine::GameObject::CreateWithRect("Game Menu", canvas->transform());
    auto* menu = object->AddComponent<GameMenu>();
    // The middle of the screen. With the half scale that follows, the 800 x 600 layout covers 400
    // x 300, the whole screen.
    static_cast<engine::RectTransform*>(object->transform())->set_position({200.0f, 150.0f, 0.0f});
    object->transform()->set_localScale({0.5f, 0.5f, 1.0f});
    BuildGameMenuScreen(menu, {800.0f, 600.0f});
    menu->BuildNumberedList(false, GameMenu::SlotPrefix, GameMenu::SlotCount);
    engine::Player::RunFrames(2);

    auto* target = engine::Object::New<engine::RenderTexture>(400, 300, 24);
    engine::testing::RenderScene(target);
    const engine::testing::Picture picture = engine::testing::ReadTarget(target);
    EXPECT_TRUE(engine::testing::MatchesReference(picture, engine::testing::ReferenceFile("app", "game-menu"), 3));
}

}  // namespace
}  // namespace game
