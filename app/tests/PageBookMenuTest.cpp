#include <gtest/gtest.h>

#include "app/GameManager.h"
#include "app/GameMenu.h"
#include "app/PageBook.h"
#include "app/PageBookLayout.h"
#include "app/tests/GameSceneFixture.h"
#include "engine/Player.h"
#include "engine/Screen.h"

namespace game {
namespace {

// The book beside a running game manager: pressing a page opens the menu,
// letting a pressed page fall back closes it, and the idle hint or a screen
// change never touches it.
class PageBookMenuTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        engine::Screen::SetSize(800, 600);
        Build({"title/picture-1"}, false);
        engine::Player::RunFrames(5);
        engine::GameObject* canvas = engine::GameObject::CreateWithRect("book canvas");
        book = BuildPageBook(canvas->transform(), {400.0f, 300.0f}, {400.0f, 200.0f}, manager, nullptr);
        engine::Player::RunFrame();
    }
    PageBook* book = nullptr;
};

TEST_F(PageBookMenuTest, AScreenChangeOnTheFirstSpreadLeavesTheMenuOpen) {
    manager->ShowMenu(true);
    ASSERT_TRUE(menu->IsOpen());
    engine::Screen::SetSize(600, 800);
    engine::Player::RunFrame();
    EXPECT_EQ(book->CurrentIndex(), 0);
    EXPECT_TRUE(menu->IsOpen());
}

TEST_F(PageBookMenuTest, APressOpensTheMenuAndAFallBackClosesIt) {
    book->PressRightPage({150.0f, -90.0f, 0.0f});
    EXPECT_TRUE(menu->IsOpen());
    book->ReleasePage();
    engine::Player::RunFrames(10);
    EXPECT_EQ(book->CurrentIndex(), 0);
    EXPECT_FALSE(menu->IsOpen());
}

TEST_F(PageBookMenuTest, ClosingTheMenuTurnsTheBookBack) {
    book->TurnForward();
    engine::Player::RunFrames(60);
    ASSERT_EQ(book->CurrentIndex(), 2);
    EXPECT_TRUE(menu->IsOpen());
    manager->ShowMenu(false);
    engine::Player::RunFrames(60);
    EXPECT_EQ(book->CurrentIndex(), 0);
}

}  // namespace
}  // namespace game
