/*
 * Plays sounds on a channel manager and checks what its channels report against the voices in its
 * two players. The fixture ticks the manager once per frame, so a test requests a play, checks
 * what holds at once, then lets frames pass to see fades, delays and releases. A frame is 1/64 s,
 * as 16 of them make a quarter of a second; fades of 500 ms therefore land on exact binary
 * fractions and can be compared with EXPECT_EQ. Voices are looked up afresh by key each time,
 * since a finished one leaves its player.
 */
#include "audio/AudioChannelManager.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "audio/tests/AudioFixture.h"
#include "engine/Debug.h"
#include "engine/Random.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

constexpr std::string_view kNode = AudioChannelManager::ChannelTable[2];
constexpr std::string_view kEvent = AudioChannelManager::ChannelTable[13];
constexpr std::string_view kBoard = AudioChannelManager::ChannelTable[17];
constexpr std::string_view kFocus = AudioChannelManager::ChannelTable[6];

// The channel manager on the scene's 20 ms ticker, updated once per frame.
class AudioChannelManagerTest : public testing::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        channels = AudioChannelManager::CreateWithChannelTable(ticker, "Scene");
        channels->ActivateAll();
        ticker.Start();
        // The callback captures this and advances the ticker during Frames. Between calls of
        // Frames no time passes, so checks right after a Play see only its immediate effect.
        Drive([this] { ticker.Update(); });
        loopClip = Clip("loop", 4.0);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the manager goes first, while what the base class set up is
        // still there.
        channels.reset();
        AudioTest::TearDown();
    }

    // Looping with the default count of -1, so these voices end only when they are stopped and a
    // voice count never drops because a clip ran out.
    SoundSpec Looping(const std::string& name, float volume = 0.5f, std::int32_t fadeMs = 0, std::int32_t delayMs = 0) {
        SoundSpec spec(name, Holder(loopClip), true, volume, 0.5f);
        spec.SetFadeMs(fadeMs);
        spec.SetDelayMs(delayMs);
        return spec;
    }
    // Null when the channel's player holds no voice under the key. The tests use that to see a
    // release, so the pointer must not be kept across frames.
    const SoundVoice* Voice(std::string_view channel, const std::string& name) {
        return channels->PlayerFor(channel).GetVoice(AudioChannelManager::Key(channel, name));
    }
    // Counts every voice held, including those fading out and those primed for a delayed play, not
    // just the current sounds.
    int Voices() const {
        return channels->GetFirstPlayer().GetVoiceCount() + channels->GetSecondPlayer().GetVoiceCount();
    }

    // Declared before the manager built on it, so that it is destroyed after it even if TearDown
    // did not run.
    IntervalTicker ticker{20};
    std::unique_ptr<AudioChannelManager> channels;
    engine::AudioClip* loopClip = nullptr;
};

TEST_F(AudioChannelManagerTest, TheChannelTableAndItsPlayers) {
    EXPECT_EQ(AudioChannelManager::s_channelNames().size(), 18u);
    EXPECT_EQ(std::set<std::string>(AudioChannelManager::s_channelNames().begin(),
                                    AudioChannelManager::s_channelNames().end())
                  .size(),
              18u);
    EXPECT_EQ(AudioChannelManager::s_nodeChannels().front(), AudioChannelManager::ChannelTable[2]);
    EXPECT_EQ(AudioChannelManager::s_focusChannels().size(), 6u);
    EXPECT_EQ(AudioChannelManager::s_eventChannels().back(), AudioChannelManager::ChannelTable[16]);
    EXPECT_EQ(channels->GetFirstPlayer().GetName(), "Scene/AudioChannelManager1");
    EXPECT_EQ(channels->GetSecondPlayer().GetName(), "Scene/AudioChannelManager2");
    EXPECT_EQ(AudioChannelManager::Key(kNode, "rain"), std::string(kNode) + "/rain");
    // Every channel is served by the scene's mixer group through its key.
    for (const std::string& name : AudioChannelManager::s_channelNames()) {
        SCOPED_TRACE(name);
        // Just these two of the 18 channels belong to the second player. The addresses are
        // compared below because equal contents would not prove it is the same player.
        const bool second = name == kEvent || name == kBoard;
        EXPECT_EQ(&channels->PlayerFor(name), second ? &channels->GetSecondPlayer() : &channels->GetFirstPlayer());
        EXPECT_EQ(GameManager::GetMixerGroup(AudioChannelManager::Key(name, "x")), sceneGroup);
    }

    channels->Play(kEvent, Looping("hit"));
    channels->Play(kBoard, Looping("land"));
    channels->Play(kNode, Looping("hum"));
    EXPECT_EQ(channels->GetSecondPlayer().GetVoiceCount(), 2);
    EXPECT_EQ(channels->GetFirstPlayer().GetVoiceCount(), 1);
    channels->SetPaused(true);
    EXPECT_TRUE(channels->IsPaused());
    EXPECT_TRUE(channels->GetSecondPlayer().IsPaused());
}

