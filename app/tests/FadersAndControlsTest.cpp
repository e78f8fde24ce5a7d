/*
 * Exercises small interface components by setting their state and running fixed frames of 1/64 s,
 * then comparing scale, colour, activity or recorded feedback with values worked out from the
 * elapsed time. The fixture clears the engine, the settings and the haptic manager around each
 * test, because these are shared statically. The volume slider has a fixture of its own that adds
 * a game manager, mixer groups and a click sound, and its tests follow a value from the slider
 * into the settings and on to the saved file. The last test needs hardly any frames, as its
 * controls react to direct calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AlphaFader.h"
#include "app/ButtonTrigger.h"
#include "app/CloudSaveStatus.h"
#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "app/ScaleFader.h"
#include "app/ScalePop.h"
#include "app/SelectableStateSwap.h"
#include "app/VolumeSlider.h"
#include "app/tests/SaveFolderFixture.h"
#include "audio/RandomClipPlayer.h"
#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "platform/HapticFeedback.h"

namespace game {
namespace {

using engine::Vector3;

// 1/64 s frames keep every sum of frame times exact: the 0.2 s growth is
// 12.8 frames, the 0.1 s dim 6.4.
class FadersTest : public SaveFolderFixture {
protected:
    // The haptic manager is discarded because its record of cues would otherwise carry over and
    // upset the counts in the slider tests.
    void SetUp() override {
        SaveFolderFixture::SetUp();
        engine::Player::Reset();
        GameSettings::ResetForTesting();
        platform::HapticManager::DestroyForTesting();
        engine::Time::fixedStepClock()->set_step(1.0 / 64.0);
    }
    void TearDown() override {
        engine::Player::Reset();
        GameSettings::ResetForTesting();
        platform::HapticManager::DestroyForTesting();
        SaveFolderFixture::TearDown();
    }
    static void Frames(int n) { engine::Player::RunFrames(n); }
};

TEST_F(FadersTest, ScaleFaderGrowsFromHalfSizeAndShowsItsChildrenWhenFull) {
    engine::GameObject* object = engine::GameObject::CreateWithRect("MenuButton");
    // The scale set here is the full size the fader must return to. Half of it in x and y gives 1,
    // 1 with z left at 3, so a fader that assumed a full size of 1 would fail.
    object->transform()->set_localScale({2.0f, 2.0f, 3.0f});
    auto* button = object->AddComponent<engine::Button>();
    engine::ColorBlock colors;
    colors.normalColor = {1.0f, 0.5f, 0.5f, 0.8f};
    colors.highlightedColor = {0.0f, 1.0f, 0.0f, 1.0f};
    colors.pressedColor = {0.2f, 0.2f, 0.2f, 1.0f};
    button->set_colors(colors);
    engine::GameObject* label = engine::GameObject::CreateWithRect("label", object->transform());
    // Added after the label and the button colours are in place, since the fader hides the
    // children and changes the colours as it starts.
    auto* fader = object->AddComponent<ScaleFader>();
    EXPECT_FALSE(label->activeSelf()) << "children hidden at start-up";
    EXPECT_EQ(object->transform()->localScale(), Vector3(1.0f, 1.0f, 3.0f)) << "half size, z kept";
    // The normal alpha of 0.8 is halved at level 0: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(button->colors().normalColor.a, 0.4f);
    EXPECT_EQ(button->colors().highlightedColor.g, 0.5f) << "the highlight starts as the normal colour";

    Frames(1);
    EXPECT_FALSE(object->activeSelf()) << "hidden: the object is deactivated by the next frame";
    fader->SetVisible(true);
    EXPECT_TRUE(object->activeSelf());
    Frames(6);
    EXPECT_EQ(fader->state(), ScaleFader::Showing);
    // Six frames of 1/64 s are 0.09375 s of the 0.2 s growth, a level of about 0.469.
    EXPECT_FLOAT_EQ(fader->level(), 6.0f / 12.8f);
    EXPECT_FALSE(label->activeSelf());
    // The 13th frame passes the 12.8 needed, and the level stops at full size instead of
    // overshooting.
    Frames(7);
    EXPECT_EQ(fader->state(), ScaleFader::Shown);
    EXPECT_EQ(object->transform()->localScale(), Vector3(2.0f, 2.0f, 3.0f));
    EXPECT_TRUE(label->activeSelf()) << "the children appear at full size";
    EXPECT_FLOAT_EQ(button->colors().pressedColor.a, 1.0f);

    fader->SetVisible(false);
    Frames(6);
    EXPECT_FLOAT_EQ(fader->level(), 1.0f - 6.0f / 12.8f);
    fader->SetVisible(true);  // halfway back: grows again from where it is
    Frames(1);
    // Level 1 - 6/12.8 is about 0.531, and one frame of growth adds 1/12.8, giving about 0.609.
    // Turning round neither restarts from zero nor jumps to full.
    EXPECT_FLOAT_EQ(fader->level(), 1.0f - 5.0f / 12.8f);
    fader->SetVisible(false);
    // From 1 - 5/12.8 there are 7.8 frames left to zero, so the eighth frame ends the shrinking.
    Frames(8);
    EXPECT_EQ(fader->state(), ScaleFader::Hidden);
    EXPECT_EQ(fader->level(), 0.0f);
    EXPECT_TRUE(object->activeSelf()) << "not until the frame after";
    Frames(1);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_FALSE(label->activeSelf());
    EXPECT_EQ(fader->GetTargetGraphic(), nullptr) << "the button has no graphic";
}

TEST_F(FadersTest, AlphaFaderDimsWhileTheMenuIsOpen) {
    auto* gm = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    engine::GameObject* object = engine::GameObject::CreateWithRect("Dim");
    auto* image = object->AddComponent<engine::Image>();
    image->set_color({0.1f, 0.2f, 0.3f, 0.0f});
    object->AddComponent<AlphaFader>();
    gm->SetMenuOpen(true);
    Frames(6);
    // The dim reaches 0.6 in 0.1 s, a rate of 6 per second. Six frames of 1/64 s give 6 * 6/64 =
    // 0.5625; a seventh would give 0.656 and is held at 0.6.
    EXPECT_FLOAT_EQ(image->color().a, 6.0f * 6.0f / 64.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(image->color().a, 0.6f) << "stops at the target";
    Frames(10);
    EXPECT_FLOAT_EQ(image->color().a, 0.6f);
    EXPECT_FLOAT_EQ(image->color().b, 0.3f) << "the colour stays";
    gm->SetMenuOpen(false);
    // Six frames back take off 0.5625 and leave 0.0375, so the image is still drawn. The seventh
    // reaches zero, where the image is disabled rather than left enabled at zero alpha.
    Frames(6);
    EXPECT_TRUE(image->enabled());
    Frames(1);
    EXPECT_FALSE(image->enabled()) << "faded out 0.1 s after closing";
    EXPECT_EQ(image->color().a, 0.0f);
}

TEST_F(FadersTest, ScalePopPulsesAtItsPoint) {
    engine::GameObject* object = engine::GameObject::Create("Pop");
    auto* pop = object->AddComponent<ScalePop>();
    pop->ShowAt(10.0f, 20.0f, 0.0f);
    Frames(24);  // 0.375 s: halfway through the growth
    EXPECT_FLOAT_EQ(object->transform()->localScale().x, 0.125f);
    EXPECT_EQ(object->transform()->position(), Vector3(10.0f, 20.0f, 0.0f));
    Frames(24);  // 0.75 s: the pause begins
    EXPECT_EQ(object->transform()->localScale(), Vector3::zero());
    // The pause is kept as negative time: the timer drops to -1 and counts up, so 64 frames bring
    // it to 0 and the next 24 repeat the position checked first.
    EXPECT_FLOAT_EQ(pop->timer(), -1.0f);
    Frames(64 + 24);
    EXPECT_FLOAT_EQ(object->transform()->localScale().x, 0.125f) << "the next cycle";
    pop->Hide();
    EXPECT_FALSE(object->activeSelf());
    pop->ShowAt(1.0f, 2.0f, 3.0f);
    // Hiding and showing again starts at 0, so the growth begins at once without the one-second
    // pause.
    EXPECT_EQ(pop->timer(), 0.0f) << "shown again: a new cycle";
}

// A game manager with two idle interface sources and both groups, and a
// volume slider on channel `channel`.
class VolumeSliderTest : public FadersTest {
protected:
    // The volume set in the settings before this call is what the slider starts from. The clock is
    // moved 5 s ahead so that the time since the last feedback, counted from 0, already exceeds
    // one second on the first frame.
    void Make(int channel) {
        engine::GameObject* gmObject = engine::GameObject::Create("GameManager");
        // The loop variable is a reference to the array's pointer, so the assignment fills the
        // fixture's own array, which the tests use to see which group was chosen.
        for (auto*& s : sources) s = gmObject->AddComponent<engine::AudioSource>();
        GameManager* gm = gmObject->AddComponent<GameManager>();
        engine::AudioMixer* mixer = engine::AudioMixer::Create("mixer");
        alt = mixer->AddGroup("UIAlt");
        ui = mixer->AddGroup("UI");
        gm->SetMixerGroups({{"UIAlt", alt, false, false}, {"UI", ui, false, false}});
        auto* click = engine::GameObject::Create("Click")->AddComponent<RandomClipPlayer>();
        click->SetClips({engine::AudioClip::Create("tick", 100, 1, 1000)});

        engine::GameObject* object = engine::GameObject::CreateWithRect("Volume");
        slider = object->AddComponent<engine::Slider>();
        volume = object->AddComponent<VolumeSlider>();
        volume->set_channel(channel);
        volume->set_feedbackSound(click);
        // The game has run a while before the menu shows the slider.
        engine::Time::fixedStepClock()->Advance(5.0);
    }
    // Counts only the selection cue, so other haptic calls would not disturb the totals. The
    // record starts empty for each test because the fixture discards the manager.
    int Feedbacks() const {
        int n = 0;
        for (const auto& c : platform::HapticManager::Shared().Recorded()) {
            n += c.cue == platform::HapticCue::SelectionChange ? 1 : 0;
        }
        return n;
    }
    void StopSources() {
        for (auto* s : sources) s->Stop();
    }

    engine::AudioSource* sources[2] = {};
    engine::AudioMixerGroup* ui = nullptr;
    engine::AudioMixerGroup* alt = nullptr;
    engine::Slider* slider = nullptr;
    VolumeSlider* volume = nullptr;
};

TEST_F(VolumeSliderTest, FeedbackOnTheFirstFrameOnAQuickMoveAndOncePerSecond) {
    GameSettings::SetVolume(0, 0.5f);
    Make(0);
    Frames(1);
    EXPECT_EQ(slider->value(), 0.5f) << "start-up puts the stored volume on the slider";
    EXPECT_EQ(Feedbacks(), 1) << "the first frame: the last feedback time is 0";
    EXPECT_EQ(sources[0]->outputAudioMixerGroup(), ui);
    StopSources();

    struct Step {
        const char* what;
        float value;
        int frames;
        int feedbacks;  // in total
    };
    // The steps build on each other. Feedback was last given at 0.5, so 0.55 is too small a
    // change, while 0.6 is 0.1 away from 0.5 although it moved just 0.05 since the frame before.
    // After the feedback at 0.8, 62 frames are 62/64 s, and two more complete the second.
    const Step steps[] = {
        {"a small move waits", 0.55f, 1, 1},
        {"a move past the step from the last feedback", 0.6f, 1, 2},
        {"a jump of 0.2", 0.8f, 1, 3},
        {"untouched for just under a second", 0.8f, 62, 3},
        {"the second is up", 0.8f, 2, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Setting the same 0.8 again counts as untouched, so the last two rows test the elapsed
        // time alone.
        slider->set_value(s.value);
        Frames(s.frames);
        EXPECT_EQ(Feedbacks(), s.feedbacks);
        EXPECT_FLOAT_EQ(GameSettings::GetVolume(0), s.value);
    }
}

TEST_F(VolumeSliderTest, TheEffectsChannelSoundsOnTheAlternateGroupAndTheSaveIsNotPutOff) {
    GameSettings::AttachHost(nullptr);
    Make(1);
    Frames(1);
    // Channel 1 sounds through the alternate group, where channel 0 in the test above used the
    // ordinary one.
    EXPECT_EQ(sources[0]->outputAudioMixerGroup(), alt);
    slider->set_value(0.25f);
    Frames(1);
    // The value reaches the settings within one frame, but writing the file is delayed. The 70
    // frames below are about 1.09 s, just over that delay.
    EXPECT_TRUE(GameSettings::IsSavePending());
    EXPECT_FLOAT_EQ(GameSettings::GetVolume(1), 0.25f);
    // The slider stays shown and untouched: the change is written a second
    // later all the same.
    Frames(70);
    EXPECT_FALSE(GameSettings::IsSavePending());
    EXPECT_TRUE(CloudSaveStatus::FileExists(GameSettings::FilePath()));
}

// Pressing the trigger by code calls the listeners in the order they were added, even while it is
// not interactable. For the swap, the flag and the two objects are separate: a click changes both,
// whereas the setter changes the flag alone and leaves the objects as they were until Refresh.
TEST_F(FadersTest, ButtonTriggerAndSelectableStateSwap) {
    auto* trigger = engine::GameObject::CreateWithRect("Trigger")->AddComponent<ButtonTrigger>();
    std::vector<int> heard;
    trigger->onClick().AddListener([&] { heard.push_back(1); });
    trigger->onClick().AddListener([&] { heard.push_back(2); });
    trigger->set_interactable(false);
    trigger->Press();
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));

    engine::GameObject* object = engine::GameObject::CreateWithRect("Option");
    engine::GameObject* on = engine::GameObject::CreateWithRect("on", object->transform());
    engine::GameObject* off = engine::GameObject::CreateWithRect("off", object->transform());
    auto* swap = object->AddComponent<SelectableStateSwap>();
    swap->set_onObject(on);
    swap->set_offObject(off);
    // The state is set before the first frame without touching the objects; the frame that follows
    // runs the start-up that brings them into line with it.
    swap->SetIsOnWithoutNotify(true);
    Frames(1);
    EXPECT_TRUE(on->activeSelf()) << "start-up shows the state";
    EXPECT_FALSE(off->activeSelf());
    engine::PointerEventData click(nullptr);
    swap->OnPointerClick(click);
    EXPECT_FALSE(swap->isOn());
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    swap->set_isOn(true);
    EXPECT_TRUE(off->activeSelf()) << "a change by code shows at the next click or refresh";
    swap->Refresh();
    EXPECT_TRUE(on->activeSelf());
}

}  // namespace
}  // namespace game
