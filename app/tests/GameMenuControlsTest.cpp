// The menu's screen played with the pointer, as a player would: the input
// module and a raycaster on the screen's canvas reach the controls its
// builder made, and every press is checked by what the game then does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameInputModule.h"
#include "app/GameManager.h"
#include "app/GameMenu.h"
#include "app/GameMenuLayout.h"
#include "app/GameSettings.h"
#include "app/LanguageFonts.h"
#include "app/Localizer.h"
#include "app/tests/GameSceneFixture.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TextAsset.h"
#include "engine/Toggle.h"
#include "platform/ArabicShaper.h"
#include "scene/SceneController.h"

namespace game {
namespace {

// Language index shared by Localizer::font, PickLanguage's settings and the picker's rows. The
// case table further down pairs it with the label ロード.
constexpr int kJapanese = 13;

// Starts each test in play, with the menu open on an 800 by 600 screen and its controls under a
// canvas that can be pressed. Tests then go through Click for input and read the result from the
// menu, the settings, the manager or the scene controller.
class GameMenuControlsTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // The same size goes to BuildGameMenuScreen below. Click uses world corners as mouse
        // positions unchanged, so world units and screen pixels have to agree.
        engine::Screen::SetSize(800, 600);
        auto* localizer = engine::GameObject::Create("localizer")->AddComponent<Localizer>();
        localizer->set_stringTable(engine::Resources::Load<engine::TextAsset>("text/strings"));
        localizer->set_fonts(ReadLanguageFonts(*engine::Resources::Load<engine::TextAsset>("text/fonts")));
        Build();
        engine::GameObject* screen = engine::GameObject::CreateWithRect("Screen");
        screen->AddComponent<engine::Canvas>();
        screen->AddComponent<engine::GraphicRaycaster>();
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<GameInputModule>();
        // The menu has to hang under the canvas that carries the raycaster, or the pointer would
        // not find its controls. Passing false keeps the menu's local placement instead of its
        // world position.
        menu->transform()->SetParent(screen->transform(), false);
        BuildGameMenuScreen(menu, {800.0f, 600.0f});
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests use
        // controller without checking it again.
        ASSERT_TRUE(RunToPlay());
        controller = manager->GetSceneController();
        ASSERT_NE(controller, nullptr);
        // The title has closed the menu by the time play begins, so it is opened here, and a frame
        // runs before the first press.
        manager->ShowMenu(true);
        Frame();
    }

    // Takes a slash-separated path of object names below the menu. A path that leads nowhere is
    // recorded as a failure with its text, and null is returned so the caller can stop by itself.
    engine::GameObject* Control(const std::string& path) const {
        engine::Transform* found = menu->transform()->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found != nullptr ? found->gameObject() : nullptr;
    }
    // Passing true also searches inactive children, so the label of a closed dialog or hidden page
    // can still be read. Where a control holds several texts, the first one found is returned.
    engine::Text* LabelOf(const std::string& path) const {
        engine::GameObject* control = Control(path);
        return control != nullptr ? control->GetComponentInChildren<engine::Text>(true) : nullptr;
    }
    // Checks the whole chain of parents: a control that is active itself but sits on a closed page
    // counts as not shown.
    bool Shown(const std::string& path) const {
        engine::GameObject* control = Control(path);
        return control != nullptr && control->activeInHierarchy();
    }

    // Presses and releases the mouse over the control's centre, a frame each.
    void Click(engine::GameObject* control, engine::Vector2 at = {0.5f, 0.5f}) {
        // This ends Click only, not the calling test, which goes on with the failure recorded.
        ASSERT_NE(control, nullptr);
        engine::Vector3 corners[4];
        static_cast<engine::RectTransform*>(control->transform())->GetWorldCorners(corners);
        // Corner 0 is the lower left and corner 2 the upper right, so the point is a fraction of
        // the way between them. For a track from x = 100 to x = 300, at.x = 0.25 gives 150; the
        // default lands in the middle.
        const engine::Vector2 point(corners[0].x + (corners[2].x - corners[0].x) * at.x,
                                    corners[0].y + (corners[2].y - corners[0].y) * at.y);
        // Move, press and release each get a frame of their own, so the input module sees the
        // pointer over the control before the button goes down, and sees it down before it goes
        // up. One click therefore advances the game by three frames.
        engine::Input::SetMousePosition(point);
        Frame();
        engine::Input::SetMouseButton(0, true);
        Frame();
        engine::Input::SetMouseButton(0, false);
        Frame();
    }
    void Click(const std::string& path) { Click(Control(path)); }
    // The i-th button of the picker, in language order.
    engine::GameObject* Pick(int language) const {
        // The language buttons start at the panel's second child: language 0 is child 1 and
        // Japanese, 13, is child 14.
        return Control("Language Picker/Panel")->transform()->GetChild(1 + language)->gameObject();
    }
    engine::GameObject* Slot(int i) const {
        return Control("List Page/List View/Slot List")->transform()->GetChild(i)->gameObject();
    }
    // Counts from 0 while chapters count from 1: ChapterButton(1) leads to Board, the same mode as
    // JumpToChapter(2).
    engine::GameObject* ChapterButton(int i) const {
        return Control("Chapter Page/Chapter View/Chapter Row")->transform()->GetChild(i)->gameObject();
    }

