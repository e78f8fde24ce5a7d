/*
 * Exercises the sound player on a simulated clock: the fixture has player.Update() run with the
 * frames that Frames steps, 64 to the second, so durations become exact frame counts. Tests start
 * voices under a key, step frames, then read the voice for its volume and its audio source for
 * what is heard. Fades and timed stops move on only while frames run, so these tests step before
 * they check. Ended voices go back to a pool held by SoundVoice, not by the player.
 */
#include "audio/SoundPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/tests/AudioFixture.h"
#include "engine/Debug.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

class SoundPlayerTest : public testing::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        looping = Holder(Clip("loop", 2.0));
        Drive([this] { player.Update(); });
    }
    void TearDown() override {
        // Empties the player into the voice pool while the base fixture is still up.
        player.StopAll();
        AudioTest::TearDown();
    }
    // Throws for an absent key because a fatal ASSERT cannot be used in a function that returns a
    // value. The test then fails with the key's name instead of reading through a null pointer.
    const SoundVoice& Voice(const char* key) const {
        const SoundVoice* voice = player.GetVoice(key);
        if (voice == nullptr) throw std::runtime_error(std::string("no voice ") + key);
        return *voice;
    }
    engine::AudioSource& Source(const char* key) const { return *Voice(key).GetSource(); }

    SoundPlayer player{"test"};
    std::shared_ptr<ObjectHolder> looping;
};

// The stored volume is held to 0..1, with NaN stored as 0, and the gain is derived from it.
// VolumePercent gives a divisor in hundredths: 0.5 gives 416, so the gain is 100 / 416, about
// 0.24. Volume 0 gives 0 and must end as gain 0, not as a division by zero.
TEST_F(SoundPlayerTest, TheTaperTurnsVolumesIntoSourceGains) {
    struct Case {
        float volume;
        float stored;
        float gain;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},   {1.0f, 1.0f, 1.0f},         {0.5f, 0.5f, 1.0f / 4.16f}, {0.001f, 0.001f, 0.0f},
        {1.5f, 1.0f, 1.0f},   {-0.25f, 0.0f, 0.0f},        {std::nanf(""), 0.0f, 0.0f},
    };
    SoundVoice voice;
    ASSERT_NE(voice.GetSource(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        voice.SetVolume(c.volume);
        EXPECT_EQ(voice.GetVolume(), c.stored);
        EXPECT_FLOAT_EQ(voice.GetSource()->volume(), c.gain);
    }
    EXPECT_EQ(SoundVoice::VolumePercent(0.0f), 0);
    EXPECT_EQ(SoundVoice::VolumePercent(1.0f), 100);
    EXPECT_EQ(SoundVoice::VolumePercent(0.5f), 416);
    EXPECT_NEAR(1.0f / 4.16f, 0.2404f, 1e-4f);
    // Pan 0..1 is the source's -1..1.
    voice.SetPan(0.75f);
    // The source gets 0.75 * 2 - 1 = 0.5. A pan of 3 is held to 1 first and so gives 1, not 5.
    EXPECT_EQ(voice.GetSource()->panStereo(), 0.5f);
    voice.SetPan(3.0f);
    EXPECT_EQ(voice.GetSource()->panStereo(), 1.0f);
}

