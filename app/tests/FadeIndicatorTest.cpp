/*
 * Checks the indicator that fades in at a point, holds, fades out and hides, driving it through
 * the static ShowAt and advancing it by whole frames. The fixture builds one indicator under an
 * overlay and sets a frame time that binary fractions represent exactly, so alpha levels and state
 * changes are compared for equality. Further tests call ShowAt in the middle of the hold and of
 * the fade-out, add a second indicator, and follow the sound through the game manager with and
 * without an indicator present.
 */
#include "app/FadeIndicator.h"

#include <gtest/gtest.h>

#include "app/GameManager.h"
#include "audio/RandomClipPlayer.h"
#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/RawImage.h"
#include "engine/Time.h"
#include "engine/tests/EngineFixture.h"

namespace game {
namespace {

class FadeIndicatorTest : public engine::EngineTest {
protected:
    void SetUp() override {
        engine::EngineTest::SetUp();
        // 1/64 s frames: the 0.25 s fade is 16 frames, the 1 s hold 64, all exact.
        engine::Time::fixedStepClock()->set_step(1.0 / 64.0);
        parent = engine::GameObject::CreateWithRect("Overlay");
        engine::GameObject* object =
            engine::GameObject::CreateWithRect("Indicator", parent->transform());
        image = object->AddComponent<engine::RawImage>();
        indicator = object->AddComponent<FadeIndicator>();
        // Puts another child after the indicator, which therefore starts at sibling index 0. Only
        // then does index 1 after ShowAt prove that it was moved to the front.
        engine::GameObject::CreateWithRect("Later sibling", parent->transform());
    }
    float Alpha() const { return image->color().a; }
    static void Frames(int n) { engine::Player::RunFrames(n); }

    engine::GameObject* parent = nullptr;
    engine::RawImage* image = nullptr;
    FadeIndicator* indicator = nullptr;
};

TEST_F(FadeIndicatorTest, ShowAtFadesInHoldsThenFadesOutAndHides) {
    EXPECT_EQ(FadeIndicator::Instance(), indicator);
    EXPECT_FALSE(indicator->gameObject()->activeSelf());
    EXPECT_EQ(Alpha(), 0.0f);

    FadeIndicator::ShowAt(120.0f, 80.0f);
    EXPECT_EQ(indicator->state(), FadeIndicator::FadingIn);
    EXPECT_TRUE(indicator->gameObject()->activeSelf());
    EXPECT_EQ(indicator->transform()->position(), engine::Vector3(120.0f, 80.0f, 0.0f));
    EXPECT_EQ(indicator->transform()->GetSiblingIndex(), 1) << "brought to the front";

    Frames(8);
    // 8 of the 16 fade frames have passed, so alpha is 8/16 = 0.5.
    EXPECT_EQ(Alpha(), 0.5f);
    Frames(8);
    EXPECT_EQ(indicator->state(), FadeIndicator::Shown);
    EXPECT_EQ(Alpha(), 1.0f);
    Frames(64);
    EXPECT_EQ(indicator->state(), FadeIndicator::FadingOut);
    Frames(4);
    // 4 of 16 frames into the fade-out: 1 - 4/16 = 0.75. The 12 frames that follow complete it.
    EXPECT_EQ(Alpha(), 0.75f);
    Frames(12);
    EXPECT_EQ(indicator->state(), FadeIndicator::Hidden);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(indicator->gameObject()->activeSelf());
}

TEST_F(FadeIndicatorTest, ASecondShowDuringTheHoldRestartsIt) {
    FadeIndicator::ShowAt(0.0f, 0.0f);
    // 16 frames of fade-in and 32 of the 64 hold frames leave half a second on the timer; the
    // second ShowAt puts it back to the full 1 s.
    Frames(16 + 32);
    ASSERT_EQ(indicator->state(), FadeIndicator::Shown);
    FadeIndicator::ShowAt(5.0f, 5.0f);
    EXPECT_EQ(indicator->timer(), 1.0f);
    // One frame short of the renewed hold. Without the restart, the fade-out would have begun
    // after 32 frames.
    Frames(63);
    EXPECT_EQ(indicator->state(), FadeIndicator::Shown);
    Frames(1);
    EXPECT_EQ(indicator->state(), FadeIndicator::FadingOut);
}

TEST_F(FadeIndicatorTest, AShowDuringTheFadeOutFadesBackInFromTheCurrentLevel) {
    FadeIndicator::ShowAt(0.0f, 0.0f);
    Frames(16 + 64 + 4);
    ASSERT_EQ(Alpha(), 0.75f);
    FadeIndicator::ShowAt(0.0f, 0.0f);
    EXPECT_EQ(indicator->state(), FadeIndicator::FadingIn);
    Frames(1);
    // One frame adds 1/16 to the level reached: 0.75 + 0.0625 = 0.8125. Three more frames reach 1,
    // so the return takes 4 frames rather than the full 16.
    EXPECT_EQ(Alpha(), 0.8125f);
    Frames(3);
    EXPECT_EQ(indicator->state(), FadeIndicator::Shown);
}

TEST_F(FadeIndicatorTest, ASecondIndicatorRemovesItsOwnObject) {
    engine::GameObject* other = engine::GameObject::CreateWithRect("Second");
    engine::Ref<engine::GameObject> ref(other);
    other->AddComponent<FadeIndicator>();
    // The removal is deferred, so the queue is processed here before the check. The Ref then
    // compares equal to null, whereas the raw pointer must no longer be used.
    engine::Object::ProcessPendingDestroys();
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(FadeIndicator::Instance(), indicator);
}

TEST_F(FadeIndicatorTest, EveryShowPlaysTheIndicatorSoundAlsoWithoutAnIndicator) {
    FadeIndicator::ShowAt(1.0f, 2.0f);  // no game manager: no sound, no failure
    engine::GameObject* object = engine::GameObject::Create("GameManager");
    engine::AudioSource* first = object->AddComponent<engine::AudioSource>();
    engine::AudioSource* second = object->AddComponent<engine::AudioSource>();
    GameManager* gm = object->AddComponent<GameManager>();
    engine::AudioMixer* mixer = engine::AudioMixer::Create("mixer");
    gm->SetMixerGroups({{"UI", mixer->AddGroup("UI"), false, false}});
    auto* sound = engine::GameObject::Create("Indicator sound")->AddComponent<RandomClipPlayer>();
    sound->SetClips({engine::AudioClip::Create("blip", 10000, 1, 1000)});
    gm->SetTapSounds(nullptr, nullptr, sound);

    FadeIndicator::ShowAt(1.0f, 2.0f);
    EXPECT_TRUE(first->isPlaying());
    // Destroying at once clears Instance without waiting for a frame. ShowAt then has nothing to
    // display but still plays the sound, and since the first source is busy it goes to the second.
    engine::Object::DestroyImmediate(indicator->gameObject());
    EXPECT_EQ(FadeIndicator::Instance(), nullptr);
    FadeIndicator::ShowAt(1.0f, 2.0f);
    EXPECT_TRUE(second->isPlaying());
}

}  // namespace
}  // namespace game