    // Belongs to the running game and is only borrowed here. It is fetched after RunToPlay because
    // the manager has no controller until the scene is made.
    SceneController* controller = nullptr;
};

TEST_F(GameMenuControlsTest, EachPageButtonShowsItsPage) {
    struct Case {
        const char* button;
        bool chapters;
        bool loadMode;
        bool assets;
    };
    // The order of the rows matters. Opening the chapter page leaves the list's flags alone, so
    // the last row expects loadMode and assets still true from the Snapshots press before it.
    const Case cases[] = {
        {"Save", false, false, false},
        {"Load", false, true, false},
        {"Snapshots", false, true, true},
        {"Chapters", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Click(c.button);
        EXPECT_EQ(Shown("Chapter Page"), c.chapters);
        EXPECT_EQ(Shown("List Page"), !c.chapters);
        EXPECT_EQ(menu->ListLoadMode(), c.loadMode);
        EXPECT_EQ(menu->ShowingAssets(), c.assets);
    }
    // The snapshot list named its entries after the assets it found.
    EXPECT_EQ(Slot(0)->name(), "snapshots/" + LabelOf("List Page/List View/Slot List")->text());
}

TEST_F(GameMenuControlsTest, AChapterButtonAsksAndJumpsOnlyOnOk) {
    // The row shows only the chapters reached, so with progress 0 the second button would be
    // hidden. Progress 3 shows three, once the row is refreshed.
    GameSettings::SetProgress(3);
    menu->RefreshChapterRow();
    Frame();
    const SceneMode before = controller->GetMode();
    Click(ChapterButton(1));
    ASSERT_TRUE(menu->IsDialogOpen());
    EXPECT_TRUE(Shown("Dialog"));
    // The question is two localized strings joined by a line break, read from the dialog's first
    // text.
    EXPECT_EQ(LabelOf("Dialog")->text(), Localizer::Localize("chapter") + "\n" + Localizer::Localize("warning"));
    // The shade takes the presses meant for the controls behind it.
    Click("Save");
    // The menu was on its chapter page, so the list page would appear here if the press had got
    // through to Save.
    EXPECT_FALSE(Shown("List Page"));
    Click("Dialog/Panel/Cancel");
    EXPECT_FALSE(Shown("Dialog"));
    EXPECT_TRUE(GameManager::IsMenuOpen());
    EXPECT_EQ(controller->GetMode(), before);

    Click(ChapterButton(1));
    Click("Dialog/Panel/OK");
    EXPECT_FALSE(GameManager::IsMenuOpen());
    EXPECT_EQ(controller->GetMode(), SceneMode::Board);
    // Jumping back to an earlier chapter does not lower the progress already reached.
    EXPECT_EQ(GameSettings::GetProgress(), 3);
}

TEST_F(GameMenuControlsTest, TheFinaleAsksLikeAChapterAndEndsInTheCloseUp) {
    // No progress is set first: the finale can be pressed at progress 0, when the row shows just
    // one chapter.
    Click("Chapter Page/Chapter View/Chapter Row/Finale");
    ASSERT_TRUE(menu->IsDialogOpen());
    Click("Dialog/Panel/Cancel");
    EXPECT_EQ(GameSettings::GetProgress(), 0);
    Click("Chapter Page/Chapter View/Chapter Row/Finale");
    Click("Dialog/Panel/OK");
    // Accepting the finale raises the progress itself, from 0 to 6, whereas the chapter jump above
    // left it as it was.
    EXPECT_EQ(GameSettings::GetProgress(), 6);
    EXPECT_EQ(controller->GetMode(), SceneMode::Closeup);
    EXPECT_FALSE(GameManager::IsMenuOpen());
}

TEST_F(GameMenuControlsTest, ASaveMadeWithThePointerIsListedAndLoadsBack) {
    // The save is made in Board and later loaded from Prologue, so a successful load shows as a
    // change of mode.
    manager->JumpToChapter(2);
    manager->ShowMenu(true);
    Frame();
    Click("Save");
    Click(Slot(3));
    // The list shows the new save two frames after it was made.
    Frame();
    Frame();
    EXPECT_EQ(Slot(3)->GetComponent<engine::Button>()->colors().normalColor, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(Slot(2)->GetComponent<engine::Button>()->colors().normalColor, engine::Color::white());

    manager->JumpToChapter(1);
    // Without this the last check could pass with nothing loaded, because the game would still be
    // in Board.
    ASSERT_EQ(controller->GetMode(), SceneMode::Prologue);
    manager->ShowMenu(true);
    Frame();
    Click("Load");
    // For loading, a slot can be pressed only if it holds a save, so this also relies on the test
    // starting with no other saves.
    for (int i = 0; i < GameMenu::SlotCount; ++i) {
        EXPECT_EQ(Slot(i)->GetComponent<engine::Button>()->interactable(), i == 3) << i;
    }
    // An empty slot cannot be pressed; the saved one loads and closes the menu.
    Click(Slot(2));
    EXPECT_TRUE(GameManager::IsMenuOpen());
    Click(Slot(3));
    EXPECT_FALSE(GameManager::IsMenuOpen());
    EXPECT_EQ(controller->GetMode(), SceneMode::Board);
}

TEST_F(GameMenuControlsTest, ThePickerNamesEachLanguageInItselfAndSwitchesAtOnce) {
    Localizer* localizer = Localizer::Instance();
    Click("Language");
    ASSERT_TRUE(Shown("Language Picker"));
    // One entry of the string table holds the picker's names, indexed by language. Each element is
    // a pointer to the text, hence the dereference below.
    const auto& names = localizer->entries().at("language.name").m_texts;
    for (int i = 0; i < Localizer::LanguageCount; ++i) {
        SCOPED_TRACE(i);
        const engine::Text* label = Pick(i)->GetComponentInChildren<engine::Text>();
        const std::string& name = *names[static_cast<std::size_t>(i)];
        EXPECT_EQ(label->text(), i == Localizer::ArabicLanguage ? platform::ArabicShaper::Shape(name) : name);
        // Each name uses the font of its own language even though the current language is still 0.
        EXPECT_EQ(label->font(), localizer->font(i));
    }
    Click("Language Picker/Panel/Back");
    EXPECT_FALSE(Shown("Language Picker"));
    EXPECT_EQ(localizer->language(), 0);

    struct Case {
        int language;
        const char* load;
    };
    // Runs in sequence on one menu: from the first language to Japanese, from there straight to
    // Arabic, then back, so returning to language 0 is covered as well.
    const Case cases[] = {{kJapanese, "ロード"}, {Localizer::ArabicLanguage, "تحميل"}, {0, "Load"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Click("Language");
        Click(Pick(c.language));
        EXPECT_FALSE(Shown("Language Picker"));
        EXPECT_EQ(localizer->language(), c.language);
        EXPECT_EQ(GameSettings::GetLanguage(), c.language);
        const engine::Text* load = LabelOf("Load");
        // Arabic arrives shaped, in presentation forms and display order.
        const std::string shown = c.language == Localizer::ArabicLanguage ? platform::ArabicShaper::Shape(c.load) : c.load;
        EXPECT_EQ(load->text(), shown);
        // For Arabic this makes sure that shaping changed the text, since the check above would
        // also pass if Shape returned its input. For the others it only asks that the label is not
        // empty.
        EXPECT_NE(load->text(), c.language == Localizer::ArabicLanguage ? std::string(c.load) : std::string());
        EXPECT_EQ(load->font(), localizer->font(c.language));
        // The picker's own names stay in their languages.
        EXPECT_EQ(Pick(kJapanese)->GetComponentInChildren<engine::Text>(true)->font(), localizer->font(kJapanese));
    }
    // If both languages shared one font, the font checks above could not tell a switched label
    // from an unswitched one.
    ASSERT_NE(localizer->font(kJapanese), localizer->font(0));
}

TEST_F(GameMenuControlsTest, TheOptionsSetTheSettingsAndShowTheirState) {
    ASSERT_TRUE(GameSettings::GetOption());
    // The same image is kept through both presses; the option shows its state by swapping the
    // sprite on it.
    auto* box = Control("Option/State")->GetComponent<engine::Image>();
    EXPECT_EQ(box->sprite(), engine::Resources::Load<engine::Sprite>("menu/toggle-on"));
    Click("Option");
    EXPECT_FALSE(GameSettings::GetOption());
    EXPECT_EQ(box->sprite(), engine::Resources::Load<engine::Sprite>("menu/toggle-off"));
    Click("Option");
    EXPECT_TRUE(GameSettings::GetOption());

    engine::Screen::SetCurrentResolution({1920, 1080, 60});
    Click("Full Screen");
    EXPECT_TRUE(engine::Screen::fullScreen());
    auto* fullScreen = Control("Full Screen")->GetComponent<engine::Toggle>();
    EXPECT_TRUE(fullScreen->isOn());
    // The tick has to be the toggle's own graphic, as that is what a toggle shows and hides with
    // its state.
    EXPECT_EQ(fullScreen->graphic(), Control("Full Screen/State/Tick")->GetComponent<engine::Image>());
    Click("Full Screen");
    EXPECT_FALSE(engine::Screen::fullScreen());

    // A press a quarter along a track sets that volume there.
    struct Case {
        const char* track;
        int channel;
        float at;
    };
    for (const Case& c : {Case{"Music/Track", 0, 0.25f}, Case{"Effects/Track", 1, 0.75f}}) {
        SCOPED_TRACE(c.track);
        Click(Control(c.track), {c.at, 0.5f});
        // The tolerance accepts 0.17 to 0.33 for a press at 0.25, which still rules out a press
        // taken at the middle of the track.
        EXPECT_NEAR(GameSettings::GetVolume(c.channel), c.at, 0.08f);
    }
}

TEST_F(GameMenuControlsTest, TheGameButtonsReachTheGameManager) {
    struct Case {
        const char* button;
        const char* dialogKey;  // null: no dialog, the menu closes
    };
    // Credits comes last because the check after the loop looks for the credits it opened.
    const Case cases[] = {{"New Game", "restart"}, {"Quit", "quit"}, {"Resume", nullptr}, {"Credits", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Resume closes the menu, so each round opens it again.
        manager->ShowMenu(true);
        Frame();
        Click(c.button);
        if (c.dialogKey != nullptr) {
            ASSERT_TRUE(menu->IsDialogOpen());
            // rfind with position 0 matches only at the very start, so this is a prefix test; more
            // text may follow the localized question.
            EXPECT_EQ(LabelOf("Dialog")->text().rfind(Localizer::Localize(c.dialogKey), 0), 0u);
            Click("Dialog/Panel/Cancel");
            EXPECT_TRUE(GameManager::IsMenuOpen());
            // Restart would have set the title back to TitleStart, so this shows that cancelling
            // New Game left the game running.
            EXPECT_EQ(manager->GetTitleState(), GameManager::TitlePlay);
        } else {
            EXPECT_FALSE(menu->IsOpen());
        }
    }
    EXPECT_TRUE(menuCredits->gameObject()->activeSelf());
}

// Nothing of the menu reaches past its own rectangle, whatever page or
// panel shows: with no camera clearing the screen, a part drawn outside
// would stay on it after its panel closed.
TEST_F(GameMenuControlsTest, EveryPartOfTheMenuStaysInsideIt) {
    // Everything that can be open together is opened: all six chapters, a full list, the dialog
    // and the picker. The two pages exclude each other and take turns in the loop below.
    GameSettings::SetProgress(6);
    menu->RefreshChapterRow();
    menu->BuildNumberedList(false, GameMenu::SlotPrefix, GameMenu::SlotCount);
    menu->ShowDialog("?", [](int) {}, 0);
    menu->OpenLanguagePicker();
    engine::Vector3 bounds[4];
    static_cast<engine::RectTransform*>(menu->transform())->GetWorldCorners(bounds);
    for (const bool chapters : {true, false}) {
        SCOPED_TRACE(chapters ? "chapter page" : "list page");
        menu->ShowChapterPage(chapters);
        Frame();
        int checked = 0;
        // Walks the tree with an explicit stack. Children are pushed before their parent is
        // judged, since a parent without a graphic of its own may still hold parts that draw.
        std::vector<engine::Transform*> pending{menu->transform()};
        while (!pending.empty()) {
            engine::Transform* at = pending.back();
            pending.pop_back();
            for (int i = 0; i < at->childCount(); ++i) pending.push_back(at->GetChild(i));
            if (!at->gameObject()->activeInHierarchy() || at->gameObject()->GetComponent<engine::Graphic>() == nullptr) {
                continue;
            }
            engine::Vector3 corners[4];
            static_cast<engine::RectTransform*>(at)->GetWorldCorners(corners);
            SCOPED_TRACE(at->gameObject()->name());
            // The 0.01 leaves room for rounding in the corner positions, so a part flush with the
            // menu's edge passes.
            EXPECT_GE(corners[0].x, bounds[0].x - 0.01f);
            EXPECT_GE(corners[0].y, bounds[0].y - 0.01f);
            EXPECT_LE(corners[2].x, bounds[2].x + 0.01f);
            EXPECT_LE(corners[2].y, bounds[2].y + 0.01f);
            ++checked;
        }
        // The picker's and the dialog's controls and the page's row among them.
        EXPECT_GT(checked, 90);
    }
}

}  // namespace
}  // namespace game
