/*
 * Exercises the menu by calling its handlers and its entries' click events directly, with no
 * pointer or raycaster, beside a game that has been run into play. The fixture loads the strings,
 * builds the game, lays out the menu's screen and only then runs to play. Saves written through
 * GameManager come back as marked, pressable entries when a list is built, and choosing one closes
 * the menu through the manager. Other tests cover dialogs, language, full screen and the chapter
 * row, partly through the shared settings.
 */
#include "app/GameMenu.h"

#include <gtest/gtest.h>

#include <string>

#include "app/GameManager.h"
#include "app/GameMenuLayout.h"
#include "app/Localizer.h"
#include "app/MenuListBuilder.h"
#include "app/tests/GameSceneFixture.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "app/GameSettings.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/TextAsset.h"

namespace game {
namespace {

// The menu laid out by its screen builder beside a running game.
class GameMenuTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        auto* localizer = engine::GameObject::Create("localizer")->AddComponent<Localizer>();
        localizer->set_stringTable(engine::Resources::Load<engine::TextAsset>("text/strings"));
        // The strings are loaded before the screen builder runs and before any test reads a label.
        localizer->Load();
        Build();
        BuildGameMenuScreen(menu, {800.0f, 600.0f});
        ASSERT_TRUE(RunToPlay());
    }
    // The path repeats the object names given by BuildGameMenuScreen and has to change with them.
    engine::RectTransform* List() const {
        return static_cast<engine::RectTransform*>(menu->transform()->Find("List Page/List View/Slot List"));
    }
    // Entries are taken by child position, which in the save list equals the slot number.
    engine::Button* Entry(int i) const {
        return List()->GetChild(i)->gameObject()->GetComponent<engine::Button>();
    }
    std::string EntryLabel(int i) const {
        return List()->GetChild(i)->gameObject()->GetComponentInChildren<engine::Text>(true)->text();
    }
};

TEST_F(GameMenuTest, OpensAndClosesWithTheGameManager) {
    manager->ShowMenu(true);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_TRUE(menu->gameObject()->activeSelf());
    manager->ShowMenu(false);
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_FALSE(menu->gameObject()->activeSelf());
}

TEST_F(GameMenuTest, DialogsRunTheirOkOrCancelActionOnce) {
    manager->ShowMenu(true);
    // Both start at -1, a value no dialog below passes, so an action that did not run can be told
    // from one that did.
    int ok = -1;
    int cancelled = -1;
    // Each action carries its own argument: OK would hand over 7, cancel hands over 9.
    menu->ShowDialog2("sure?", [&](int v) { ok = v; }, 7, [&](int v) { cancelled = v; }, 9);
    ASSERT_TRUE(menu->dialog()->activeSelf());
    EXPECT_EQ(menu->dialog()->GetComponentInChildren<engine::Text>()->text(), "sure?");
    menu->OnDialogCancel();
    EXPECT_EQ(cancelled, 9);
    EXPECT_EQ(ok, -1);
    EXPECT_FALSE(menu->dialog()->activeSelf());

    // One action: cancel only closes; OK runs it.
    menu->ShowDialog("again?", [&](int v) { ok = v; }, 3);
    menu->OnDialogCancel();
    EXPECT_EQ(ok, -1);
    EXPECT_EQ(cancelled, 9);
    menu->ShowDialog("again?", [&](int v) { ok = v; }, 3);
    menu->OnDialogOk();
    EXPECT_EQ(ok, 3);
    EXPECT_FALSE(menu->dialog()->activeSelf());
}

TEST_F(GameMenuTest, ASaveIsListedMarkedAndLoaded) {
    manager->ShowMenu(true);
    // The save exists before the list is built, so its mark is there at once and no frames have to
    // pass.
    GameManager::SaveByName("slot4");
    menu->OnSaveClicked();
    ASSERT_EQ(List()->childCount(), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(List()->GetChild(i)->gameObject()->name(), "slot" + std::to_string(i));
        EXPECT_EQ(EntryLabel(i), "slot" + std::to_string(i));
        // Saving may go to any slot, used or empty, so all ten stay enabled; only the colour tells
        // which one holds a save.
        EXPECT_TRUE(Entry(i)->interactable());
        EXPECT_EQ(Entry(i)->colors().normalColor, i == 4 ? engine::Color(1, 0, 0, 1) : engine::Color::white());
    }
    // Clones continue the template's spacing.
    const float x0 = List()->GetChild(0)->localPosition().x;
    // The spacing is measured between the first two entries, and the tenth must then lie nine such
    // steps from the first.
    const float step = List()->GetChild(1)->localPosition().x - x0;
    EXPECT_GT(step, 0.0f);
    EXPECT_FLOAT_EQ(List()->GetChild(9)->localPosition().x, x0 + 9 * step);

    menu->OnLoadClicked();
    EXPECT_TRUE(menu->ListLoadMode());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Entry(i)->interactable(), i == 4) << i;
    // Invokes the click event itself; loading the slot closes the menu.
    Entry(4)->onClick().Invoke();
    EXPECT_FALSE(GameManager::IsMenuOpen());
}

