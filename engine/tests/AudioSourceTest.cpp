#include "engine/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

// Frames of an eighth of a second, so that positions come out exact; the
// clip is half a second long.
class AudioSourceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Time::fixedStepClock()->set_step(0.125);
        clip_ = AudioClip::Create("half", 500, 1, 1000);
        source_ = GameObject::Create("speaker")->AddComponent<AudioSource>();
        source_->set_clip(clip_);
    }

    AudioClip* clip_ = nullptr;
    AudioSource* source_ = nullptr;
};

TEST_F(AudioSourceTest, APlayingSourceAdvancesWithTheFramesAndStopsAtTheEnd) {
    source_->Play();
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_EQ(source_->time(), 0.0f);  // it first moves in the next frame
    for (float expected : {0.125f, 0.25f, 0.375f}) {
        Player::RunFrame();
        EXPECT_EQ(source_->time(), expected);
        EXPECT_TRUE(source_->isPlaying());
    }
    Player::RunFrame();
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(source_->time(), 0.0f);
    // Stopped, it stays where it is.
    Player::RunFrame();
    EXPECT_EQ(source_->time(), 0.0f);
}

TEST_F(AudioSourceTest, ALoopingSourceWrapsAndPitchAndTimeScaleDoTheirPart) {
    source_->set_loop(true);
    source_->Play();
    Player::RunFrames(5);
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_EQ(source_->time(), 0.125f);
    // Twice as fast; the game's time scale does not slow the sound.
    Time::set_timeScale(0.0f);
    source_->set_pitch(2.0f);
    Player::RunFrame();
    EXPECT_EQ(source_->time(), 0.375f);
    // Backwards, then through the start round to the end.
    source_->set_pitch(-2.0f);
    Player::RunFrame();
    EXPECT_EQ(source_->time(), 0.125f);
    source_->set_pitch(-3.0f);
    Player::RunFrame();
    EXPECT_EQ(source_->time(), 0.25f);
    // Not looping, the start is where it ends.
    source_->set_loop(false);
    Player::RunFrame();
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(source_->time(), 0.0f);
}

TEST_F(AudioSourceTest, PauseHoldsStopRewindsAndASeekSetsWherePlayStarts) {
    source_->set_time(0.25f);
    EXPECT_FALSE(source_->isPlaying());
    source_->Play();
    Player::RunFrame();
    EXPECT_EQ(source_->time(), 0.375f);
    source_->Pause();
    EXPECT_FALSE(source_->isPlaying());
    Player::RunFrames(3);
    EXPECT_EQ(source_->time(), 0.375f);
    source_->UnPause();
    EXPECT_TRUE(source_->isPlaying());
    Player::RunFrame();
    EXPECT_EQ(source_->time(), 0.0f);
    EXPECT_FALSE(source_->isPlaying());
    // UnPause does not start a stopped source.
    source_->UnPause();
    EXPECT_FALSE(source_->isPlaying());

    // Play without a new seek starts from the start; Stop rewinds.
    source_->Play();
    Player::RunFrame();
    source_->Play();
    EXPECT_EQ(source_->time(), 0.0f);
    Player::RunFrame();
    source_->Stop();
    EXPECT_EQ(source_->time(), 0.0f);
    EXPECT_FALSE(source_->isPlaying());
    // A seek past the end is held at the end; playing from there ends at once.
    source_->set_time(9.0f);
    EXPECT_EQ(source_->time(), 0.5f);
    EXPECT_EQ(source_->timeSamples(), 500);
    source_->Play();
    Player::RunFrame();
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, ADelayedPlayWaitsPlayingAtItsStart) {
    source_->set_time(0.125f);
    source_->PlayDelayed(0.1875f);
    EXPECT_TRUE(source_->isPlaying());
    Player::RunFrame();
    EXPECT_EQ(source_->time(), 0.125f);
    Player::RunFrame();  // the last sixteenth of the delay, then playback
    EXPECT_EQ(source_->time(), 0.1875f);
    Player::RunFrame();
    EXPECT_EQ(source_->time(), 0.3125f);
}

TEST_F(AudioSourceTest, SourcesThatCannotPlayStayStopped) {
    // No clip.
    AudioSource* empty = GameObject::Create("empty")->AddComponent<AudioSource>();
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());

    // Disabled, or on an inactive object: a warning, no sound.
    {
        LogCapture log;
        source_->set_enabled(false);
        source_->Play();
        EXPECT_FALSE(source_->isPlaying());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    }
    source_->set_enabled(true);

    // Disabling, deactivating and a new clip each stop a playing source.
    source_->Play();
    source_->set_enabled(false);
    EXPECT_FALSE(source_->isPlaying());
    source_->set_enabled(true);
    source_->Play();
    source_->gameObject()->SetActive(false);
    EXPECT_FALSE(source_->isPlaying());
    source_->gameObject()->SetActive(true);
    source_->Play();
    source_->set_clip(AudioClip::Create("other", 10, 1, 1000));
    EXPECT_FALSE(source_->isPlaying());

    // A destroyed clip ends the play.
    source_->Play();
    Object::DestroyImmediate(source_->clip());
    Player::RunFrame();
    EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, SettingsAreClampedAndAClonedSourceKeepsThemStopped) {
    source_->set_volume(1.5f);
    source_->set_panStereo(-4.0f);
    source_->set_pitch(10.0f);
    source_->set_loop(true);
    AudioMixer* mixer = AudioMixer::Create("mixer");
    source_->set_outputAudioMixerGroup(mixer->master());
    EXPECT_EQ(source_->volume(), 1.0f);
    EXPECT_EQ(source_->panStereo(), -1.0f);
    EXPECT_EQ(source_->pitch(), 3.0f);
    source_->Play();
    GameObject* copy = Object::Instantiate(source_->gameObject());
    auto* cloned = copy->GetComponent<AudioSource>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->clip(), clip_);
    EXPECT_EQ(cloned->volume(), 1.0f);
    EXPECT_EQ(cloned->pitch(), 3.0f);
    EXPECT_TRUE(cloned->loop());
    EXPECT_EQ(cloned->outputAudioMixerGroup(), mixer->master());
    EXPECT_FALSE(cloned->isPlaying());
}

}  // namespace
}  // namespace engine
