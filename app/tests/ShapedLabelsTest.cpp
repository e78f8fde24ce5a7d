/*
 * Checks that the label components turn Arabic source text into its shaped form in the text
 * component on their own object. The expected text comes from calling the shaper directly with the
 * same options, and one test also compares a rendered picture. Tests set up their objects, run a
 * player frame so the components can do their work, and only then read the result. The frame rate
 * meter is tested here too, on a clock whose step the test sets.
 */
#include "app/ShapedLabels.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/FrameRateMeter.h"
#include "engine/Player.h"
#include "engine/RenderTexture.h"
#include "engine/Screen.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/tests/support/RenderTestSupport.h"
#include "platform/ArabicShaper.h"

namespace game {
namespace {

// "kataba" with its vowel marks, and a number.
const std::string kSource = "\xD9\x83\xD9\x8E\xD8\xAA\xD9\x8E\xD8\xA8\xD9\x8E 42";

class ShapedLabelsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Player::Reset(); }
    void TearDown() override {
        engine::Player::Reset();
        // The drawing test shrinks the screen, which would otherwise carry over into later tests.
        engine::Screen::Reset();
    }
};

// Puts the label and the text component it writes to on one object, sets the options before the
// frame runs, and returns what the text component then holds.
template <class Label, class Target>
std::string ShapeWith(bool keepDiacritics, bool digits) {
    engine::GameObject* go = engine::GameObject::Create("label");
    auto* target = go->AddComponent<Target>();
    auto* label = go->AddComponent<Label>();
    label->set_sourceText(kSource);
    label->set_keepDiacritics(keepDiacritics);
    label->set_arabicIndicDigits(digits);
    engine::Player::RunFrame();
    return target->text();
}

TEST_F(ShapedLabelsTest, EachLabelShapesItsSourceIntoItsTextComponent) {
    using platform::ArabicShaper;
    // The defaults keep the marks and use Arabic-Indic digits.
    EXPECT_EQ((ShapeWith<ShapedTextMeshLabel, engine::TextMesh>(true, true)), ArabicShaper::Shape(kSource, true, true));
    // The four calls pair each label type with a different combination of the two options. The
    // extra parentheses keep the comma between the template arguments from splitting the macro's
    // arguments.
    EXPECT_EQ((ShapeWith<ArabicTextMesh, engine::TextMesh>(false, true)), ArabicShaper::Shape(kSource, false, true));
    EXPECT_EQ((ShapeWith<ShapedGuiTextLabel, engine::GUIText>(true, false)), ArabicShaper::Shape(kSource, true, false));
    EXPECT_EQ((ShapeWith<ArabicGuiText, engine::GUIText>(false, false)), ArabicShaper::Shape(kSource, false, false));
    // Built on its own, without a game object, since only the initial option values are read.
    ShapedTextMeshLabel defaults;
    EXPECT_TRUE(defaults.keepDiacritics());
    EXPECT_TRUE(defaults.arabicIndicDigits());
}

TEST_F(ShapedLabelsTest, FixerDropsTheMarksOfItsTextAndCaptionShowsBothForms) {
    engine::GameObject* go = engine::GameObject::CreateWithRect("fixer");
    auto* text = go->AddComponent<engine::Text>();
    // The fixer has no source of its own and works on the text it finds, so the text is set before
    // the frame runs.
    text->set_text(kSource);
    go->AddComponent<ArabicTextFixer>();
    engine::GameObject* bare = engine::GameObject::Create("no text");
    bare->AddComponent<ArabicTextFixer>();  // nothing to do, nothing fails
    engine::GameObject* captionObject = engine::GameObject::Create("caption");
    auto* caption = captionObject->AddComponent<engine::GUIText>();
    captionObject->AddComponent<ShapedCaptionLabel>()->set_sourceText(kSource);
    engine::Player::RunFrame();

    // Called with its default options, the shaper drops the vowel marks, as the next check
    // confirms.
    EXPECT_EQ(text->text(), platform::ArabicShaper::Shape(kSource));
    EXPECT_EQ(text->text().find("\xD9\x8E"), std::string::npos);  // no fatha left
    // The caption holds the source as it was written, marks included, and then the shaped form
    // without marks and with its digits left as 42.
    EXPECT_EQ(caption->text(), std::string(ShapedCaptionLabel::Leading) + kSource +
                                   std::string(ShapedCaptionLabel::Separator) +
                                   platform::ArabicShaper::Shape(kSource, false, false));
    EXPECT_NE(caption->text().find("42"), std::string::npos);
}

