#include "app/SlideShow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AssetManifest.h"
#include "app/GameSettings.h"
#include "app/tests/SaveFolderFixture.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/XmlReader.h"

namespace game {
namespace {

// Frames of a quarter second, so that every phase boundary falls on a frame.
class SlideShowTest : public SaveFolderFixture {
protected:
    void SetUp() override {
        SaveFolderFixture::SetUp();
        engine::Player::Reset();
        GameSettings::ResetForTesting();
        GameSettings::SetLanguage(0);
        engine::Time::fixedStepClock()->set_step(0.25);
        engine::Resources::SetRoot(std::string(GAME_SOURCE_DIR) + "/data/resources");
        engine::GameObject* go = engine::GameObject::CreateWithRect("Show");
        image = go->AddComponent<engine::Image>();
        show = go->AddComponent<SlideShow>();
    }
    void TearDown() override {
        engine::Player::Reset();
        GameSettings::ResetForTesting();
        SaveFolderFixture::TearDown();
    }

    void PlayThree(float fade = 1.0f, float hold = 1.0f) {
        show->PlayList({"title/picture-1", "title/picture-2", "title/picture-3"}, fade, hold);
    }

    engine::Image* image = nullptr;
    SlideShow* show = nullptr;
};

// Each picture: 1 s in, 1 s held (and the frame that sees full opacity),
// 1 s out; the last is held until released, then fades out and the show
// ends.
TEST_F(SlideShowTest, ThreePicturesFadeInHoldAndFadeOutAndTheLastWaitsForItsRelease) {
    PlayThree();
    std::vector<std::pair<int, int>> phases;  // (index, state) on each change
    for (int frame = 0; frame < 60; ++frame) {
        engine::Player::RunFrame();
        const std::pair<int, int> now{show->GetIndex(), show->GetState()};
        if (phases.empty() || phases.back() != now) phases.push_back(now);
        EXPECT_EQ(show->IsFinished(), now.first == 2 && now.second == SlideShow::Hold);
    }
    const std::vector<std::pair<int, int>> expected = {
        {0, SlideShow::FadeIn}, {0, SlideShow::Hold},      {0, SlideShow::StartFadeOut}, {0, SlideShow::FadingOut},
        {1, SlideShow::LoadNext}, {1, SlideShow::FadeIn},  {1, SlideShow::Hold},         {1, SlideShow::StartFadeOut},
        {1, SlideShow::FadingOut}, {2, SlideShow::LoadNext}, {2, SlideShow::FadeIn},     {2, SlideShow::Hold}};
    EXPECT_EQ(phases, expected);
    EXPECT_EQ(image->color().a, 1.0f);
    show->ReleaseHold();
    for (int frame = 0; frame < 8; ++frame) engine::Player::RunFrame();
    EXPECT_TRUE(show->IsIdle());
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(show->GetIndex(), -2);
}

TEST_F(SlideShowTest, RemainingTimeCountsThePicturesStillToCome) {
    PlayThree();
    for (int frame = 0; frame < 20 && show->GetState() != SlideShow::Hold; ++frame) engine::Player::RunFrame();
    engine::Player::RunFrame();  // 0.25 s into the hold of picture 0
    EXPECT_FLOAT_EQ(show->RemainingTime(), 7.75f);
}

TEST_F(SlideShowTest, PlayDuringAFadeInFadesOutFromWhereItIsAndBackStepsToThePreviousPicture) {
    PlayThree(1.0f, 1.0f);
    engine::Player::RunFrames(2);  // load, then 0.25 s in
    ASSERT_EQ(show->GetState(), SlideShow::FadeIn);
    const float level = image->color().a;
    EXPECT_FLOAT_EQ(level, 0.25f);
    // A new play with a fade of 2 s turns the fade-in into a fade-out from
    // the level reached.
    show->Play(2.0f, 1.0f);
    EXPECT_EQ(show->GetState(), SlideShow::FadingOut);
    engine::Player::RunFrame();
    EXPECT_FLOAT_EQ(image->color().a, 0.25f - 0.25f / 2.0f);

    // The show goes on after that fade-out with the next picture.
    for (int frame = 0; frame < 12 && show->GetState() != SlideShow::Hold; ++frame) engine::Player::RunFrame();
    EXPECT_EQ(show->GetIndex(), 1);

    // Back on the first picture does nothing; on the second it fades the
    // second out and shows the first again.
    auto* other = engine::GameObject::CreateWithRect("Other")->AddComponent<SlideShow>();
    other->gameObject()->AddComponent<engine::Image>();
    other->PlayList({"title/picture-1", "title/picture-2", "title/picture-3"}, 1.0f, 1.0f);
    for (int frame = 0; frame < 40 && other->GetState() != SlideShow::Hold; ++frame) engine::Player::RunFrame();
    ASSERT_EQ(other->GetIndex(), 0);
    other->Back();
    EXPECT_EQ(other->GetState(), SlideShow::Hold);
    for (int frame = 0; frame < 40 && !(other->GetIndex() == 1 && other->GetState() == SlideShow::Hold); ++frame) {
        engine::Player::RunFrame();
    }
    ASSERT_EQ(other->GetIndex(), 1);
    other->Back();
    engine::Player::RunFrame();
    for (int frame = 0; frame < 40 && other->GetState() != SlideShow::Hold; ++frame) engine::Player::RunFrame();
    EXPECT_EQ(other->GetIndex(), 0);
}

TEST_F(SlideShowTest, FadingThroughBlackKeepsTheAlphaAndEndsWithoutAFrameAtFullLevel) {
    show->SetFadeAlpha(false);
    show->PlayList({"title/picture-1"}, 1.0f, 1.0f);
    std::vector<float> reds;
    for (int frame = 0; frame < 20 && show->GetState() != SlideShow::Hold; ++frame) {
        engine::Player::RunFrame();
        reds.push_back(image->color().r);
        EXPECT_EQ(image->color().a, 1.0f);
    }
    // 0, 0.25, 0.5, 0.75, then straight into the hold.
    EXPECT_EQ(reds, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 0.75f}));
}

