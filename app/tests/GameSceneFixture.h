// The game's scene as its set-up makes it, for tests of the start-up, the
// title and the menu: a play area, the fade image, the title pictures on a
// slideshow, the menu, the two credits rolls, the mixer with its groups and
// menu snapshots, the title music, and the game manager with two interface
// sound sources, over the demo content on a fixed-step clock.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CreditsRoll.h"
#include "app/GameManager.h"
#include "app/GameMenu.h"
#include "app/GameSettings.h"
#include "app/SlideShow.h"
#include "app/tests/SaveFolderFixture.h"
#include "content/ContentElement.h"
#include "content/ContentLoadJob.h"
#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Player.h"
#include "engine/RawImage.h"
#include "engine/Resources.h"
#include "engine/Text.h"
#include "engine/TextAsset.h"
#include "engine/Time.h"
#include "scene/ContentBehaviourRegistry.h"

namespace game {

class GameSceneFixture : public SaveFolderFixture {
protected:
    void SetUp() override {
        SaveFolderFixture::SetUp();
        engine::Player::Reset();
        ContentElement::ClearRegistry();
        GameSettings::ResetForTesting();
        engine::Time::fixedStepClock()->set_step(0.02);
        engine::Resources::SetRoot(std::string(GAME_SOURCE_DIR) + "/data/resources");
        RegisterContentBehaviours();
    }
    void TearDown() override {
        // The scene before the content the game manager holds.
        if (playArea) engine::Object::DestroyImmediate(playArea);
        engine::Player::Reset();
        ContentElement::ClearRegistry();
        GameSettings::ResetForTesting();
        SaveFolderFixture::TearDown();
    }

    // Builds the scene; the game manager wakes last, as the scene's set-up
    // has every reference in place by then.
    void Build(std::vector<std::string> pictures = {"title/picture-1", "title/picture-2", "title/picture-3"},
               bool withContent = true) {
        playArea = engine::GameObject::CreateWithRect("PlayArea");
        fade = engine::GameObject::CreateWithRect("Fade")->AddComponent<engine::Image>();
        engine::GameObject* title = engine::GameObject::CreateWithRect("Title");
        title->SetActive(false);
        titleImage = title->AddComponent<engine::Image>();
        show = title->AddComponent<SlideShowTrigger>();
        show->SetLists(std::move(pictures), {});
        menu = engine::GameObject::CreateWithRect("GameMenu")->AddComponent<GameMenu>();
        endingCredits = MakeCredits("EndingCredits");
        menuCredits = MakeCredits("MenuCredits");

        mixer = engine::AudioMixer::Create("mixer");
        // The volumes set the exposed groups, the snapshots the ones below.
        music = mixer->AddGroup("Music");
        tracks = mixer->AddGroup("Tracks", music);
        effects = mixer->AddGroup("Effects");
        engine::AudioMixerGroup* interface = mixer->AddGroup("Interface");
        mixer->ExposeParameter(std::string(GameSettings::VolumeParameterNames[0]), music);
        mixer->ExposeParameter(std::string(GameSettings::VolumeParameterNames[1]), effects);
        mixer->ExposeParameter(std::string(GameManager::InterfaceVolumeParameter), interface);
        closedSnapshot = mixer->AddSnapshot("MenuClosed");
        openSnapshot = mixer->AddSnapshot("MenuOpen");
        openSnapshot->SetGroupVolume(tracks, -20.0f);

        titleMusic = engine::GameObject::Create("TitleMusic")->AddComponent<engine::AudioSource>();
        titleMusic->set_clip(engine::Resources::Load<engine::AudioClip>("sounds/music/theme"));
        titleMusic->set_loop(true);
        titleMusic->set_outputAudioMixerGroup(tracks);

        shell = engine::GameObject::Create("GameManager");
        shell->SetActive(false);
        shell->AddComponent<engine::AudioSource>();
        shell->AddComponent<engine::AudioSource>();
        manager = shell->AddComponent<GameManager>();
        manager->SetMixerGroups({{"Scene", effects, true, true}, {"UI", interface, true, false}});
        manager->SetMixer(music, openSnapshot, closedSnapshot);
        manager->SetSceneRoot(playArea);
        if (withContent) manager->SetContentText(engine::Resources::Load<engine::TextAsset>("content/main"));
        manager->SetTitleMusic(titleMusic);
        manager->SetFadeImage(fade);
        manager->SetSlideShowGraphic(titleImage);
        manager->SetGameMenu(menu);
        manager->SetCredits(endingCredits, menuCredits);
        shell->SetActive(true);
    }

    CreditsRoll* MakeCredits(const char* name) {
        engine::GameObject* go = engine::GameObject::CreateWithRect(name);
        go->AddComponent<engine::RawImage>();
        for (const char* style : {"Default", "Heading"}) {
            engine::GameObject::CreateWithRect(style, go->transform())->AddComponent<engine::Text>();
        }
        auto* roll = go->AddComponent<CreditsRoll>();
        go->SetActive(false);
        return roll;
    }

    // One frame; while the worker reads the content, the main thread waits
    // on it a little so that the frames do not race ahead of it.
    void Frame() {
        if (const auto* job = shell->GetComponent<ContentLoadJob>(); job != nullptr && job->IsBusy()) {
            job->WaitForWorker(std::chrono::milliseconds(20));
        }
        engine::Player::RunFrame();
    }

    // Frames until play; false after a minute of game time.
    bool RunToPlay() {
        for (int i = 0; i < 3000; ++i) {
            if (manager->GetTitleState() == GameManager::TitlePlay) return true;
            Frame();
        }
        return manager->GetTitleState() == GameManager::TitlePlay;
    }

    engine::GameObject* playArea = nullptr;
    engine::GameObject* shell = nullptr;
    engine::Image* fade = nullptr;
    engine::Image* titleImage = nullptr;
    SlideShowTrigger* show = nullptr;
    GameMenu* menu = nullptr;
    CreditsRoll* endingCredits = nullptr;
    CreditsRoll* menuCredits = nullptr;
    engine::AudioMixer* mixer = nullptr;
    engine::AudioMixerGroup* music = nullptr;
    engine::AudioMixerGroup* tracks = nullptr;
    engine::AudioMixerGroup* effects = nullptr;
    engine::AudioMixerSnapshot* openSnapshot = nullptr;
    engine::AudioMixerSnapshot* closedSnapshot = nullptr;
    engine::AudioSource* titleMusic = nullptr;
    GameManager* manager = nullptr;
};

}  // namespace game
