/*
 * Plays clips through one shared audio source and checks the order they come in and what each play
 * writes to the source. The player shuffles its list once, either at start-up in the first frame
 * or in an earlier PlayNext, then walks through it by an index that wraps around. Shuffle order,
 * pitch and volume come from the engine's global random generator, so tests that depend on draws
 * set its seed first. The source keeps the last clip, group, pitch and volume it was given, which
 * is how the tests observe each call.
 */
#include "audio/RandomClipPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Random.h"

namespace game {
namespace {

using engine::AudioClip;
using engine::AudioSource;

class RandomClipPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Start-up for the new components waits for the first frame, so each test decides whether
        // the shuffle comes from a frame or from a play.
        engine::Player::Reset();
        GameObject* object = engine::GameObject::Create("ui");
        player_ = object->AddComponent<RandomClipPlayer>();
        source_ = object->AddComponent<AudioSource>();
        for (const char* name : {"a", "b", "c"}) clips_.push_back(AudioClip::Create(name, 100, 1, 1000));
        mixer_ = engine::AudioMixer::Create("mixer");
    }
    void TearDown() override { engine::Player::Reset(); }

    using GameObject = engine::GameObject;

    // The clip of each of `calls` plays on the test source.
    std::vector<AudioClip*> Plays(RandomClipPlayer* player, int calls) {
        // Reads the clip back after every call, since the next call overwrites it on the same
        // source.
        std::vector<AudioClip*> played;
        for (int i = 0; i < calls; ++i) {
            player->PlayNext(source_, mixer_->master());
            played.push_back(source_->clip());
        }
        return played;
    }

    RandomClipPlayer* player_ = nullptr;
    AudioSource* source_ = nullptr;
    std::vector<AudioClip*> clips_;
    engine::AudioMixer* mixer_ = nullptr;
};

TEST_F(RandomClipPlayerTest, EveryClipPlaysOnceBeforeTheSameOrderComesAgain) {
    engine::Random::InitState(7);
    player_->SetClips(clips_);
    engine::Player::RunFrame();  // start-up shuffles
    const std::vector<AudioClip*> order = player_->GetClips();
    // Seven plays of three clips make two full rounds and one more play, so the next index ends at
    // 7 mod 3 = 1.
    std::vector<AudioClip*> played = Plays(player_, 7);
    EXPECT_EQ(std::set<AudioClip*>(played.begin(), played.begin() + 3), std::set<AudioClip*>(clips_.begin(), clips_.end()));
    EXPECT_EQ(std::vector<AudioClip*>(played.begin(), played.begin() + 3), order);
    // From the fourth play on, each clip equals the one three plays earlier: play 3 repeats play
    // 0, and play 6 repeats play 3. The list is not shuffled again between rounds.
    for (int i = 3; i < 7; ++i) EXPECT_EQ(played[static_cast<std::size_t>(i)], played[static_cast<std::size_t>(i - 3)]);
    EXPECT_EQ(player_->GetNextIndex(), 1);
}

TEST_F(RandomClipPlayerTest, TheShuffleFollowsTheEngineSeed) {
    // The same seed gives the same order; over a handful of seeds, more than
    // one order comes up (the shuffle is not a no-op).
    std::set<std::vector<AudioClip*>> orders;
    for (int seed = 0; seed < 12; ++seed) {
        engine::Random::InitState(seed);
        // Shuffle reorders the stored list in place, so the clips are set again before each
        // shuffle; the same seed gives the same order only from the same starting order.
        player_->SetClips(clips_);
        player_->Shuffle();
        const std::vector<AudioClip*> first = player_->GetClips();
        engine::Random::InitState(seed);
        player_->SetClips(clips_);
        player_->Shuffle();
        EXPECT_EQ(player_->GetClips(), first);
        orders.insert(first);
    }
    // Three clips have six possible orders; twelve seeds have to reach at least three of them.
    EXPECT_GT(orders.size(), 2u);
    // A play before the first frame is still shuffled first, once.
    engine::Random::InitState(3);
    player_->SetClips(clips_);
    player_->Shuffle();
    const std::vector<AudioClip*> expected = player_->GetClips();
    // Seeding again with 3 rewinds the generator, so the new player's first play must shuffle
    // exactly as the explicit call did.
    engine::Random::InitState(3);
    auto* fresh = GameObject::Create("fresh")->AddComponent<RandomClipPlayer>();
    fresh->SetClips(clips_);
    fresh->PlayNext(source_, nullptr);
    EXPECT_EQ(fresh->GetClips(), expected);
    EXPECT_EQ(source_->clip(), expected[0]);
    engine::Player::RunFrame();  // its start does not shuffle again
    EXPECT_EQ(fresh->GetClips(), expected);
}

TEST_F(RandomClipPlayerTest, EachPlayConfiguresTheWholeSource) {
    // With the default ranges: pitch and volume exactly 1.
    player_->SetClips({clips_[0]});
    // Values the player must overwrite: if a play left out the pitch, the volume or the clip, the
    // old one would show in the checks below.
    source_->set_pitch(0.5f);
    source_->set_volume(0.25f);
    source_->set_clip(clips_[2]);
    // With a single clip the index wraps after every play, so the same clip comes each time.
    for (AudioClip* clip : Plays(player_, 3)) EXPECT_EQ(clip, clips_[0]);
    EXPECT_EQ(source_->pitch(), 1.0f);
    EXPECT_EQ(source_->volume(), 1.0f);
    EXPECT_EQ(source_->outputAudioMixerGroup(), mixer_->master());
    EXPECT_TRUE(source_->isPlaying());

    // Ranges: every draw within both ends.
    engine::Random::InitState(11);
    player_->SetClips(clips_);
    player_->SetPitchRange(0.9f, 1.1f);
    player_->SetVolumeRange(0.5f, 0.75f);
    std::set<float> pitches;
    for (int i = 0; i < 20; ++i) {
        player_->PlayNext(source_, nullptr);
        EXPECT_GE(source_->pitch(), 0.9f);
        EXPECT_LE(source_->pitch(), 1.1f);
        EXPECT_GE(source_->volume(), 0.5f);
        EXPECT_LE(source_->volume(), 0.75f);
        // A null group is written too and clears the master group left by the earlier plays.
        EXPECT_EQ(source_->outputAudioMixerGroup(), nullptr);
        pitches.insert(source_->pitch());
    }
    // Staying within the range would also hold for a constant, so at least two different pitches
    // must turn up in twenty plays.
    EXPECT_GT(pitches.size(), 1u);
}

TEST_F(RandomClipPlayerTest, WithoutClipsOrSourceNothingPlays) {
    // With an empty clip list the call returns before touching the source: the clip set here stays
    // and no group is assigned.
    source_->set_clip(clips_[1]);
    player_->PlayNext(source_, mixer_->master());
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(source_->clip(), clips_[1]);
    EXPECT_EQ(source_->outputAudioMixerGroup(), nullptr);

    player_->SetClips(clips_);
    engine::LogCapture log;
    player_->PlayNext(nullptr, nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    // A play without a source logs one error and does not advance the index, so no clip is
    // skipped.
    EXPECT_EQ(player_->GetNextIndex(), 0);
}

}  // namespace
}  // namespace game