// At the end of a first launch the language picker opens; the show waits
// until a language is chosen, or until the picker is closed without one,
// which keeps the language taken from the system.
TEST_F(SlideShowTest, TheLanguagePickerEndsTheWaitByAChoiceOrByBeingClosed) {
    for (bool choose : {true, false}) {
        SCOPED_TRACE(choose);
        GameSettings::ResetForTesting();
        ASSERT_EQ(GameSettings::GetLanguage(), -1);
        engine::GameObject* picker = engine::GameObject::Create("Picker");
        picker->SetActive(false);
        show->SetLanguagePicker(picker);
        show->PlayList({"title/picture-1"}, 0.25f, 0.25f);
        show->ReleaseHold();
        for (int frame = 0; frame < 12; ++frame) engine::Player::RunFrame();
        ASSERT_EQ(show->GetState(), SlideShow::WaitForLanguage);
        EXPECT_TRUE(picker->activeSelf());
        engine::Player::RunFrames(5);
        EXPECT_EQ(show->GetState(), SlideShow::WaitForLanguage);
        if (choose) {
            GameSettings::SetLanguage(3);
        } else {
            show->OnLanguagePickerClosed();
        }
        engine::Player::RunFrame();
        EXPECT_TRUE(show->IsIdle());
        EXPECT_FALSE(picker->activeSelf());
    }
}

TEST_F(SlideShowTest, EachPictureShowsItsCaption) {
    auto* caption = engine::GameObject::CreateWithRect("Caption", show->transform())->AddComponent<engine::Text>();
    show->PlayListWithCaptions({"title/picture-1", "title/picture-2"}, {"first"}, 0.25f, 0.25f);
    show->ReleaseHold();
    engine::Player::RunFrame();
    EXPECT_EQ(caption->text(), "first");
    EXPECT_TRUE(caption->enabled());
    EXPECT_EQ(caption->color().a, 0.0f) << "it fades with the picture";
    for (int frame = 0; frame < 6 && show->GetIndex() == 0; ++frame) engine::Player::RunFrame();
    engine::Player::RunFrame();
    EXPECT_FALSE(caption->enabled()) << "the second picture has no caption";
}

TEST(AssetManifestTest, ReadsNamesInOrderWithOrWithoutSpaceBetweenThem) {
    for (const char* text : {"<Directory><Names><Name>a</Name><Name>b</Name><Name>c</Name></Names></Directory>",
                             "<Directory>\n  <Names>\n    <Name>a</Name>\n    <Name>b</Name>\n    <Name>c</Name>\n"
                             "  </Names>\n</Directory>\n"}) {
        EXPECT_EQ(AssetManifest::Read(text, "m.xml").names, (std::vector<std::string>{"a", "b", "c"}));
    }
    EXPECT_THROW(AssetManifest::Read("<Other/>", "m.xml"), engine::XmlException);
    EXPECT_THROW(AssetManifest::Read("<Directory><Names><Name></Name></Names></Directory>", "m.xml"),
                 engine::XmlException);
}

}  // namespace
}  // namespace game