TEST_F(AudioChannelManagerTest, ANewSoundCrossFadesWithTheOldOne) {
    channels->Play(kNode, Looping("a", 0.5f, 0));
    Frames(4);
    // The fade of the new sound also times the old one: a falls from 0.5 to 0 over the same 500 ms
    // in which b rises from 0 to 0.5.
    channels->Play(kNode, Looping("b", 0.5f, 500));
    EXPECT_TRUE(channels->IsCurrent(kNode, "b"));
    EXPECT_TRUE(Voice(kNode, "a")->IsStopping());
    Frames(16);  // a quarter of a second: half way, both
    EXPECT_EQ(Voice(kNode, "a")->GetVolume(), 0.25f);
    EXPECT_EQ(Voice(kNode, "b")->GetVolume(), 0.25f);
    // Completes the 32 frames, or 500 ms. The voice update that brings a to 0 also stops it and
    // reports it finished, so it is gone without a further frame.
    Frames(16);
    EXPECT_EQ(Voice(kNode, "a"), nullptr);
    EXPECT_EQ(Voice(kNode, "b")->GetVolume(), 0.5f);
    EXPECT_EQ(channels->GetCurrentKey(kNode), AudioChannelManager::Key(kNode, "b"));
    EXPECT_EQ(Voices(), 1);
}

TEST_F(AudioChannelManagerTest, TheSameSoundAgainOnlyFollowsItsNewVolumeAndPan) {
    channels->Play(kNode, Looping("a", 0.5f));
    Frames(10);
    // About 0.16 s into the clip. The 32 frames below add 0.5 s, far from the end at 4 s, so no
    // loop wrap can bring the position back below this one.
    const float position = Voice(kNode, "a")->GetSource()->time();
    SoundSpec again = Looping("a", 0.25f, 500);
    again.SetPan(0.25f);
    channels->Play(kNode, again);
    // The channel takes the new base volume at once, while the voice needs the 500 ms fade to
    // reach it.
    EXPECT_EQ(channels->GetBaseVolume(kNode), 0.25f);
    Frames(32);
    EXPECT_EQ(Voice(kNode, "a")->GetVolume(), 0.25f);
    EXPECT_EQ(Voice(kNode, "a")->GetPan(), 0.25f);
    EXPECT_GT(Voice(kNode, "a")->GetSource()->time(), position);  // not restarted
}

