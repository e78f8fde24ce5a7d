#include "engine/AudioDevice.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/tests/EngineFixture.h"
#include "engine/tests/TempFolder.h"

namespace engine {
namespace {

constexpr int kRate = AudioDevice::kPreferredRate;

float Rms(const std::vector<float>& stereo, int channel, std::size_t firstFrame = 0) {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t i = firstFrame * 2 + static_cast<std::size_t>(channel); i < stereo.size(); i += 2, ++n) {
        sum += static_cast<double>(stereo[i]) * stereo[i];
    }
    return n > 0 ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f;
}

// Renders as the device's callback would, with no device open: exactly what
// would be heard.
class AudioDeviceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Time::fixedStepClock()->set_step(0.02);
        // A 1 s tone at the device's rate, so that one clip frame is one
        // output frame.
        clip_ = AudioClip::Create("tone", kRate, 1, kRate);
        std::vector<float> samples(kRate);
        for (int i = 0; i < kRate; ++i) samples[static_cast<std::size_t>(i)] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * i / kRate);
        clip_->SetData(samples, 0);
        source_ = GameObject::Create("speaker")->AddComponent<AudioSource>();
        source_->set_clip(clip_);
        source_->set_loop(true);
    }

    std::vector<float> Render(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 7.0f);
        AudioDevice::Render(out);
        return out;
    }

    AudioClip* clip_ = nullptr;
    AudioSource* source_ = nullptr;
};

TEST_F(AudioDeviceTest, AnAudibleSourceIsMixedContinuouslyFromItsOwnPosition) {
    EXPECT_EQ(Rms(Render(256), 0), 0.0f);  // nothing published: silence, the buffer overwritten
    source_->Play();
    Player::RunFrame();
    EXPECT_EQ(AudioDevice::PublishedVoiceCount(), 1);
    // The voice starts where the source stood at the end of the frame (one
    // 20 ms frame in). The first buffer ramps up from silence; the next ones
    // are the clip's samples one for one, continuing where the last buffer
    // ended, however many buffers a frame lasts.
    const int start = kRate / 50;
    Render(512);
    std::vector<float> out = Render(512);
    std::vector<float> expected(512);
    clip_->GetData(expected, start + 512);
    for (std::size_t i = 0; i < 512; ++i) {
        ASSERT_FLOAT_EQ(out[2 * i], expected[i]) << i;
        ASSERT_FLOAT_EQ(out[2 * i + 1], expected[i]) << i;
    }
    // Another frame does not move the device back to the source's own
    // (frame-clock) position; a restart does.
    Player::RunFrame();
    out = Render(1);
    clip_->GetData(std::span<float>(expected.data(), 1), start + 1024);
    EXPECT_FLOAT_EQ(out[0], expected[0]);
    source_->set_time(0.25f);
    Player::RunFrame();
    Render(100);  // the ramp from silence
    out = Render(8);
    clip_->GetData(std::span<float>(expected.data(), 8), kRate / 4 + start + 100);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(out[2 * i], expected[i]) << i;
}

