#include <gtest/gtest.h>

#include <string>

#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "app/ScaleFader.h"
#include "app/SlidePanel.h"
#include "app/tests/GameSceneFixture.h"
#include "audio/RandomClipPlayer.h"
#include "content/ContentElement.h"
#include "engine/Button.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "scene/SceneController.h"

namespace game {
namespace {

using MenuTest = GameSceneFixture;

TEST(StoryTest, ChapterNamesGiveTheirNumbers) {
    struct Case {
        const char* name;
        int number;
        bool error;
    };
    const Case cases[] = {
        {"chapter1", 1, false}, {"chapter0", 0, false}, {"chapter12", 12, false}, {"epilogue", 6, false},
        {"finale", -1, false},  {"other", -1, false},
        // A prefix without a number is a content error, logged, and no
        // chapter: the rules pass it is told in goes on.
        {"chapterX", -1, true}, {"chapter", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        EXPECT_EQ(GameManager::ChapterNumberOf(c.name), c.number);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.error ? 1 : 0);
    }
}

// The chapter row's jumps: each loads its start state, and the chapter it
// shows raises the stored progress, which never falls back; the finale sets
// it to 6.
TEST_F(MenuTest, ChapterJumpsLoadTheirStartStatesAndRaiseTheProgress) {
    Build();
    ASSERT_TRUE(RunToPlay());
    // The story listener joins after the level's first picks.
    EXPECT_EQ(GameSettings::GetProgress(), 0);
    SceneController* controller = manager->GetSceneController();
    manager->JumpToChapter(3);
    EXPECT_EQ(controller->GetMode(), SceneMode::Board);
    EXPECT_EQ(GameSettings::GetProgress(), 3);
    manager->JumpToChapter(2);
    EXPECT_EQ(GameSettings::GetProgress(), 3);
    EXPECT_TRUE(controller->IsPaused()) << "paused for the resume wait";
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FALSE(controller->IsPaused());
    manager->JumpToFinale();
    EXPECT_EQ(GameSettings::GetProgress(), 6);
    EXPECT_EQ(controller->GetMode(), SceneMode::Closeup);
    // The level's loads lay the chapter row out from its chapter variant.
    EXPECT_GT(menu->ChapterRowLayouts(), 3);
    ASSERT_NE(menu->ChapterElement(), nullptr);
    EXPECT_EQ(menu->ChapterElement()->GetName(), "chapter");
}

// The first ShowMenu (the one the title's first frame makes) is silent; the
// later ones play the open and close sounds.
TEST_F(MenuTest, TheFirstShowMenuIsSilentAndLaterOnesSound) {
    Build({"title/picture-1"}, false);
    auto* clip = engine::AudioClip::Create("click", 4410, 1, 44100);
    auto* open = shell->AddComponent<RandomClipPlayer>();
    open->SetClips({clip});
    auto* close = shell->AddComponent<RandomClipPlayer>();
    close->SetClips({clip});
    manager->SetMenuSounds(open, close);
    std::vector<engine::AudioSource*> sources;
    shell->GetComponents<engine::AudioSource>(sources);
    auto playing = [&sources] {
        int n = 0;
        for (engine::AudioSource* source : sources) n += source->isPlaying() ? 1 : 0;
        return n;
    };
    Frame();  // the title's first frame, and its close of the menu
    EXPECT_EQ(playing(), 0);
    ASSERT_TRUE(RunToPlay());
    manager->ShowMenu(true);
    EXPECT_EQ(playing(), 1);
    manager->ShowMenu(false);
    EXPECT_EQ(playing(), 2);
    // Every interface source busy: the next sound is skipped.
    manager->ShowMenu(true);
    EXPECT_EQ(playing(), 2);
}

// Closing and reopening within the resume wait: no resume until the second
// close's own wait has run out.
TEST_F(MenuTest, AReopenedMenuKeepsTheScenePausedUntilItsOwnResumeWait) {
    Build();
    ASSERT_TRUE(RunToPlay());
    SceneController* controller = manager->GetSceneController();
    manager->ShowMenu(true);
    manager->ShowMenu(false);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(controller->IsPaused());
    manager->ShowMenu(true);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(controller->IsPaused());
    manager->ShowMenu(false);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(controller->IsPaused()) << "0.4 s into the second close's wait";
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(controller->IsPaused());
    EXPECT_EQ(manager->RunningResumeWaits(), 0);
}

// A save by name shows in the menu's slot list two frames later; loading it
// by name brings its board back with one load, closing the menu.
TEST_F(MenuTest, SavesAndLoadsByName) {
    Build();
    ASSERT_TRUE(RunToPlay());
    manager->JumpToChapter(2);
    // Saved from the open menu: a closed menu is inactive and holds its list.
    manager->ShowMenu(true);
    GameManager::SaveByName("slot_1");
    EXPECT_TRUE(GameManager::SaveExists("slot_1"));
    EXPECT_EQ(menu->RebuildCountdown(), 2);
    const int rebuilds = menu->ListRebuilds();
    Frame();
    EXPECT_EQ(menu->ListRebuilds(), rebuilds);
    Frame();
    EXPECT_EQ(menu->ListRebuilds(), rebuilds + 1);

    manager->JumpToChapter(1);
    EXPECT_EQ(manager->GetSceneController()->GetMode(), SceneMode::Prologue);
    manager->ShowMenu(true);
    engine::LogCapture log;
    GameManager::LoadSaveByName("slot_1");
    EXPECT_EQ(manager->GetSceneController()->GetMode(), SceneMode::Board);
    EXPECT_FALSE(GameManager::IsMenuOpen());
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // A save that is not there leaves the board.
    GameManager::LoadSaveByName("nowhere");
    EXPECT_EQ(manager->GetSceneController()->GetMode(), SceneMode::Board);
}

TEST_F(MenuTest, TheRestartDialogRestartsOnlyOnOk) {
    Build();
    ASSERT_TRUE(RunToPlay());
    manager->ConfirmRestart();
    ASSERT_TRUE(menu->IsDialogOpen());
    EXPECT_NE(menu->DialogText().find('\n'), std::string::npos);
    menu->AnswerDialog(false);
    EXPECT_EQ(manager->GetTitleState(), GameManager::TitlePlay);
    manager->ConfirmChapter(2);
    menu->AnswerDialog(true);
    EXPECT_EQ(GameSettings::GetProgress(), 2);
    manager->ConfirmRestart();
    menu->AnswerDialog(true);
    EXPECT_EQ(manager->GetTitleState(), GameManager::TitleStart);
    EXPECT_EQ(manager->GetSceneController()->GetMode(), SceneMode::Prologue);
}

// The menu panel slides away while the menu shows and back when it closes;
// the menu button shows the open or closed picture and its fader follows
// the button's shown flag.
TEST_F(MenuTest, TheMenuPanelAndTheMenuButtonFollowTheMenu) {
    Build();
    auto* holder = engine::GameObject::CreateWithRect("panel holder");
    static_cast<engine::RectTransform*>(holder->transform())->set_sizeDelta({100, 100});
    auto* panel = engine::GameObject::CreateWithRect("menu panel", holder->transform())->AddComponent<SlidePanel>();
    auto* buttonObject = engine::GameObject::CreateWithRect("menu button");
    auto* image = buttonObject->AddComponent<engine::Image>();
    buttonObject->AddComponent<engine::Button>()->set_targetGraphic(image);
    auto* fader = buttonObject->AddComponent<ScaleFader>();
    auto* texture = engine::Object::New<engine::Texture2D>(4, 4);
    auto* closed = engine::Sprite::Create(texture, engine::Rect(0, 0, 2, 2), {0.5f, 0.5f});
    auto* open = engine::Sprite::Create(texture, engine::Rect(2, 2, 2, 2), {0.5f, 0.5f});
    manager->SetMenuPanel(panel);
    manager->SetMenuButton(buttonObject, fader, closed, open);
    ASSERT_TRUE(RunToPlay());
    EXPECT_EQ(fader->state(), ScaleFader::Showing);  // play shows the button
    manager->ShowMenu(true);
    EXPECT_EQ(panel->GetState(), 1);
    Frame();
    EXPECT_EQ(image->sprite(), open);
    manager->ShowMenu(false);
    EXPECT_EQ(panel->GetState(), 0);
    Frame();
    EXPECT_EQ(image->sprite(), closed);
    manager->SetMenuButtonVisible(false);
    EXPECT_EQ(fader->state(), ScaleFader::Hiding);
}

}  // namespace
}  // namespace game