// Rising from 0 to 0.5 in 1000 ms takes 64 steps of 1/128, so frame 63 is still below the target
// and frame 64 lands on it. These fractions are exact in binary, which lets the test compare
// floats for equality.
TEST_F(SoundPlayerTest, FadesRunOnUnpausedFramesAndNeverOvershoot) {
    ASSERT_TRUE(player.Play("Scene/a", looping, 0, -1, 1000, 0.5f, 0.5f));
    EXPECT_EQ(Voice("Scene/a").GetVolume(), 0.0f);
    for (int frame = 1; frame <= 63; ++frame) {
        Frames(1);
        ASSERT_LT(Voice("Scene/a").GetVolume(), 0.5f) << frame;
    }
    Frames(1);  // one second of frames
    EXPECT_EQ(Voice("Scene/a").GetVolume(), 0.5f);
    Frames(10);
    EXPECT_EQ(Voice("Scene/a").GetVolume(), 0.5f);

    // Down over half a second; the menu holds the fade and the sound, also
    // in the frame after it closed.
    player.FadeVolume("Scene/a", 500, 0.25f);
    Frames(8);
    // Going from 0.5 to 0.25 in 32 frames is again 1/128 a frame: 8 frames take off 0.0625. The
    // first step after the pause gives 0.4296875.
    EXPECT_EQ(Voice("Scene/a").GetVolume(), 0.4375f);
    manager->SetMenuOpen(true);
    Frames(5);
    EXPECT_EQ(Voice("Scene/a").GetVolume(), 0.4375f);
    EXPECT_FALSE(Source("Scene/a").isPlaying());
    const float heldAt = Source("Scene/a").time();
    manager->SetMenuOpen(false);
    Frames(1);
    EXPECT_EQ(Voice("Scene/a").GetVolume(), 0.4375f);
    EXPECT_EQ(Source("Scene/a").time(), heldAt);
    Frames(1);
    EXPECT_EQ(Voice("Scene/a").GetVolume(), 0.4296875f);
    EXPECT_TRUE(Source("Scene/a").isPlaying());

    // Without a fade the volume is there at once.
    ASSERT_TRUE(player.Play("Scene/b", looping, 0, -1, 0, 0.5f, 0.5f));
    EXPECT_EQ(Voice("Scene/b").GetVolume(), 0.5f);
}

// A 500 ms fade is 32 frames. After 31 the voice is still held and above zero; frame 32 both ends
// the fade and hands exactly one voice back to the pool.
TEST_F(SoundPlayerTest, AStoppedVoiceIsReleasedInTheUpdateThatEndsItsFade) {
    ASSERT_TRUE(player.Play("Scene/a", looping, 0, -1, 0, 0.5f, 0.5f));
    Frames(2);
    const std::size_t pooled = SoundVoice::PoolSize();
    player.Stop("Scene/a", 500);
    Frames(31);
    EXPECT_TRUE(player.Contains("Scene/a"));
    EXPECT_GT(Voice("Scene/a").GetVolume(), 0.0f);
    Frames(1);
    EXPECT_FALSE(player.Contains("Scene/a"));
    EXPECT_EQ(SoundVoice::PoolSize(), pooled + 1);

    // Silent already: released at the next update.
    ASSERT_TRUE(player.Play("Scene/quiet", looping, 0, -1, 0, 0.0f, 0.5f));
    Frames(1);
    player.Stop("Scene/quiet", 500);
    Frames(1);
    EXPECT_FALSE(player.Contains("Scene/quiet"));

    // Stopping an absent key says so.
    LogCapture log;
    player.Stop("Scene/none", 0);
    EXPECT_TRUE(log.Contains("Scene/none", LogLevel::Info));
}

// A voice ends in the first frame at or past the end of its last pass: 0.26 s is 16.64 frames, so
// 17, and three passes are 49.92, so 50. A count of 0 plays one pass, as 1 does, and -1 never ends
// by itself.
TEST_F(SoundPlayerTest, LoopCountsSetHowManyPassesPlay) {
    struct Case {
        double clipSeconds;
        int loops;
        int framesToEnd;  // 0: still playing after 300 frames
    };
    const Case cases[] = {
        {0.26, 1, 17}, {0.26, 0, 17}, {0.26, 3, 50}, {0.26, -1, 0},
        // A pass that ends exactly on a frame wraps to time 0 while the
        // source plays on: the voice is not taken for finished there.
        {0.25, 2, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.clipSeconds << " s x " << c.loops);
        ASSERT_TRUE(player.Play("Scene/loop", Holder(Clip("c", c.clipSeconds)), 0, c.loops, 0, 1.0f, 0.5f));
        int frames = 0;
        while (player.Contains("Scene/loop") && frames < 300) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(player.Contains("Scene/loop") ? 0 : frames, c.framesToEnd);
        player.StopAll();
    }
}