TEST_F(AudioDeviceTest, VolumePanMuteGroupsAndSnapshotsSetWhatIsHeard) {
    AudioMixer* mixer = AudioMixer::Create("mixer");
    AudioMixerGroup* music = mixer->AddGroup("Music");
    AudioMixerSnapshot* loud = mixer->AddSnapshot("loud");
    AudioMixerSnapshot* quiet = mixer->AddSnapshot("quiet");
    quiet->SetGroupVolume(music, -20.0f);
    ASSERT_TRUE(mixer->ExposeParameter("MusicVolume", music));
    source_->set_outputAudioMixerGroup(music);
    source_->Play();
    const float full = 0.5f / std::sqrt(2.0f);

    struct Case {
        const char* what;
        void (*apply)(AudioSource*, AudioMixer*);
        float left;
        float right;
    };
    const Case cases[] = {
        {"as it is", [](AudioSource*, AudioMixer*) {}, 1.0f, 1.0f},
        {"half volume", [](AudioSource* s, AudioMixer*) { s->set_volume(0.5f); }, 0.5f, 0.5f},
        {"panned half left", [](AudioSource* s, AudioMixer*) { s->set_panStereo(-0.5f); }, 1.0f, 0.5f},
        {"panned right", [](AudioSource* s, AudioMixer*) { s->set_panStereo(1.0f); }, 0.0f, 1.0f},
        {"muted", [](AudioSource* s, AudioMixer*) { s->set_mute(true); }, 0.0f, 0.0f},
        {"the group's parameter at -80 dB", [](AudioSource*, AudioMixer* m) { m->SetFloat("MusicVolume", -80.0f); }, 0.0f, 0.0f},
        {"the group's parameter at -6 dB", [](AudioSource*, AudioMixer* m) { m->SetFloat("MusicVolume", -6.0206f); }, 0.5f, 0.5f},
        {"the master at -80 dB", [](AudioSource*, AudioMixer* m) {
             m->ExposeParameter("MasterVolume", m->master());
             m->SetFloat("MasterVolume", -80.0f);
         }, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        source_->set_volume(1.0f);
        source_->set_panStereo(0.0f);
        source_->set_mute(false);
        mixer->ClearFloat("MusicVolume");
        mixer->ClearFloat("MasterVolume");
        c.apply(source_, mixer);
        Player::RunFrame();
        Render(1024);  // the ramp to the new gains
        const std::vector<float> out = Render(kRate / 10);
        EXPECT_NEAR(Rms(out, 0), full * c.left, 0.003f);
        EXPECT_NEAR(Rms(out, 1), full * c.right, 0.003f);
    }

    // The snapshot moves the music down by 20 dB over its transition.
    mixer->ClearFloat("MusicVolume");
    mixer->ClearFloat("MasterVolume");
    loud->TransitionTo(0.0f);
    quiet->TransitionTo(0.1f);
    Player::RunFrames(10);
    Render(1024);
    EXPECT_NEAR(Rms(Render(kRate / 10), 0), full * 0.1f, 0.002f);
}

TEST_F(AudioDeviceTest, AVoiceThatDoesNotLoopEndsAtItsClipsEndAndStopsWithItsSource) {
    source_->set_loop(false);
    source_->set_time(0.97f);
    source_->Play();
    Player::RunFrame();
    Render(1024);
    // 0.01 s were left: 480 frames, then silence though the source has not
    // been told yet.
    std::vector<float> out = Render(1024);
    EXPECT_EQ(Rms(out, 0, 0), 0.0f);
    source_->Play();
    Player::RunFrame();
    Render(256);
    EXPECT_GT(Rms(Render(256), 0), 0.3f);
    source_->Stop();
    Player::RunFrame();
    EXPECT_EQ(AudioDevice::PublishedVoiceCount(), 0);
    EXPECT_EQ(Rms(Render(256), 0), 0.0f);
    // A source waiting out its delay is not heard yet.
    source_->PlayDelayed(1.0f);
    Player::RunFrame();
    EXPECT_EQ(AudioDevice::PublishedVoiceCount(), 0);
}

TEST_F(AudioDeviceTest, AClipDestroyedWhileItsVoiceIsPublishedStaysReadable) {
    source_->Play();
    Player::RunFrame();
    Object::DestroyImmediate(clip_);
    // The published slot keeps the samples alive until the next frame
    // replaces it.
    EXPECT_GT(Rms(Render(2048), 0), 0.1f);
    Player::RunFrame();
    EXPECT_EQ(AudioDevice::PublishedVoiceCount(), 0);
    EXPECT_EQ(Rms(Render(256), 0), 0.0f);
}

// SDL's drivers are chosen through the environment before the audio
// subsystem starts.
class ScopedDriver {
public:
    explicit ScopedDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    ~ScopedDriver() {
        AudioDevice::Close();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
};

TEST_F(AudioDeviceTest, WithTheDummyDriverOrNoDeviceTheGameRunsSilentWithOneLine) {
    for (const char* driver : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        ScopedDriver scoped(driver);
        LogCapture log;
        EXPECT_FALSE(AudioDevice::Open());
        EXPECT_FALSE(AudioDevice::IsOpen());
        EXPECT_EQ(log.Count(), 1);
        EXPECT_TRUE(log.Contains("the game runs silent", LogLevel::Warning));
        source_->Play();
        Player::RunFrames(3);
        EXPECT_TRUE(source_->isPlaying());
        AudioDevice::Close();
    }
}

// The demo's music through SDL's disk driver, which writes what the device
// plays to a file in real time: heard while it plays, silence once muted.
TEST_F(AudioDeviceTest, TheDiskDriverWritesTheDemosMusicAndSilenceWhenMuted) {
    testing::TempFolder folder;
    const std::string file = (folder.path() / "out.raw").string();
    ScopedDriver scoped("disk");
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    Resources::SetRoot(testing::DemoResources());
    AudioClip* theme = Resources::Load<AudioClip>("sounds/music/theme");
    ASSERT_NE(theme, nullptr);
    ASSERT_TRUE(AudioDevice::Open());
    EXPECT_EQ(AudioDevice::DriverName(), "disk");
    source_->set_clip(theme);
    source_->Play();
    auto playFor = [](int milliseconds) {
        for (int elapsed = 0; elapsed < milliseconds; elapsed += 20) {
            Player::RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    playFor(400);
    source_->set_mute(true);
    playFor(400);
    AudioDevice::Close();

    const std::string bytes = testing::ReadFile(file);
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    const std::size_t frames = out.size() / 2;
    ASSERT_GT(frames, static_cast<std::size_t>(kRate / 4));
    // Somewhere in the first half the music is loud; the last tenth of a
    // second, long after the mute, is silent.
    float loudest = 0.0f;
    for (std::size_t i = 0; i < frames / 2; ++i) loudest = std::max(loudest, std::abs(out[2 * i]));
    EXPECT_GT(loudest, 0.2f);
    const std::vector<float> tail(out.end() - kRate / 10 * 2, out.end());
    EXPECT_EQ(Rms(tail, 0), 0.0f);
    EXPECT_EQ(Rms(tail, 1), 0.0f);
}

}  // namespace
}  // namespace engine
