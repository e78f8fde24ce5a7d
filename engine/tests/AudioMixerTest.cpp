/*
 * Checks how a mixer turns decibel volumes into the gain of each group. A group's volume comes
 * from the current snapshot, or from an exposed parameter while a script has set one, and its gain
 * also takes in the groups above it. Transitions advance only as the player runs frames, so the
 * tests step frames and read the volumes after each. The fixture's fixed step makes those
 * intermediate values predictable.
 */
#include "engine/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

// Master -> Music, Effects -> UI, with the two volumes exposed.
class AudioMixerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // An eighth of a second is exact in binary, so a transition of 0.5 s takes exactly four
        // frames.
        Time::fixedStepClock()->set_step(0.125);
        mixer_ = AudioMixer::Create("main");
        music_ = mixer_->AddGroup("Music");
        effects_ = mixer_->AddGroup("Effects");
        ui_ = mixer_->AddGroup("UI", effects_);
        ASSERT_TRUE(mixer_->ExposeParameter("MusicVolume", music_));
        ASSERT_TRUE(mixer_->ExposeParameter("EffectsVolume", effects_));
    }

    AudioMixer* mixer_ = nullptr;
    AudioMixerGroup* music_ = nullptr;
    AudioMixerGroup* effects_ = nullptr;
    AudioMixerGroup* ui_ = nullptr;
};

