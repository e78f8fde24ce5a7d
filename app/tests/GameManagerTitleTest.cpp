#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Achievements.h"
#include "app/GameManager.h"
#include "app/tests/GameSceneFixture.h"
#include "content/DocumentElement.h"
#include "engine/Application.h"
#include "engine/AudioDevice.h"
#include "engine/Debug.h"
#include "engine/Input.h"
#include "platform/RecordingSocialSdk.h"
#include "platform/SocialSdk.h"
#include "scene/SceneController.h"

namespace game {
namespace {

using TitleTest = GameSceneFixture;

// The start-up under the title, on two clocks: 20 ms frames, where the title
// pictures take seconds and the content is read long before the last one,
// and 1 s frames, where the pictures reach the last one within a few frames
// and the content may still be on the worker. Either way the scene is made
// only once the content is read and the last picture is held, the last
// picture stays up until the start-up has finished, and play begins after
// the title's fade.
TEST_F(TitleTest, TheSceneComesOnceTheContentIsReadAndTheLastPictureIsHeld) {
    for (double step : {0.02, 1.0}) {
        SCOPED_TRACE(step);
        TearDown();
        SetUp();
        engine::Time::fixedStepClock()->set_step(step);
        Build();
        bool sawLast = false;
        int lastState = -1;
        for (int frame = 0; frame < 5000 && manager->GetTitleState() != GameManager::TitlePlay; ++frame) {
            Frame();
            const int state = manager->GetTitleState();
            ASSERT_GE(state, lastState) << "the title only moves on";
            lastState = state;
            if (show->IsFinished()) sawLast = true;
            if (manager->GetSceneController() != nullptr) {
                ASSERT_TRUE(sawLast) << "the scene came before the last picture was held";
                ASSERT_NE(manager->GetContentRoot(), nullptr);
            }
            if (sawLast && !manager->IsReady()) {
                ASSERT_TRUE(show->IsFinished()) << "the last picture let go before the start-up finished";
            }
            if (state < GameManager::TitlePlay) {
                ASSERT_TRUE(GameManager::QuitAllowed());
                if (SceneController* controller = manager->GetSceneController()) {
                    ASSERT_TRUE(controller->IsPaused());
                }
            }
            // The menu flag the title raised closes at the end of the first
            // frame.
            if (frame == 0) {
                ASSERT_FALSE(GameManager::IsMenuOpen());
            }
        }
        ASSERT_EQ(manager->GetTitleState(), GameManager::TitlePlay);
        EXPECT_TRUE(GameManager::InGame());
        EXPECT_FALSE(GameManager::QuitAllowed());
        EXPECT_FALSE(manager->GetSceneController()->IsPaused());
        EXPECT_FALSE(fade->gameObject()->activeSelf());
        EXPECT_FALSE(show->gameObject()->activeSelf());
        EXPECT_FALSE(titleMusic->isPlaying());
        EXPECT_EQ(manager->GetContentRoot()->GetListA().size(), 4u);
    }
}

TEST_F(TitleTest, TheSocialNetworkHearsOfTheActivationAtStartAndOnResume) {
    platform::RecordingSocialSdk sdk;
    platform::SocialSdk::Install(&sdk);
    Build({"title/picture-1"}, false);
    for (int i = 0; i < 3; ++i) Frame();
    std::vector<std::string> calls;
    for (const platform::SdkCall& call : sdk.Journal()) calls.push_back(call.operation);
    EXPECT_EQ(calls, (std::vector<std::string>{"Init", "ActivateApp"}));
    sdk.ClearJournal();
    engine::Player::SendApplicationPause(true);
    engine::Player::SendApplicationPause(false);
    ASSERT_EQ(sdk.Journal().size(), 1u);
    EXPECT_EQ(sdk.Journal()[0].operation, "ActivateApp") << "initialised by now: at once";
    platform::SocialSdk::Install(nullptr);
}

TEST_F(TitleTest, WithoutContentTheTitleStillFadesIntoAnEmptyPlayArea) {
    Build({"title/picture-1"}, false);
    ASSERT_TRUE(RunToPlay());
    EXPECT_TRUE(manager->IsReady());
    EXPECT_EQ(manager->GetSceneController(), nullptr);
}

TEST_F(TitleTest, AQuitDuringTheTitleProceeds) {
    Build();
    for (int i = 0; i < 10; ++i) Frame();
    engine::Application::Quit();
    Frame();
    EXPECT_TRUE(engine::Player::HasQuit());
}

TEST_F(TitleTest, AQuitInPlayOpensTheMenuAndAsksAndOkQuits) {
    Build();
    ASSERT_TRUE(RunToPlay());
    engine::Application::Quit();
    Frame();
    EXPECT_FALSE(engine::Player::HasQuit());
    EXPECT_TRUE(GameManager::IsMenuOpen());
    EXPECT_TRUE(manager->GetSceneController()->IsPaused());
    ASSERT_TRUE(menu->IsDialogOpen());
    // Cancel keeps playing; the next request asks again and OK quits.
    menu->AnswerDialog(false);
    Frame();
    EXPECT_FALSE(engine::Player::HasQuit());
    engine::Application::Quit();
    Frame();
    ASSERT_TRUE(menu->IsDialogOpen());
    menu->AnswerDialog(true);
    Frame();
    EXPECT_TRUE(engine::Player::HasQuit());
}

TEST_F(TitleTest, EscapeTogglesTheMenuOnlyInPlay) {
    Build();
    auto escape = [this] {
        engine::Input::SetKey(engine::KeyCode::Escape, true);
        Frame();
        engine::Input::SetKey(engine::KeyCode::Escape, false);
        Frame();
    };
    for (int i = 0; i < 5; ++i) Frame();
    escape();
    EXPECT_FALSE(GameManager::IsMenuOpen());
    ASSERT_TRUE(RunToPlay());
    escape();
    EXPECT_TRUE(GameManager::IsMenuOpen());
    EXPECT_TRUE(menu->IsOpen());
    // With the menu open, the menu's own controls close it.
    escape();
    EXPECT_TRUE(GameManager::IsMenuOpen());
    manager->ToggleMenu();
    EXPECT_FALSE(GameManager::IsMenuOpen());
}

TEST_F(TitleTest, RestartReplaysTheTitleWithoutItsHoldAndWithoutReadingTheContentAgain) {
    Build();
    ASSERT_TRUE(RunToPlay());
    const DocumentElement* root = manager->GetContentRoot();
    Achievements::SetActionCount(7);
    Achievements::SetEventCount(2);
    manager->Restart(0);
    EXPECT_FALSE(GameManager::InGame());
    EXPECT_EQ(manager->GetTitleState(), GameManager::TitleStart);
    EXPECT_EQ(Achievements::ActionCount(), 0);
    EXPECT_EQ(Achievements::EventCount(), 0);
    EXPECT_EQ(GameManager::GetPlayTime(), 0.0f);
    EXPECT_TRUE(fade->gameObject()->activeSelf());
    EXPECT_TRUE(titleMusic->isPlaying());
    // Three pictures of 1 s in, 1 s held and 1 s out, then the fade: no
    // picture waits for a release the first title already gave.
    int frames = 0;
    while (manager->GetTitleState() != GameManager::TitlePlay && frames < 1000) {
        Frame();
        ++frames;
        // The menu flag stays up (the scene paused) until play.
        if (manager->GetTitleState() < GameManager::TitlePlay) {
            ASSERT_TRUE(GameManager::IsMenuOpen());
        }
    }
    EXPECT_LT(frames, 520);
    EXPECT_EQ(manager->GetContentRoot(), root);
    EXPECT_FALSE(GameManager::IsMenuOpen());
}

// A sound-rule text the manifest lists but the resources lack is left out,
// named; the title goes on into play rather than waiting for ever.
TEST_F(TitleTest, AMissingSoundRuleTextIsNamedAndTheTitleGoesOn) {
    const std::filesystem::path copy = folder_ / "resources";
    std::filesystem::copy(std::string(GAME_SOURCE_DIR) + "/data/resources", copy,
                          std::filesystem::copy_options::recursive);
    std::ofstream(copy / "manifests" / "sound-rules.xml", std::ios::trunc)
        << "<Directory><Names><Name>board</Name><Name>lost</Name><Name>music</Name></Names></Directory>\n";
    engine::Resources::SetRoot(copy);
    engine::LogCapture log;
    Build();
    ASSERT_TRUE(RunToPlay());
    EXPECT_TRUE(log.Contains("\"lost\"", engine::LogLevel::Error));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_NE(manager->GetContentRoot()->GetSoundRules(), nullptr);
}

// Volumes from the settings reach the mixer's parameters; the menu's
// snapshot lowers the music below them, audibly.
TEST_F(TitleTest, VolumesReachTheMixerAndTheMenuSnapshotLowersTheMusic) {
    Build({"title/picture-1"}, false);
    float db = 1.0f;
    ASSERT_TRUE(mixer->GetFloat(GameSettings::VolumeParameterNames[0], db));
    EXPECT_FLOAT_EQ(db, 0.0f);
    ASSERT_TRUE(mixer->GetFloat(GameManager::InterfaceVolumeParameter, db));
    EXPECT_FLOAT_EQ(db, 0.0f);
    GameSettings::SetVolume(1, 0.5f);
    ASSERT_TRUE(mixer->GetFloat(GameSettings::VolumeParameterNames[1], db));
    EXPECT_NEAR(db, -6.0206f, 1e-3f);
    ASSERT_TRUE(RunToPlay());

    titleMusic->set_volume(1.0f);
    titleMusic->Play();
    auto loudness = [this] {
        Frame();
        std::vector<float> out(2 * 4800);
        engine::AudioDevice::Render(out);  // the ramp to the frame's gains
        engine::AudioDevice::Render(out);
        double sum = 0.0;
        for (float v : out) sum += static_cast<double>(v) * v;
        return std::sqrt(sum / static_cast<double>(out.size()));
    };
    const double closed = loudness();
    ASSERT_GT(closed, 0.1);
    manager->ShowMenu(true);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_NEAR(loudness() / closed, 0.1, 0.01) << "20 dB down";
    manager->ShowMenu(false);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_NEAR(loudness() / closed, 1.0, 0.01);
    // Music volume 0 silences it whatever the snapshot.
    GameSettings::SetVolume(0, 0.0f);
    EXPECT_EQ(loudness(), 0.0);
}

}  // namespace
}  // namespace game
