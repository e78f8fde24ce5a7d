// A scene for the audio tests: a game manager whose mixer-group table routes
// "Scene" keys (pausable, the pause delayed), "UI" keys (pausable at once)
// and "Music" keys (never paused), frames of 1/64 s so that fades come out
// exact, and a driver that runs the test's per-tick work inside each frame
// after the game manager's own update, as the scene's ticker does.
#pragma once

#include <functional>
#include <memory>

#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "app/tests/SaveFolderFixture.h"
#include "audio/SoundVoice.h"
#include "content/ObjectHolder.h"
#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "foundation/GameClock.h"

namespace game::testing {

class TickDriver : public engine::MonoBehaviour {
public:
    std::function<void()> tick;

protected:
    void Update() override {
        if (tick) tick();
    }
};

class AudioTest : public SaveFolderFixture {
protected:
    static constexpr double kFrame = 1.0 / 64.0;

    void SetUp() override {
        SaveFolderFixture::SetUp();
        engine::Player::Reset();
        GameSettings::ResetForTesting();
        SoundVoice::ClearPool();
        engine::Time::fixedStepClock()->set_step(kFrame);
        mixer = engine::AudioMixer::Create("mixer");
        sceneGroup = mixer->AddGroup("Scene");
        uiGroup = mixer->AddGroup("UI");
        musicGroup = mixer->AddGroup("Music");
        manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        manager->SetMixerGroups({
            {"Scene", sceneGroup, true, true},
            {"UI", uiGroup, true, false},
            {"Music", musicGroup, false, false},
        });
        driver = engine::GameObject::Create("driver")->AddComponent<TickDriver>();
    }
    void TearDown() override {
        engine::Player::Reset();
        SoundVoice::ClearPool();
        GameClock::SetSource(nullptr);
        GameSettings::ResetForTesting();
        SaveFolderFixture::TearDown();
    }

    // A mono clip of the given length at 1000 frames a second.
    static engine::AudioClip* Clip(const char* name, double seconds) {
        return engine::AudioClip::Create(name, static_cast<int>(seconds * 1000.0 + 0.5), 1, 1000);
    }
    static std::shared_ptr<ObjectHolder> Holder(engine::AudioClip* clip) {
        return ObjectHolder::ObjectHolderOf(clip);
    }
    void Drive(std::function<void()> tick) { driver->tick = std::move(tick); }
    static void Frames(int count) { engine::Player::RunFrames(count); }
    int SourcesOnManager() const {
        std::vector<engine::AudioSource*> sources;
        manager->gameObject()->GetComponents(sources);
        return static_cast<int>(sources.size());
    }

    engine::AudioMixer* mixer = nullptr;
    engine::AudioMixerGroup* sceneGroup = nullptr;
    engine::AudioMixerGroup* uiGroup = nullptr;
    engine::AudioMixerGroup* musicGroup = nullptr;
    GameManager* manager = nullptr;
    TickDriver* driver = nullptr;
};

}  // namespace game::testing