// The labels as a player sees them: the shaped word with its vowel marks and
// Arabic-Indic digits, joined and right to left, on a text mesh seen by a
// camera and on a GUI text on the screen over it.
TEST_F(ShapedLabelsTest, ShapedLabelsDrawJoinedArabicOnATextMeshAndAGuiText) {
    GAME_REQUIRE_GL();
    // After the context: opening its window sets the screen to the window's size.
    engine::Screen::SetSize(120, 64);
    engine::Font* font = engine::Font::FindSystemFont("DejaVu Sans");
    if (font == nullptr) GTEST_SKIP() << "DejaVu Sans is not installed";
    engine::GameObject* camObject = engine::GameObject::Create("camera");
    camObject->transform()->set_position(engine::Vector3(0.0f, 0.0f, -10.0f));
    auto* cam = camObject->AddComponent<engine::Camera>();
    cam->set_orthographic(true);
    // The orthographic size is half the height of the view: 32 units above and 32 below the centre
    // cover the 64 pixels.
    cam->set_orthographicSize(32.0f);  // a world unit a pixel
    cam->set_backgroundColor(engine::Color(0.96f, 0.96f, 0.94f, 1.0f));

    engine::GameObject* meshObject = engine::GameObject::Create("mesh label");
    // Fourteen units above the centre are 14 pixels, which puts the middle of the word 18 pixels
    // from the top edge and leaves the lower part to the GUI text.
    meshObject->transform()->set_position(engine::Vector3(0.0f, 14.0f, 0.0f));
    auto* mesh = meshObject->AddComponent<engine::TextMesh>();
    mesh->set_font(font);
    mesh->set_fontSize(24);
    mesh->set_characterSize(10.0f);
    mesh->set_anchor(engine::TextAnchor::MiddleCenter);
    mesh->set_color(engine::Color(0.1f, 0.2f, 0.5f, 1.0f));
    meshObject->AddComponent<ShapedTextMeshLabel>()->set_sourceText(kSource);

    engine::GameObject* guiObject = engine::GameObject::Create("gui label");
    // A GUI text is placed in fractions of the screen, so this is the middle of the bottom edge,
    // at x = 60 of 120.
    guiObject->transform()->set_position(engine::Vector3(0.5f, 0.0f, 0.0f));
    auto* gui = guiObject->AddComponent<engine::GUIText>();
    gui->set_font(font);
    gui->set_fontSize(20);
    gui->set_anchor(engine::TextAnchor::LowerCenter);
    gui->set_color(engine::Color(0.5f, 0.1f, 0.1f, 1.0f));
    auto* label = guiObject->AddComponent<ShapedGuiTextLabel>();
    label->set_sourceText(kSource);
    // The mesh keeps Arabic-Indic digits, so the picture covers both digit forms.
    label->set_arabicIndicDigits(false);

    auto* screen = engine::Object::New<engine::RenderTexture>(120, 64, 24);
    engine::Player::RunFrame();
    // Stops here if the text itself is wrong, so that a picture mismatch points to the drawing.
    ASSERT_EQ(mesh->text(), platform::ArabicShaper::Shape(kSource, true, true));
    engine::testing::RenderScene(screen);
    // Antialiased edges may differ by a step or two between Mesa builds.
    EXPECT_TRUE(engine::testing::MatchesReference(engine::testing::ReadTarget(screen),
                                                  engine::testing::ReferenceFile("app", "shaped-labels"), 8));
}

TEST_F(ShapedLabelsTest, FrameRateMeterShowsAverageAndWorstOfTheLastSixtyFrames) {
    engine::GameObject* go = engine::GameObject::CreateWithRect("meter");
    auto* average = engine::GameObject::CreateWithRect("average", go->transform())->AddComponent<engine::Text>();
    auto* worst = engine::GameObject::CreateWithRect("worst", go->transform())->AddComponent<engine::Text>();
    auto* meter = go->AddComponent<FrameRateMeter>();
    meter->set_averageText(average);
    meter->set_worstText(worst);
    engine::FixedStepClock* clock = engine::Time::fixedStepClock();
    ASSERT_NE(clock, nullptr);
    // The average is frames over total time: 3 / 0.08 s = 37.5, where a mean of the three rates
    // would give about 41.7. The worst is the longest frame, 1 / 0.04 s = 25.
    for (double step : {0.02, 0.04, 0.02}) {
        clock->set_step(step);
        engine::Player::RunFrame();
    }
    EXPECT_NEAR(std::stof(average->text()), 37.5f, 0.01f);
    EXPECT_NEAR(std::stof(worst->text()), 25.0f, 0.01f);
    // Sixty frames later the slow one has left the window.
    clock->set_step(0.01);
    // Sixty new frames push out all three earlier ones, so every frame in the window takes 0.01 s
    // and both figures become 100.
    engine::Player::RunFrames(60);
    EXPECT_NEAR(std::stof(average->text()), 100.0f, 0.01f);
    EXPECT_NEAR(std::stof(worst->text()), 100.0f, 0.01f);
}

}  // namespace
}  // namespace game