TEST_F(SoundPlayerTest, AFullPlayerRefusesOnePlayAndPlaysAgainOnceAVoiceEnds) {
    for (int i = 0; i < SoundPlayer::MaxVoices; ++i) {
        ASSERT_TRUE(player.Play("Scene/" + std::to_string(i), looping, 0, -1, 0, 1.0f, 0.5f));
    }
    {
        LogCapture log;
        EXPECT_FALSE(player.Play("Scene/one-more", looping, 0, -1, 0, 1.0f, 0.5f));
        // Even a key it holds: the limit is tested first.
        EXPECT_FALSE(player.Play("Scene/3", looping, 0, -1, 0, 1.0f, 0.5f));
        EXPECT_FALSE(player.PlayPrimed("Scene/primed", looping, 0, -1, 1.0f, 0.5f));
        EXPECT_EQ(log.Count(LogLevel::Error), 3);
        EXPECT_TRUE(log.Contains("refused to play Scene/one-more: it holds 32 voices, the limit is 32", LogLevel::Error));
    }
    EXPECT_EQ(player.GetVoiceCount(), 32);
    player.Stop("Scene/0", 0);
    Frames(1);
    // The stopped voice has left its place, so the key refused above now gets it and the count is
    // back at the limit.
    EXPECT_TRUE(player.Play("Scene/one-more", looping, 0, -1, 0, 1.0f, 0.5f));
    EXPECT_EQ(player.GetVoiceCount(), 32);
}

TEST_F(SoundPlayerTest, PausesFollowTheMixerGroupOfTheKey) {
    // The player's own updates would pause every voice directly; the rules
    // of the table apply to the pause itself.
    Drive(nullptr);
    // The key's part before the slash picks the mixer group, and the group decides what a pause
    // does: UI stops at once, Scene after a delay, Music plays on. A voice without a group plays
    // on too.
    for (const char* key : {"Scene/a", "UI/b", "Music/c"}) ASSERT_TRUE(player.Play(key, looping, 0, -1, 0, 1.0f, 0.5f));
    {
        LogCapture log;
        ASSERT_TRUE(player.Play("Other/d", looping, 0, -1, 0, 1.0f, 0.5f));
        EXPECT_TRUE(log.Contains("Other/d", LogLevel::Error));  // no mixer group: plays unrouted
    }
    EXPECT_EQ(Source("Scene/a").outputAudioMixerGroup(), sceneGroup);
    EXPECT_EQ(Source("Other/d").outputAudioMixerGroup(), nullptr);
    Frames(1);

    engine::LogCapture quiet;
    player.SetPaused(true);
    EXPECT_TRUE(player.IsPaused());
    EXPECT_FALSE(Source("UI/b").isPlaying());
    EXPECT_TRUE(Source("Music/c").isPlaying());
    EXPECT_TRUE(Source("Other/d").isPlaying());
    // The delayed pause falls due after seven frames and by the eighth, at 0.125 s. It runs out
    // although the player is no longer being updated.
    Frames(7);  // 0.109 s
    EXPECT_TRUE(Source("Scene/a").isPlaying());
    Frames(1);
    EXPECT_FALSE(Source("Scene/a").isPlaying());

    player.SetPaused(false);
    EXPECT_TRUE(Source("Scene/a").isPlaying());
    EXPECT_TRUE(Source("UI/b").isPlaying());
    // Resumed within the delay, the delayed pause never comes.
    player.SetVoicePaused("Scene/a", true);
    // Three frames are 0.047 s, inside the delay. The ten after the resume are 0.156 s, long
    // enough for a pause still pending to show.
    Frames(3);
    player.SetVoicePaused("Scene/a", false);
    Frames(10);
    EXPECT_TRUE(Source("Scene/a").isPlaying());
}

// Priming is given volume 0.5 but holds the gain at 0 even once the source runs. Play under the
// same key then sets the position back to 0 and applies the gain for 0.5.
TEST_F(SoundPlayerTest, APrimedVoiceWaitsSilentThenRunsSilentUntilPlayed) {
    ASSERT_TRUE(player.PlayPrimed("Scene/p", looping, 250, -1, 0.5f, 0.5f));
    EXPECT_FALSE(Source("Scene/p").isPlaying());
    EXPECT_EQ(Source("Scene/p").time(), 0.0f);
    EXPECT_EQ(Source("Scene/p").volume(), 0.0f);
    Frames(3);
    EXPECT_TRUE(Source("Scene/p").isPlaying());
    EXPECT_GT(Source("Scene/p").time(), 0.0f);
    EXPECT_EQ(Source("Scene/p").volume(), 0.0f);
    ASSERT_TRUE(player.Play("Scene/p", looping, 0, -1, 0, 0.5f, 0.5f));
    EXPECT_EQ(Source("Scene/p").time(), 0.0f);
    EXPECT_FLOAT_EQ(Source("Scene/p").volume(), 1.0f / 4.16f);
    Frames(1);
    EXPECT_TRUE(Source("Scene/p").isPlaying());
}