TEST_F(AudioMixerTest, GroupsAreFoundByPathAndGiveTheGainOfTheirChain) {
    EXPECT_EQ(ui_->path(), "Master/Effects/UI");
    EXPECT_EQ(ui_->audioMixer(), mixer_);
    EXPECT_EQ(mixer_->FindMatchingGroups("UI"), (std::vector<AudioMixerGroup*>{ui_}));
    // The text is matched against the whole path, so UI is found through its parent's name, and
    // the empty text finds all four groups, the master included.
    EXPECT_EQ(mixer_->FindMatchingGroups("Effects"), (std::vector<AudioMixerGroup*>{effects_, ui_}));
    EXPECT_EQ(mixer_->FindMatchingGroups("").size(), 4u);
    EXPECT_TRUE(mixer_->FindMatchingGroups("Voice").empty());

    struct Case {
        float decibels;
        float gain;
    };
    // The gain is 10 to the power of dB / 20, so 20 dB gives 10. The floor of -80 dB is the
    // exception: the formula would give 0.0001, which the tolerance would reject, but it counts as
    // silence.
    for (const Case& c : {Case{0.0f, 1.0f}, Case{-6.0206f, 0.5f}, Case{20.0f, 10.0f}, Case{-80.0f, 0.0f},
                          Case{-200.0f, 0.0f}}) {
        SCOPED_TRACE(c.decibels);
        EXPECT_NEAR(AudioMixerGroup::DbToGain(c.decibels), c.gain, 1e-5f);
    }
    ASSERT_TRUE(mixer_->SetFloat("EffectsVolume", -6.0206f));
    // UI's own volume is still 0 dB, a gain of 1, so the half comes from Effects above it.
    EXPECT_NEAR(ui_->gain(), 0.5f, 1e-5f);
    EXPECT_EQ(music_->gain(), 1.0f);
    ASSERT_TRUE(mixer_->SetFloat("EffectsVolume", -80.0f));
    EXPECT_EQ(ui_->gain(), 0.0f);

    LogCapture log;
    // Refused in turn: a name holding the path separator, a parent that belongs to another mixer,
    // and a parameter name already in use.
    EXPECT_EQ(mixer_->AddGroup("a/b"), nullptr);
    EXPECT_EQ(AudioMixer::Create("other")->AddGroup("x", ui_), nullptr);
    EXPECT_FALSE(mixer_->ExposeParameter("MusicVolume", ui_));
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST_F(AudioMixerTest, ExposedParametersAreSetReadAndClampedInDecibels) {
    // Starts away from the expected 0, so that the check fails if GetFloat leaves it unwritten.
    float value = 1.0f;
    EXPECT_TRUE(mixer_->GetFloat("MusicVolume", value));
    EXPECT_EQ(value, 0.0f);
    struct Case {
        float set;
        float read;
    };
    // Values are held between -80 and 20 dB, and reading gives the held value, not the one passed
    // in.
    for (const Case& c : {Case{-12.5f, -12.5f}, Case{-200.0f, -80.0f}, Case{35.0f, 20.0f}}) {
        EXPECT_TRUE(mixer_->SetFloat("MusicVolume", c.set));
        EXPECT_TRUE(mixer_->GetFloat("MusicVolume", value));
        EXPECT_EQ(value, c.read);
        EXPECT_EQ(music_->volume(), c.read);
    }
    // A NaN is refused outright rather than clamped, and the 20 dB from the last case stays.
    EXPECT_FALSE(mixer_->SetFloat("MusicVolume", std::nanf("")));
    EXPECT_EQ(music_->volume(), 20.0f);
    EXPECT_FALSE(mixer_->SetFloat("Nothing", 0.0f));
    EXPECT_FALSE(mixer_->GetFloat("Nothing", value));
    EXPECT_FALSE(mixer_->ClearFloat("Nothing"));
}

TEST_F(AudioMixerTest, ASnapshotTransitionMovesEveryGroupLinearlyOverItsTime) {
    AudioMixerSnapshot* closed = mixer_->AddSnapshot("MenuClosed");
    AudioMixerSnapshot* open = mixer_->AddSnapshot("MenuOpen");
    ASSERT_TRUE(open->SetGroupVolume(effects_, -40.0f));
    ASSERT_TRUE(open->SetGroupVolume(music_, -20.0f));
    // A group the snapshot was given no volume for stands at 0 dB in it.
    EXPECT_EQ(open->GetGroupVolume(ui_), 0.0f);
    EXPECT_EQ(mixer_->FindSnapshot("MenuOpen"), open);

    // A script-set parameter is not moved by snapshots.
    ASSERT_TRUE(mixer_->SetFloat("MusicVolume", -3.0f));
    open->TransitionTo(0.5f);
    EXPECT_EQ(mixer_->currentSnapshot(), open);
    EXPECT_TRUE(mixer_->isTransitioning());
    // Effects goes from 0 to -40 dB in four frames, 10 dB each. The steps are even in decibels,
    // not in gain.
    for (float expected : {-10.0f, -20.0f, -30.0f, -40.0f}) {
        Player::RunFrame();
        EXPECT_FLOAT_EQ(effects_->volume(), expected);
        EXPECT_EQ(music_->volume(), -3.0f);
        EXPECT_EQ(ui_->volume(), 0.0f);
    }
    EXPECT_FALSE(mixer_->isTransitioning());
    Player::RunFrame();
    EXPECT_EQ(effects_->volume(), -40.0f);
    // Given back, it takes the snapshot's value.
    ASSERT_TRUE(mixer_->ClearFloat("MusicVolume"));
    EXPECT_EQ(music_->volume(), -20.0f);

    // Back, interrupted half way by a jump: the new transition starts from
    // where the groups stand.
    closed->TransitionTo(0.25f);
    // One of two frames from -40 towards 0 reaches -20. Turned round there, the next transition
    // has 20 dB to cover in two frames, so its first one ends at -30.
    Player::RunFrame();
    EXPECT_FLOAT_EQ(effects_->volume(), -20.0f);
    open->TransitionTo(0.25f);
    Player::RunFrame();
    EXPECT_FLOAT_EQ(effects_->volume(), -30.0f);
    // With no duration the snapshot applies within the call, before any frame runs.
    closed->TransitionTo(0.0f);
    EXPECT_EQ(effects_->volume(), 0.0f);
    EXPECT_EQ(music_->volume(), 0.0f);
    EXPECT_FALSE(mixer_->isTransitioning());

    // Destroying the mixer takes its groups and snapshots with it.
    Ref<AudioMixerGroup> group(ui_);
    // Unlike the fixture's raw pointers, a Ref compares equal to null once its object is
    // destroyed.
    Ref<AudioMixerSnapshot> snapshot(open);
    Object::DestroyImmediate(mixer_);
    EXPECT_EQ(group, nullptr);
    EXPECT_EQ(snapshot, nullptr);
    // A frame must still run with the mixer gone.
    Player::RunFrame();
}

}  // namespace
}  // namespace engine