TEST_F(GameMenuTest, SnapshotEntriesAreNamedByTheirResourcePath) {
    manager->ShowMenu(true);
    menu->OnSnapshotsClicked();
    EXPECT_TRUE(menu->ShowingAssets());
    EXPECT_EQ(List()->GetChild(0)->gameObject()->name(), "snapshots/" + EntryLabel(0));
    Entry(0)->onClick().Invoke();
    EXPECT_FALSE(GameManager::IsMenuOpen());
    // The rebuild countdown holds while the assets show.
    menu->ScheduleRebuild();
    Frame();
    Frame();
    EXPECT_EQ(menu->RebuildCountdown(), 2);
}

TEST_F(GameMenuTest, PickingALanguageSwitchesTheLabelsAtOnce) {
    manager->ShowMenu(true);
    // The text component is held across the switch, so the check at the end proves that the
    // existing label changed, with no frame run in between.
    auto* load = menu->transform()->Find("Load")->gameObject()->GetComponentInChildren<engine::Text>();
    const std::string before = load->text();
    menu->OpenLanguagePicker();
    EXPECT_TRUE(menu->languagePicker()->activeSelf());
    menu->PickLanguage(1);
    EXPECT_FALSE(menu->languagePicker()->activeSelf());
    EXPECT_EQ(Localizer::Instance()->language(), 1);
    EXPECT_EQ(GameSettings::GetLanguage(), 1);
    EXPECT_NE(load->text(), before);
}

TEST_F(GameMenuTest, FullScreenRemembersTheWindowAndFitsItToASmallerScreen) {
    engine::Screen::SetSize(1000, 700);
    engine::Screen::SetCurrentResolution({1920, 1080, 60});
    menu->SetFullscreen(true);
    EXPECT_EQ(menu->windowedWidth(), 1000);
    EXPECT_TRUE(engine::Screen::fullScreen());
    engine::Screen::SetCurrentResolution({900, 600, 60});
    menu->SetFullscreen(false);
    // Going full screen stored the window as 1000 by 700. The screen then shrank to 900 by 600,
    // smaller both ways, so the window comes back as the screen less a margin: 772 wide and 344
    // high.
    EXPECT_EQ(menu->windowedWidth(), 900 - 128);
    EXPECT_EQ(menu->windowedHeight(), 600 - 256);
    EXPECT_FALSE(engine::Screen::fullScreen());
}

TEST_F(GameMenuTest, AListBuilderOpenedByTheLoadButtonBuildsForLoading) {
    GameManager::SaveByName("slot2");
    auto* builder = List()->parent()->gameObject()->AddComponent<MenuListBuilder>();
    builder->set_slotList(List());
    // The two switch objects differ only in name, and that name decides the mode: Load enables
    // just the saved slot, Save enables the empty ones too.
    engine::GameObject* loadSwitch = engine::GameObject::Create("Load");
    builder->SetVisible(loadSwitch, true);
    EXPECT_TRUE(Entry(2)->interactable());
    EXPECT_FALSE(Entry(3)->interactable());
    engine::GameObject* saveSwitch = engine::GameObject::Create("Save");
    builder->SetVisible(saveSwitch, true);
    EXPECT_TRUE(Entry(3)->interactable());
    EXPECT_EQ(Entry(2)->colors().normalColor, engine::Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The unnamed namespace is reopened in the same translation unit, so the fixture above is still
// visible here.
TEST_F(GameMenuTest, TheChapterRowShowsTheChaptersReached) {
    ASSERT_NE(menu->ChapterElement(), nullptr);
    auto* row = static_cast<engine::RectTransform*>(menu->transform()->Find("Chapter Page/Chapter View/Chapter Row"));
    struct Case {
        int progress;
        int shown;
        float endX;
        float width;
    };
    // Progress 0 and 1 both show one chapter. Each shown chapter adds 200: the end entry sits at
    // 150 + 200 times the count and the row is 150 wider than that, so three chapters give 750 and
    // 900.
    const Case cases[] = {{0, 1, 350.0f, 500.0f}, {1, 1, 350.0f, 500.0f}, {3, 3, 750.0f, 900.0f}, {6, 6, 1350.0f, 1500.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        GameSettings::SetProgress(c.progress);
        menu->RefreshChapterRow();
        int shown = 0;
        // The last child is the row's end entry, not a chapter. It is left out of the count and
        // checked by its position instead.
        for (int i = 0; i < row->childCount() - 1; ++i) shown += row->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, c.shown);
        EXPECT_FLOAT_EQ(row->GetChild(row->childCount() - 1)->localPosition().x, c.endX);
        EXPECT_FLOAT_EQ(row->sizeDelta().x, c.width);
    }
}

}  // namespace
}  // namespace game
