#include "app/ShapedLabels.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/FrameRateMeter.h"
#include "engine/Player.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "platform/ArabicShaper.h"

namespace game {
namespace {

// "kataba" with its vowel marks, and a number.
const std::string kSource = "\xD9\x83\xD9\x8E\xD8\xAA\xD9\x8E\xD8\xA8\xD9\x8E 42";

class ShapedLabelsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Player::Reset(); }
    void TearDown() override { engine::Player::Reset(); }
};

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
    EXPECT_EQ((ShapeWith<ArabicTextMesh, engine::TextMesh>(false, true)), ArabicShaper::Shape(kSource, false, true));
    EXPECT_EQ((ShapeWith<ShapedGuiTextLabel, engine::GUIText>(true, false)), ArabicShaper::Shape(kSource, true, false));
    EXPECT_EQ((ShapeWith<ArabicGuiText, engine::GUIText>(false, false)), ArabicShaper::Shape(kSource, false, false));
    ShapedTextMeshLabel defaults;
    EXPECT_TRUE(defaults.keepDiacritics());
    EXPECT_TRUE(defaults.arabicIndicDigits());
}

TEST_F(ShapedLabelsTest, FixerDropsTheMarksOfItsTextAndCaptionShowsBothForms) {
    engine::GameObject* go = engine::GameObject::CreateWithRect("fixer");
    auto* text = go->AddComponent<engine::Text>();
    text->set_text(kSource);
    go->AddComponent<ArabicTextFixer>();
    engine::GameObject* bare = engine::GameObject::Create("no text");
    bare->AddComponent<ArabicTextFixer>();  // nothing to do, nothing fails
    engine::GameObject* captionObject = engine::GameObject::Create("caption");
    auto* caption = captionObject->AddComponent<engine::GUIText>();
    captionObject->AddComponent<ShapedCaptionLabel>()->set_sourceText(kSource);
    engine::Player::RunFrame();

    EXPECT_EQ(text->text(), platform::ArabicShaper::Shape(kSource));
    EXPECT_EQ(text->text().find("\xD9\x8E"), std::string::npos);  // no fatha left
    EXPECT_EQ(caption->text(), std::string(ShapedCaptionLabel::Leading) + kSource +
                                   std::string(ShapedCaptionLabel::Separator) +
                                   platform::ArabicShaper::Shape(kSource, false, false));
    EXPECT_NE(caption->text().find("42"), std::string::npos);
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
    for (double step : {0.02, 0.04, 0.02}) {
        clock->set_step(step);
        engine::Player::RunFrame();
    }
    EXPECT_NEAR(std::stof(average->text()), 37.5f, 0.01f);
    EXPECT_NEAR(std::stof(worst->text()), 25.0f, 0.01f);
    // Sixty frames later the slow one has left the window.
    clock->set_step(0.01);
    engine::Player::RunFrames(60);
    EXPECT_NEAR(std::stof(average->text()), 100.0f, 0.01f);
    EXPECT_NEAR(std::stof(worst->text()), 100.0f, 0.01f);
}

}  // namespace
}  // namespace game