// A stop still waiting for the next update must not end the voice started after it under the same
// key.
TEST_F(SoundPlayerTest, AVoiceStoppedAndStartedWithinOneTickPlays) {
    ASSERT_TRUE(player.Play("Scene/a", looping, 0, -1, 0, 1.0f, 0.5f));
    Frames(1);
    player.Stop("Scene/a", 0);
    ASSERT_TRUE(player.Play("Scene/a", looping, 0, -1, 0, 1.0f, 0.5f));
    Frames(2);
    ASSERT_TRUE(player.Contains("Scene/a"));
    EXPECT_TRUE(Source("Scene/a").isPlaying());
}

TEST_F(SoundPlayerTest, VoicesComeFromThePoolAndWithoutAClipEndAtOnce) {
    for (const char* key : {"Scene/a", "Scene/b", "Scene/c"}) {
        ASSERT_TRUE(player.Play(key, looping, 0, -1, 0, 1.0f, 0.5f));
    }
    // Three voices at once need three sources. The rounds below play two at a time, so the pool
    // covers them and this count must not grow.
    EXPECT_EQ(SourcesOnManager(), 3);
    player.StopAll();
    EXPECT_FALSE(player.HasVoices());
    EXPECT_EQ(SoundVoice::PoolSize(), 3u);
    // Reused oldest first: no new source is made.
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(player.Play("Scene/x" + std::to_string(round), looping, 0, -1, 0, 1.0f, 0.5f));
        ASSERT_TRUE(player.Play("Scene/y" + std::to_string(round), looping, 0, -1, 0, 1.0f, 0.5f));
        player.StopAll();
    }
    EXPECT_EQ(SourcesOnManager(), 3);

    // An empty holder, even looping forever, or a clip destroyed under a
    // voice: finished at the next update.
    ASSERT_TRUE(player.Play("Scene/empty", std::make_shared<ObjectHolder>(), 0, -1, 0, 1.0f, 0.5f));
    engine::AudioClip* doomed = Clip("doomed", 2.0);
    ASSERT_TRUE(player.Play("Scene/doomed", Holder(doomed), 0, -1, 0, 1.0f, 0.5f));
    engine::Object::DestroyImmediate(doomed);
    Frames(1);
    EXPECT_FALSE(player.HasVoices());

    // A pool outliving the game manager's object hands out no dead voice.
    engine::Object::DestroyImmediate(manager->gameObject());
    // The pooled voices' sources went with the old object, so Play must not hand those voices out
    // and has to put a source on the new manager.
    manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    ASSERT_TRUE(player.Play("Scene/new", looping, 0, -1, 0, 1.0f, 0.5f));
    ASSERT_NE(player.GetVoice("Scene/new")->GetSource(), nullptr);
    EXPECT_EQ(player.GetVoice("Scene/new")->GetSource()->gameObject(), manager->gameObject());
}

TEST_F(SoundPlayerTest, RemainingTimeAndAbsentKeys) {
    ASSERT_TRUE(player.Play("Scene/a", looping, 500, 1, 0, 1.0f, 0.5f));
    // One pass of the 2000 ms clip with 500 as third argument leaves 1500 ms: that value shortens
    // the time left and is no wait added in front.
    EXPECT_EQ(player.RemainingMs("Scene/a"), 1500);
    Frames(16);  // a quarter of a second
    EXPECT_EQ(player.RemainingMs("Scene/a"), 1250);
    EXPECT_EQ(player.RemainingMs("Scene/none"), 0);
    player.FadeVolume("Scene/none", 10, 0.5f);
    player.FadePan("Scene/none", 10, 0.5f);
    player.SetVoicePaused("Scene/none", true);
    // Fades and pauses for an unknown key are ignored and create no voice.
    EXPECT_EQ(player.GetVoiceCount(), 1);
}

}  // namespace
}  // namespace game
