#include "app/CreditsRoll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SlidePanel.h"
#include "app/tests/GameSceneFixture.h"
#include "engine/Debug.h"
#include "engine/Font.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "presentation/ScreenOverlayEffect.h"
#include "scene/SceneController.h"

namespace game {
namespace {

TEST(CreditsDataTest, ReadsDefaultsRepeatedPagesAndLinesAndTheLinesAttributes) {
    const std::optional<CreditsData> empty = CreditsData::Read("<Credits/>", "c.xml");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->m_fadeInTime, 0.5f);
    EXPECT_EQ(empty->m_fadeOutTime, 0.5f);
    EXPECT_EQ(empty->m_ySpacing, 0.0f);
    EXPECT_TRUE(empty->m_pages.empty());

    const std::optional<CreditsData> data = CreditsData::Read(
        "<?xml version=\"1.0\"?>\n<Credits>\n  <m_fadeInTime>0.25</m_fadeInTime>\n  <m_ySpacing>4</m_ySpacing>\n"
        "  <m_pages><m_lines m_style=\"Heading\" m_yOffset=\"12.5\" m_string=\"Made by\"/>"
        "<m_lines m_string=\"Someone\"/><m_displayTime>3</m_displayTime></m_pages>\n"
        "  <m_pages><m_lines/></m_pages>\n</Credits>\n",
        "c.xml");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->m_fadeInTime, 0.25f);
    EXPECT_EQ(data->m_fadeOutTime, 0.5f);
    EXPECT_EQ(data->m_ySpacing, 4.0f);
    ASSERT_EQ(data->m_pages.size(), 2u);
    ASSERT_EQ(data->m_pages[0].m_lines.size(), 2u);
    EXPECT_EQ(data->m_pages[0].m_displayTime, 3.0f);
    EXPECT_EQ(data->m_pages[0].m_lines[0].m_style, "Heading");
    EXPECT_EQ(data->m_pages[0].m_lines[0].m_yOffset, 12.5f);
    EXPECT_EQ(data->m_pages[0].m_lines[0].m_string, "Made by");
    EXPECT_EQ(data->m_pages[0].m_lines[1].m_style, CreditsRoll::DefaultStyle);
    EXPECT_EQ(data->m_pages[1].m_displayTime, 2.0f);
    EXPECT_EQ(data->m_pages[1].m_lines[0].m_string, "");

    engine::LogCapture log;
    EXPECT_FALSE(CreditsData::Read("<Credits><m_ySpacing>wide</m_ySpacing></Credits>", "c.xml").has_value());
    EXPECT_FALSE(CreditsData::Read("<Other/>", "c.xml").has_value());
    EXPECT_TRUE(log.Contains("c.xml:1: ", engine::LogLevel::Error));
}

class CreditsTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        font = engine::Font::FindSystemFont("DejaVu Sans");
    }
    engine::Font* font = nullptr;
};

// The block of lines is centred on the roll's anchor line: with lines of
// height h and spacing s the bands lie at T/2, T/2 - (h + s), ... below the
// top, T the block's height.
TEST_F(CreditsTest, APageCentresItsLinesEachInABandOfItsOwn) {
    engine::GameObject* parent = engine::GameObject::CreateWithRect("Roll");
    static_cast<engine::RectTransform*>(parent->transform())->set_sizeDelta({500.0f, 400.0f});
    engine::GameObject* style = engine::GameObject::CreateWithRect("Default", parent->transform());
    // A line spans the roll across, as the scene's templates do.
    auto* band = static_cast<engine::RectTransform*>(style->transform());
    band->set_anchorMin({0.0f, 0.5f});
    band->set_anchorMax({1.0f, 0.5f});
    auto* prefab = style->AddComponent<engine::Text>();
    prefab->set_font(font);
    prefab->set_fontSize(30);
    CreditsTemplates templates{{"Default", engine::Ref<engine::Text>(prefab)}};
    CreditsPage page;
    page.m_lines = {{"Default", 0.0f, "one"}, {"Default", 0.0f, "two"}, {"Missing", 0.0f, "three"}};
    engine::LogCapture log;
    CreditsPageView view(page, parent->transform(), templates, false, 10.0f, 0.5f, 0.5f);
    EXPECT_TRUE(log.Contains("\"three\"", engine::LogLevel::Error)) << "the style without a template is named";
    ASSERT_EQ(view.Lines().size(), 3u);
    const float h = view.Lines()[0]->preferredHeight();
    ASSERT_GT(h, 0.0f);
    const float total = 3.0f * (h + 10.0f);
    for (int i = 0; i < 3; ++i) {
        const engine::Text* line = view.Lines()[static_cast<std::size_t>(i)].Get();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), page.m_lines[static_cast<std::size_t>(i)].m_string);
        const float y = -0.5f * total + static_cast<float>(i) * (h + 10.0f);
        auto* rect = static_cast<engine::RectTransform*>(line->transform());
        EXPECT_FLOAT_EQ(rect->offsetMin().y, -15.0f - y) << i;
        EXPECT_FLOAT_EQ(rect->offsetMax().y, 15.0f - y) << i;
    }
}