TEST_F(AudioChannelManagerTest, ADelayedPlayIsPrimedAtOnceAndStartsWhenItsDelayHasPassed) {
    channels->Play(kNode, Looping("a"));
    Frames(3);
    channels->Play(kNode, Looping("later", 0.5f, 0, 300));
    ASSERT_NE(Voice(kNode, "later"), nullptr);
    // Checked before any frame passes, because the next voice update resumes the source, still
    // silent, and it would then no longer count as paused.
    EXPECT_FALSE(Voice(kNode, "later")->GetSource()->isPlaying());  // primed: silent and paused
    EXPECT_EQ(Voice(kNode, "later")->GetSource()->volume(), 0.0f);
    EXPECT_TRUE(channels->IsQueued(kNode, "later"));
    EXPECT_EQ(channels->GetQueuedVolume(kNode), 0.5f);
    EXPECT_TRUE(channels->IsCurrent(kNode, "a"));
    EXPECT_TRUE(channels->HasSound(kNode));

    // The delay counts from the first tick after the request.
    Frames(1);
    const std::int64_t firstTick = ticker.ElapsedMs();
    int frames = 0;
    // The limit of 100 frames, about 1.5 s, makes a play that never starts fail the test instead
    // of hanging it.
    while (!channels->IsCurrent(kNode, "later") && frames < 100) {
        EXPECT_LT(ticker.ElapsedMs(), firstTick + 300);
        Frames(1);
        ++frames;
    }
    EXPECT_GE(ticker.ElapsedMs(), firstTick + 300);
    // A frame is just under 16 ms, so together with the line above this pins the start to the
    // first frame at or after the 300 ms.
    EXPECT_LT(ticker.ElapsedMs() - 16, firstTick + 300);
    EXPECT_FALSE(channels->IsQueued(kNode, "later"));
    EXPECT_TRUE(Voice(kNode, "later")->GetSource()->isPlaying());
    EXPECT_GT(Voice(kNode, "later")->GetSource()->volume(), 0.0f);
}

TEST_F(AudioChannelManagerTest, AReplacedOrCancelledDelayedPlayGivesUpItsVoice) {
    // Cancelled by a play without delay: the primed voice goes at once, and
    // a later delayed play waits its whole delay again.
    channels->Play(kNode, Looping("wait", 0.5f, 0, 1000));
    // Half of the 1000 ms delay. Were the elapsed part kept after the cancelling play, the second
    // wait would end after some 500 ms and fail the check below.
    Frames(32);
    channels->Play(kNode, Looping("now"));
    Frames(1);
    EXPECT_EQ(Voice(kNode, "wait"), nullptr);
    EXPECT_EQ(Voices(), 1);
    channels->Play(kNode, Looping("wait", 0.5f, 0, 1000));
    Frames(1);
    const std::int64_t start = ticker.ElapsedMs();
    while (channels->IsQueued(kNode, "wait")) Frames(1);
    EXPECT_GE(ticker.ElapsedMs(), start + 1000);

    // Replaced by another delayed play: the first one's voice goes; the
    // current sound stays.
    channels->Play(kNode, Looping("first", 0.5f, 0, 1000));
    channels->Play(kNode, Looping("second", 0.5f, 0, 1000));
    Frames(1);
    EXPECT_EQ(Voice(kNode, "first"), nullptr);
    EXPECT_NE(Voice(kNode, "second"), nullptr);
    EXPECT_TRUE(channels->IsCurrent(kNode, "wait"));

    // The same sound again, delayed or not, keeps its primed voice.
    channels->Play(kNode, Looping("second", 0.5f, 0, 500));
    // Without a delay the queued sound starts now, and its primed voice becomes the current one.
    channels->Play(kNode, Looping("second"));
    Frames(1);
    EXPECT_TRUE(channels->IsCurrent(kNode, "second"));
}

