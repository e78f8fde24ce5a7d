// Text as a player sees it, rendered headless through the GL renderer and
// compared with reference pictures: one line of Latin (with a shadow),
// Cyrillic, Arabic (shaped) and CJK text, each in its language's font; and
// the restart question of the string table in all eighteen languages, each
// in the font the font table gives its language.
#include <gtest/gtest.h>

#include <string>

#include "app/LanguageFonts.h"
#include "app/Localizer.h"
#include "app/tests/SaveFolderFixture.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Shadow.h"
#include "engine/StencilMaterial.h"
#include "engine/Text.h"
#include "engine/tests/support/RenderTestSupport.h"
#include "platform/ArabicShaper.h"

namespace game {
namespace {

using engine::testing::MatchesReference;
using engine::testing::ReadTarget;
using engine::testing::ReferenceFile;
using engine::testing::RenderScene;

// Antialiased edges may differ by a step or two between Mesa builds.
constexpr int kTolerance = 8;

class TextRenderTest : public SaveFolderFixture {
protected:
    void SetUp() override {
        SaveFolderFixture::SetUp();
        engine::Player::Reset();
        ASSERT_TRUE(engine::Resources::SetRoot(std::string(GAME_SOURCE_DIR) + "/data/resources"));
    }
    void TearDown() override {
        engine::Player::Reset();
        engine::StencilMaterial::ClearAll();
        engine::Screen::Reset();
        SaveFolderFixture::TearDown();
    }

    // A camera drawing the canvas it returns into a width x height texture
    // cleared to an off-white.
    engine::Canvas* View(int width, int height) {
        engine::GameObject* go = engine::GameObject::Create("camera");
        auto* cam = go->AddComponent<engine::Camera>();
        cam->set_orthographic(true);
        cam->set_backgroundColor(engine::Color(0.96f, 0.96f, 0.94f, 1.0f));
        target = engine::Object::New<engine::RenderTexture>(width, height, 24);
        cam->set_targetTexture(target);
        engine::GameObject* canvasObject = engine::GameObject::CreateWithRect("canvas", go->transform());
        auto* canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->set_renderMode(engine::RenderMode::ScreenSpaceCamera);
        canvas->set_worldCamera(cam);
        return canvas;
    }

    // A dark text over rect of the canvas (from its lower-left corner).
    static engine::Text* AddText(engine::Canvas* canvas, const std::string& name, engine::Rect rect,
                                 engine::Font* font, const std::string& content, engine::TextAnchor anchor) {
        engine::GameObject* go = engine::GameObject::CreateWithRect(name, canvas->transform());
        auto* rt = static_cast<engine::RectTransform*>(go->transform());
        rt->set_anchorMin(engine::Vector2::zero());
        rt->set_anchorMax(engine::Vector2::zero());
        rt->set_pivot(engine::Vector2::zero());
        rt->set_sizeDelta(rect.size());
        rt->set_anchoredPosition(rect.position());
        auto* text = go->AddComponent<engine::Text>();
        text->set_font(font);
        text->set_fontSize(20);
        text->set_alignment(anchor);
        text->set_color(engine::Color(0.1f, 0.1f, 0.15f, 1.0f));
        text->set_text(content);
        return text;
    }

    engine::RenderTexture* target = nullptr;
};

TEST_F(TextRenderTest, ALineOfLatinCyrillicArabicAndCjk) {
    GAME_REQUIRE_GL();
    engine::Font* dejavu = engine::Font::FindSystemFont("DejaVu Sans");
    engine::Font* cjk = engine::Font::FindSystemFont("Noto Sans CJK JP");
    ASSERT_NE(dejavu, nullptr);
    ASSERT_NE(cjk, nullptr);
    engine::Canvas* canvas = View(400, 40);
    const auto centre = engine::TextAnchor::MiddleCenter;
    // The Latin word with a drop shadow.
    AddText(canvas, "latin", engine::Rect(0, 0, 100, 40), dejavu, "Hello", centre)
        ->gameObject()
        ->AddComponent<engine::Shadow>()
        ->set_effectColor(engine::Color(0.2f, 0.3f, 0.9f, 0.6f));
    AddText(canvas, "cyrillic", engine::Rect(100, 0, 100, 40), dejavu, "Привет", centre);
    AddText(canvas, "arabic", engine::Rect(200, 0, 100, 40), dejavu, platform::ArabicShaper::Shape("مرحبا"), centre);
    AddText(canvas, "cjk", engine::Rect(300, 0, 100, 40), cjk, "日本語", centre);
    engine::Player::RunFrame();
    RenderScene();
    EXPECT_TRUE(MatchesReference(ReadTarget(target), ReferenceFile("app", "text-line"), kTolerance));
}

TEST_F(TextRenderTest, EveryLanguageDrawsItsTextInItsFont) {
    GAME_REQUIRE_GL();
    auto* localizer = engine::GameObject::Create("localizer")->AddComponent<Localizer>();
    localizer->set_stringTable(engine::Resources::Load<engine::TextAsset>("text/strings"));
    localizer->set_fonts(ReadLanguageFonts(*engine::Resources::Load<engine::TextAsset>("text/fonts")));
    localizer->Load();
    constexpr int kRow = 26;
    engine::Canvas* canvas = View(460, kRow * Localizer::LanguageCount);
    for (int i = 0; i < Localizer::LanguageCount; ++i) {
        localizer->SetLanguage(i);
        const float y = static_cast<float>(kRow * (Localizer::LanguageCount - 1 - i));
        // Arabic reads from the right.
        const auto anchor = i == Localizer::ArabicLanguage ? engine::TextAnchor::MiddleRight
                                                           : engine::TextAnchor::MiddleLeft;
        engine::Text* text = AddText(canvas, std::string(Localizer::LanguageCodes[static_cast<std::size_t>(i)]),
                                     engine::Rect(6, y, 448, kRow), Localizer::CurrentFont(),
                                     Localizer::Localize("restart"), anchor);
        text->set_fontSize(16);
        text->set_horizontalOverflow(engine::HorizontalWrapMode::Overflow);
        ASSERT_NE(text->font(), nullptr);
    }
    engine::Player::RunFrame();
    RenderScene();
    EXPECT_TRUE(MatchesReference(ReadTarget(target), ReferenceFile("app", "languages"), kTolerance));
}

}  // namespace
}  // namespace game