// The page's own clock: 0.5 s in, the display time less the fade-in's
// overshoot, 0.5 s out.
TEST_F(CreditsTest, APageFadesInStaysAndFadesOut) {
    engine::GameObject* parent = engine::GameObject::CreateWithRect("Roll");
    auto* prefab = engine::GameObject::CreateWithRect("Default", parent->transform())->AddComponent<engine::Text>();
    CreditsTemplates templates{{"Default", engine::Ref<engine::Text>(prefab)}};
    CreditsPage page;
    page.m_lines = {{"Default", 0.0f, "line"}};
    CreditsPageView view(page, parent->transform(), templates, false, 0.0f, 0.5f, 0.5f);
    std::vector<int> states;
    for (int i = 0; i < 16; ++i) {
        view.Update(0.25f);
        states.push_back(view.GetState());
    }
    EXPECT_EQ(states, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 3, 3, 3}));
    EXPECT_TRUE(view.IsDone());
    EXPECT_FALSE(view.Lines()[0]->gameObject()->activeSelf());
}

// From the ending: the roll plays its pages and closing it restarts the
// game, at the start of the closing; a roll without its document goes
// straight to closing, so the ending still restarts.
TEST_F(CreditsTest, TheEndingsRollRestartsTheGameAndAMissingDocumentClosesAtOnce) {
    Build({"title/picture-1"}, false);
    ASSERT_TRUE(RunToPlay());
    manager->StartEndCredits();
    EXPECT_FALSE(GameManager::InGame());
    EXPECT_TRUE(endingCredits->gameObject()->activeSelf());
    EXPECT_EQ(endingCredits->GetState(), CreditsRoll::FadingIn);
    int frames = 0;
    while (endingCredits->GetState() != CreditsRoll::Closing && frames < 1000) {
        Frame();
        ++frames;
    }
    // 0.5 s in, two pages of 3 s each: 325 frames of 20 ms, give or take.
    EXPECT_NEAR(frames, 325, 3);
    EXPECT_EQ(manager->GetTitleState(), GameManager::TitleStart) << "restarted as the closing began";
    ASSERT_TRUE(RunToPlay());

    // Without the document.
    const std::filesystem::path copy = folder_ / "resources";
    std::filesystem::copy(std::string(GAME_SOURCE_DIR) + "/data/resources", copy,
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(copy / "text" / "credits.xml");
    engine::Resources::SetRoot(copy);
    engine::LogCapture log;
    manager->StartEndCredits();
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(endingCredits->GetState(), CreditsRoll::Idle);
    EXPECT_NE(manager->GetTitleState(), GameManager::TitlePlay);
    EXPECT_TRUE(log.Contains("credits", engine::LogLevel::Error));
}

// The story reaches the finale in the same pass that opens the ending, so
// the credits start while the scene still fades the overlay in: the ending
// darkens under the credits all the same, and the restart brings the next
// ending back bright.
TEST_F(CreditsTest, TheEndingDarkensUnderTheCreditsWhileTheOverlayStillOpens) {
    Build({"title/picture-1"});
    engine::GameObject* screen = engine::GameObject::CreateWithRect("ScreenOverlay");
    auto* image = screen->AddComponent<engine::Image>();
    auto* effect = screen->AddComponent<ScreenOverlayEffect>();
    manager->SetOverlayEffect(effect);
    ASSERT_TRUE(RunToPlay());
    SceneController* controller = manager->GetSceneController();
    ASSERT_NE(controller, nullptr);

    controller->SetMode(SceneMode::Ending, true);
    manager->StartEndCredits();
    ASSERT_NE(controller->GetEndingTween(), nullptr);
    // The fade counts down in the frames the overlay shows: not in the first,
    // where the scene's animation sets strength 0, nor in the one it opens in.
    const float dt = engine::Time::deltaTime();
    for (int i = 0; i * dt < 0.5f + 2 * dt; ++i) Frame();
    EXPECT_NE(controller->GetEndingTween(), nullptr) << "the overlay is still opening";
    EXPECT_TRUE(effect->IsFading());
    EXPECT_EQ(image->material()->GetFloat(ScreenOverlayEffect::FadeId()), 0.0f);
    EXPECT_EQ(image->material()->color(), engine::Color(0.375f, 0.375f, 0.375f, 1.0f));
    for (int i = 0; i * dt < 1.2f; ++i) Frame();
    EXPECT_EQ(controller->GetEndingTween(), nullptr);
    EXPECT_EQ(effect->GetStrength(), 1.0f);
    EXPECT_EQ(image->material()->color(), engine::Color(0.375f, 0.375f, 0.375f, 1.0f)) << "it stays dark";

    // The roll closes into the restart, which hides the overlay; the next
    // ending opens white.
    for (int i = 0; i < 1000 && manager->GetTitleState() == GameManager::TitlePlay; ++i) Frame();
    ASSERT_TRUE(RunToPlay());
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_FALSE(effect->IsFading());
    controller->SetMode(SceneMode::Ending, false);
    EXPECT_EQ(image->material()->color(), engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

TEST_F(CreditsTest, FromTheMenuTheRollStepsBackAndForthAndBringsTheMenuBackWithoutARestart) {
    Build({"title/picture-1"}, false);
    ASSERT_TRUE(RunToPlay());
    // The menu slides away while the roll shows, and comes back once the
    // roll starts closing.
    auto* menuPanel = menu->gameObject()->AddComponent<SlidePanel>();
    menuCredits->SetMenuPanel(menuPanel);
    manager->ShowMenu(true);
    manager->ShowCreditsFromMenu();
    EXPECT_FALSE(menu->IsOpen());
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_EQ(menuCredits->GetState(), CreditsRoll::Pages);
    EXPECT_EQ(menuCredits->GetPageIndex(), 0);
    menuCredits->OnBack();  // clamped at the first page
    Frame();
    EXPECT_EQ(menuCredits->GetPageIndex(), 0);
    menuCredits->OnNext();
    Frame();
    EXPECT_EQ(menuCredits->GetPageIndex(), 1);
    EXPECT_EQ(menuPanel->GetState(), SlidePanel::Hidden);
    menuCredits->OnNext();  // past the last page: the roll closes
    Frame();
    EXPECT_EQ(menuCredits->GetState(), CreditsRoll::Closing);
    EXPECT_EQ(menuPanel->GetState(), SlidePanel::Shown);
    EXPECT_TRUE(menu->gameObject()->activeSelf());
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(menuCredits->GetState(), CreditsRoll::Idle);
    EXPECT_EQ(manager->GetTitleState(), GameManager::TitlePlay);
}

TEST_F(CreditsTest, WithoutAMenuPanelTheRollOpensTheGameMenuAgainAsItCloses) {
    Build({"title/picture-1"}, false);
    ASSERT_TRUE(RunToPlay());
    manager->ShowMenu(true);
    manager->ShowCreditsFromMenu();
    EXPECT_FALSE(menu->IsOpen());
    for (int i = 0; i < 30; ++i) Frame();
    menuCredits->OnNext();
    Frame();
    menuCredits->OnNext();
    Frame();
    ASSERT_EQ(menuCredits->GetState(), CreditsRoll::Closing);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_TRUE(GameManager::IsMenuOpen());
}

}  // namespace
}  // namespace game