TEST_F(AudioChannelManagerTest, PlaysThatNeverStartDoNotFillThePlayer) {
    // The pattern of a sound that waits for the one before it and is then
    // overtaken, over and over: without the release the primed voices would
    // reach the limit and every later play would be refused.
    LogCapture log;
    // One voice left behind per round would pass the player's limit after a third of the rounds.
    for (int i = 0; i < 3 * SoundPlayer::MaxVoices; ++i) {
        channels->Play(kNode, Looping("wait" + std::to_string(i), 0.5f, 0, 5000));
        Frames(1);
        channels->Play(kNode, Looping("now" + std::to_string(i)));
        Frames(1);
        ASSERT_LE(Voices(), 3) << i;
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(channels->IsCurrent(kNode, "now" + std::to_string(3 * SoundPlayer::MaxVoices - 1)));
    // And the same over many channels at once.
    for (int i = 0; i < 3 * SoundPlayer::MaxVoices; ++i) {
        for (const std::string& focus : AudioChannelManager::s_focusChannels()) {
            channels->Play(focus, Looping("wait" + std::to_string(i), 0.5f, 0, 5000));
        }
        Frames(1);
        // From the second round on, this sound is already current, so the play has only the
        // waiting one to cancel.
        for (const std::string& focus : AudioChannelManager::s_focusChannels()) channels->Play(focus, Looping("next"));
        Frames(1);
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // The node channel's last sound, plus two voices for each of the six focus channels: 13 at
    // most, however many rounds have run.
    EXPECT_LE(channels->GetFirstPlayer().GetVoiceCount(), 1 + 2 * 6);
}

TEST_F(AudioChannelManagerTest, PlayingNothingFadesTheChannelOutAndLeavesItIdle) {
    channels->Play(kNode, Looping("a", 0.5f));
    Frames(2);
    channels->PlayNow(kNode, nullptr, 1000);
    EXPECT_TRUE(Voice(kNode, "a")->IsStopping());
    // 63 frames are 984 ms, which leaves the voice at about 0.008 of its 0.5. The two frames after
    // that pass the end of the 1000 ms fade.
    Frames(63);
    EXPECT_NE(Voice(kNode, "a"), nullptr);
    Frames(2);
    EXPECT_EQ(Voice(kNode, "a"), nullptr);
    EXPECT_FALSE(channels->HasSound(kNode));
    EXPECT_FALSE(channels->HasSounds());
    EXPECT_EQ(channels->RemainingMs(kNode), 0);

    // A spec without clip holder stops only (the stop of an absent voice is
    // logged).
    LogCapture log;
    channels->Play(kNode, SoundSpec("none", nullptr, false, 1.0f, 0.5f));
    EXPECT_FALSE(channels->HasSound(kNode));
    EXPECT_TRUE(log.Contains("/none", LogLevel::Info));
}

TEST_F(AudioChannelManagerTest, UnknownChannelsAndInactivePlayers) {
    // Play ignores a channel it does not know, whereas PlayNow and Prepare throw.
    channels->Play("Nowhere", Looping("a"));
    EXPECT_FALSE(channels->HasSounds());
    EXPECT_THROW(channels->PlayNow("Nowhere", nullptr, 0), std::invalid_argument);
    EXPECT_THROW(channels->Prepare("Nowhere", nullptr), std::invalid_argument);
    // EXPECT_THROW cannot look at the message, so the call is repeated to see that it names the
    // channel. A call that did not throw would pass here; the check above covers that.
    try {
        channels->PlayNow("Nowhere", nullptr, 0);
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("Nowhere"), std::string::npos);
    }

    // Preparing the current sound is an error, and does nothing.
    channels->Play(kNode, Looping("a"));
    {
        LogCapture log;
        const SoundSpec same = Looping("a");
        channels->Prepare(kNode, &same);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }

    // With both players inactive nothing sounds; queued plays wait.
    channels->DeactivateAll();
    EXPECT_FALSE(channels->IsAnyPlayerActive());
    EXPECT_EQ(Voices(), 0);
    // With no active player even an unknown channel name does not throw, unlike above.
    EXPECT_NO_THROW(channels->PlayNow("Nowhere", nullptr, 0));
    channels->Play(kFocus, Looping("b", 0.5f, 0, 100));
    // About 312 ms, three times the delay, yet the play stays queued until a player is active
    // again. The 10 frames after activation are 156 ms, enough even for a full new delay of 100
    // ms.
    Frames(20);
    EXPECT_EQ(Voices(), 0);
    EXPECT_TRUE(channels->IsQueued(kFocus, "b"));
    channels->ActivateAll();
    Frames(10);
    EXPECT_TRUE(channels->IsCurrent(kFocus, "b"));

    channels->StopAll();
    EXPECT_FALSE(channels->HasSounds());
    EXPECT_EQ(Voices(), 0);
}

TEST_F(AudioChannelManagerTest, ARandomStartLiesInTheFirstHalfOfTheClip) {
    std::set<int> starts;
    for (int seed = 0; seed < 40; ++seed) {
        // Fixed seeds make the 40 starts the same in every run.
        engine::Random::InitState(seed);
        SoundSpec spec = Looping("r");
        spec.SetRandomStart(true);
        channels->Play(kNode, spec);
        const float time = Voice(kNode, "r")->GetSource()->time();
        EXPECT_GE(time, 0.0f);
        EXPECT_LT(time, 2.0f);
        starts.insert(static_cast<int>(time * 1000.0f));
        // Needed between rounds: playing the sound that is already current does not restart it,
        // and every round would then read the first start again.
        channels->StopAll();
    }
    // Starts are compared in whole milliseconds, so a few of the 40 may coincide.
    EXPECT_GT(starts.size(), 30u);
    // Shorter than 2 ms: from the start.
    SoundSpec tiny("tiny", Holder(engine::AudioClip::Create("tiny", 1, 1, 1000)), false, 1.0f, 0.5f);
    // One sample at 1000 Hz lasts 1 ms, and a voice's start is given in whole milliseconds, so the
    // first half offers only 0.
    tiny.SetRandomStart(true);
    channels->Play(kNode, tiny);
    EXPECT_EQ(Voice(kNode, "tiny")->GetSource()->time(), 0.0f);
}

TEST_F(AudioChannelManagerTest, ChannelVolumesFactorsAndMutesScaleTheSound) {
    channels->Play(kNode, Looping("a", 0.8f));
    EXPECT_EQ(channels->EffectiveVolume(kNode), 0.8f);
    // The controls multiply the volume of the spec and reach the voice without a frame passing:
    // 0.8 x 0.5 = 0.4, then x 0.5 = 0.2.
    channels->SetChannelVolume(kNode, 0.5f);
    EXPECT_EQ(Voice(kNode, "a")->GetVolume(), 0.4f);
    channels->SetVolumeFactor(kNode, 0.5f);
    EXPECT_EQ(Voice(kNode, "a")->GetVolume(), 0.2f);
    channels->SetMuted(kNode, true);
    EXPECT_EQ(channels->EffectiveVolume(kNode), 0.0f);
    EXPECT_EQ(Voice(kNode, "a")->GetVolume(), 0.0f);
    // The next play of the channel keeps the controls.
    channels->Play(kNode, Looping("b", 1.0f));
    EXPECT_EQ(Voice(kNode, "b")->GetVolume(), 0.0f);
    channels->SetMuted(kNode, false);
    // The new spec's 1.0 x channel volume 0.5 x factor 0.5; muting had left both controls as they
    // were.
    EXPECT_EQ(Voice(kNode, "b")->GetVolume(), 0.25f);
    // Before any play a channel counts at full volume.
    EXPECT_EQ(channels->EffectiveVolume(kFocus), 1.0f);
    EXPECT_EQ(channels->GetBaseVolume(kFocus), 0.0f);
}

TEST_F(AudioChannelManagerTest, AFinishedSoundLeavesItsChannel) {
    SoundSpec once("once", Holder(Clip("short", 0.25)), false, 1.0f, 0.5f);
    channels->Play(kNode, once);
    EXPECT_EQ(channels->RemainingMs(kNode), 250);
    // The clip's 250 ms are 16 frames, so 8 leave 125 ms and the next 8 play it out exactly.
    Frames(8);
    EXPECT_EQ(channels->RemainingMs(kNode), 125);
    Frames(8);
    EXPECT_EQ(Voices(), 0);  // played out and released
    EXPECT_TRUE(channels->HasSound(kNode));
    Frames(1);  // the next update drops it
    EXPECT_FALSE(channels->HasSound(kNode));
    // The ticker no longer reaches a destroyed manager.
    channels.reset();
    // The frame callback still updates the ticker here, so a manager that stayed registered would
    // be called after its destruction. The reset in TearDown then finds an empty pointer and does
    // nothing.
    Frames(2);
}

}  // namespace
}  // namespace game
