/*
 * Checks the game manager's services: game time that stops with the menu, mixer lookup by sound
 * key, delayed pauses, interface sounds and the late saving of settings. Many of them are static
 * functions that work through the one live manager and fall back to neutral answers without it, so
 * the fixture resets the engine and the settings around each test. A fixed frame step turns delays
 * into frame counts, which lets tests stop one frame short of a deadline and then step over it.
 */
#include "app/GameManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/CloudSaveStatus.h"
#include "app/GameSettings.h"
#include "app/tests/SaveFolderFixture.h"
#include "audio/RandomClipPlayer.h"
#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "engine/tests/EngineFixture.h"
#include "foundation/GameClock.h"
#include "foundation/Tween.h"

namespace game {
namespace {

// One row per frame. The tween's value is the last one it drew, so a frame that does not advance
// the tween repeats the row before.
struct FrameReading {
    int frame;
    float gameTime;
    float delta;
    bool paused;
    int unpausedFrames;
    float tweenProgress;
};

class ProgressTween : public Tween {
public:
    // Negative until the first draw, so a tween that never ran cannot pass for one at its start.
    float drawn = -1.0f;

protected:
    void Apply(float p) override { drawn = p; }
};

// Reads the services after every Update of the frame (the game manager's
// included), as the rest of the game sees them.
class Probe : public engine::MonoBehaviour {
public:
    // Both pointers are borrowed and used without a check: they must be set before the first frame
    // runs and stay valid through the last one.
    std::vector<FrameReading>* readings = nullptr;
    const ProgressTween* tween = nullptr;

protected:
    void LateUpdate() override {
        readings->push_back({engine::Time::frameCount(), GameManager::GameTime(),
                             GameManager::FrameDeltaTime(), GameManager::IsPausedFrame(),
                             GameManager::UnpausedFrameCount(), tween->drawn});
    }
};

// A fresh engine and a scratch save folder for every test.
class GameManagerTest : public SaveFolderFixture {
protected:
    // The scratch folder is made first and removed last, so the engine and the settings are reset
    // while it exists.
    void SetUp() override {
        SaveFolderFixture::SetUp();
        engine::Player::Reset();
        GameSettings::ResetForTesting();
        // A step of 1/64 s keeps every sum of frame times exact.
        engine::Time::fixedStepClock()->set_step(1.0 / 64.0);
    }
    // A manager that goes away with a save pending still writes it, so the folder has to outlast
    // the engine reset.
    void TearDown() override {
        engine::Player::Reset();
        // The clock's source is static and would otherwise carry over into the next test.
        GameClock::SetSource(nullptr);
        GameSettings::ResetForTesting();
        SaveFolderFixture::TearDown();
    }
    // Tells whether the file exists, not when it was written, so a second check in one test needs
    // the old file removed first.
    static bool SettingsSaved() { return CloudSaveStatus::FileExists(GameSettings::FilePath()); }
    GameManager* MakeManager(const char* name = "GameManager") {
        return engine::GameObject::Create(name)->AddComponent<GameManager>();
    }
};

TEST_F(GameManagerTest, TheMenuStopsGameTimeAndPausesItsFramesAndTheNextOne) {
    GameManager* gm = MakeManager();
    std::vector<FrameReading> readings;
    ProgressTween tween;
    // In milliseconds: one second of game time is a full pass, which is why the expected progress
    // below is divided by 1000.
    tween.SetDuration(1000);
    tween.SetLoop(true);
    tween.Start();
    Probe* probe = engine::GameObject::Create("Probe")->AddComponent<Probe>();
    probe->readings = &readings;
    probe->tween = &tween;

    constexpr int kOpenFrames = 4;
    engine::Player::RunFrames(3);
    gm->SetMenuOpen(true);
    engine::Player::RunFrames(kOpenFrames);
    gm->SetMenuOpen(false);
    engine::Player::RunFrames(3);
    // The tween is a local that running frames draw, so it is stopped before it goes out of scope.
    tween.Stop();

    ASSERT_EQ(readings.size(), 10u);
    const float step = 1.0f / 64.0f;
    for (const FrameReading& r : readings) {
        SCOPED_TRACE("frame " + std::to_string(r.frame));
        // Frames 0 to 2 run with the menu closed, 3 to 6 with it open, and 7 is still paused
        // although the menu has closed. Frames 8 and 9 run normally.
        const bool menuFrame = r.frame >= 3 && r.frame < 3 + kOpenFrames;
        const bool paused = menuFrame || r.frame == 3 + kOpenFrames;
        EXPECT_EQ(r.paused, paused);
        EXPECT_EQ(r.delta, paused ? 0.0f : step);
        // Menu frames up to and including this one, held between 0 and 4: frame 2 gives 0, frame 5
        // gives 3 and frame 9 gives 4.
        const int menuFramesSoFar = std::min(std::max(r.frame - 2, 0), kOpenFrames);
        // Frame 7 has a zero delta, yet it counts as unpaused here and game time moves on by a
        // step. Code that sums deltas therefore falls one step behind code that reads game time.
        EXPECT_EQ(r.unpausedFrames, r.frame - menuFramesSoFar);
        // Game time counts only the frames with the menu closed.
        const int closedFramesSoFar = r.frame + 1 - menuFramesSoFar;
        EXPECT_EQ(r.gameTime, static_cast<float>(closedFramesSoFar) * step);
    }
    // The tween stands still on paused frames (it is not advanced on the
    // frame after the menu either) and then goes on from game time without
    // a jump.
    EXPECT_EQ(readings[2].tweenProgress, readings[7].tweenProgress);
    // Progress comes from game time and not from summed deltas. Game time is 3/64 s in frame 2 and
    // 5/64 s in frame 8, so the tween gains 2/64, or 0.03125, across the menu.
    EXPECT_FLOAT_EQ(readings[8].tweenProgress,
                    GameClock::ToMs(readings[8].gameTime - tween.StartTime()) / 1000.0f);
    EXPECT_GT(readings[8].tweenProgress, readings[2].tweenProgress);
}

TEST_F(GameManagerTest, WithoutAnInstanceEveryServiceIsNeutral) {
    // Run twice, before a manager has existed and after one was destroyed, so leftovers in static
    // state would show up in the second pass.
    auto expectNeutral = [] {
        EXPECT_EQ(GameManager::Instance(), nullptr);
        EXPECT_EQ(GameManager::GameTime(), engine::Time::time());
        EXPECT_EQ(GameClock::GameTime(), engine::Time::time());
        EXPECT_FALSE(GameManager::IsPausedFrame());
        EXPECT_EQ(GameManager::FrameDeltaTime(), engine::Time::deltaTime());
        EXPECT_EQ(GameManager::UnpausedFrameCount(), engine::Time::frameCount());
        EXPECT_TRUE(GameManager::IsMenuOpen()) << "the menu counts as open";
        EXPECT_EQ(GameManager::GetPlayTime(), 0.0f);
        // Without a manager there is nowhere to keep the value, so the write is dropped and the
        // read stays 0.
        GameManager::SetPlayTime(5.0f);
        EXPECT_EQ(GameManager::GetPlayTime(), 0.0f);
        EXPECT_EQ(GameManager::LayoutRoot(), nullptr);
        EXPECT_EQ(GameManager::HintMarker(), nullptr);
        EXPECT_EQ(GameManager::RootTransform(), nullptr);
        EXPECT_TRUE(GameManager::GetCursorVisible());
        engine::LogCapture log;
        // Starts true so that the check below proves the call wrote false into it.
        bool delayed = true;
        EXPECT_FALSE(GameManager::GetPauseFlags("Scene/anything", delayed));
        EXPECT_FALSE(delayed);
        EXPECT_EQ(GameManager::GetMixerGroup("Scene/anything"), nullptr);
        EXPECT_EQ(GameManager::AddAudioSource(), nullptr);
        EXPECT_EQ(log.Count(), 0) << "no instance is not a mixer error";
    };
    engine::Player::RunFrames(2);
    {
        SCOPED_TRACE("before any instance");
        expectNeutral();
    }

    // An instance that paused time and was then destroyed.
    GameManager* gm = MakeManager();
    gm->SetMenuOpen(true);
    engine::Player::RunFrames(3);
    // Shows that the menu really held game time back. After the destruction it must equal engine
    // time again, so no offset may outlive the manager.
    EXPECT_LT(GameManager::GameTime(), engine::Time::time());
    engine::Object::Destroy(gm->gameObject());
    // Destroy is deferred, so a frame has to run before the manager is gone.
    engine::Player::RunFrames(1);
    {
        SCOPED_TRACE("after the instance was destroyed");
        expectNeutral();
    }
}

TEST_F(GameManagerTest, ASecondGameManagerRemovesItself) {
    GameManager* first = MakeManager("First");
    first->SetPlayTime(12.0f);
    engine::GameObject* secondObject = engine::GameObject::Create("Second");
    // The component destroys itself, which would leave a plain pointer dangling. The Ref compares
    // equal to null once its object is gone.
    engine::Ref<GameManager> second(secondObject->AddComponent<GameManager>());
    engine::Player::RunFrames(1);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(GameManager::Instance(), first);
    // The second manager must leave the first one's state alone as well as its place.
    EXPECT_EQ(GameManager::GetPlayTime(), 12.0f);
    EXPECT_TRUE(engine::Ref<engine::GameObject>(secondObject).IsAlive())
        << "only the component goes";
}

TEST_F(GameManagerTest, TheFirstMatchingMixerEntryWins) {
    GameManager* gm = MakeManager();
    engine::AudioMixer* mixer = engine::AudioMixer::Create("mixer");
    engine::AudioMixerGroup* music = mixer->AddGroup("Music");
    engine::AudioMixerGroup* scene = mixer->AddGroup("Scene");
    // An entry matches when the sound key starts with its name, case included, and the order of
    // the list decides between several. "SceneFocus3/door" therefore takes the "Scene" group, and
    // "music/title" finds nothing.
    gm->SetMixerGroups({
        {"Music", music, false, false},
        {"Scene", scene, true, true},
        {"SceneFocus", nullptr, true, false},  // never reached: "Scene" matches first
        {"UI", nullptr, true, false},
    });
    struct Case {
        const char* key;
        // Kept apart from the group because the "UI" entry is found although its group is null,
        // and that must not be logged as an error.
        bool found;
        bool pausable;
        bool delayed;
        engine::AudioMixerGroup* group;
    };
    const Case cases[] = {
        {"Music/title", true, false, false, music},    {"SceneFocus3/door", true, true, true, scene},
        {"Scene", true, true, true, scene},            {"UI/click", true, true, false, nullptr},
        {"Ambience/wind", false, false, false, nullptr}, {"", false, false, false, nullptr},
        {"music/title", false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        engine::LogCapture log;
        // Starts as the opposite of the expected value, so a call that leaves it untouched fails,
        // also for keys without an entry.
        bool delayed = !c.delayed;
        EXPECT_EQ(GameManager::GetPauseFlags(c.key, delayed), c.pausable);
        EXPECT_EQ(delayed, c.delayed);
        EXPECT_EQ(GameManager::FindMixerEntry(c.key) != nullptr, c.found);
        EXPECT_EQ(GameManager::GetMixerGroup(c.key), c.group);
        if (c.found) {
            EXPECT_EQ(log.Count(), 0);
        } else {
            // The three lookups above log three errors between them.
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
            EXPECT_TRUE(log.Contains(std::string("sound key: ") + c.key, engine::LogLevel::Error));
        }
    }
}

TEST_F(GameManagerTest, AudioSourcesJoinItsObjectAndPauseLaterOnceUnlessCancelled) {
    GameManager* gm = MakeManager();
    engine::AudioSource* source = GameManager::AddAudioSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->gameObject(), gm->gameObject());
    EXPECT_NE(GameManager::AddAudioSource(), source);
    // Ten seconds of sound, looped, so the source cannot stop by running out and a stop has to
    // come from the pause.
    source->set_clip(engine::AudioClip::Create("long", 10000, 1, 1000));
    source->set_loop(true);

    // Asked twice, the pause comes once, 0.125 s (8 frames) after the first
    // request.
    source->Play();
    GameManager::PauseLater(source, 0.125f);
    engine::Player::RunFrames(4);
    // Made at frame 4, this request must not restart the wait: the pause still comes at 4 + 3 + 1
    // = 8 frames.
    GameManager::PauseLater(source, 0.125f);
    EXPECT_TRUE(GameManager::IsPauseLaterPending(source));
    engine::Player::RunFrames(3);
    EXPECT_TRUE(source->isPlaying());
    engine::Player::RunFrames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(GameManager::IsPauseLaterPending(source));
    source->UnPause();
    // Had the second request been kept, it would fall due at frame 12, well within these ten
    // frames.
    engine::Player::RunFrames(10);
    EXPECT_TRUE(source->isPlaying());

    // Cancelled in time, the source plays on; a new request waits afresh.
    GameManager::PauseLater(source, 0.125f);
    // One frame before the pause is due, the last moment at which a cancel can be tested.
    engine::Player::RunFrames(7);
    GameManager::CancelPauseLater(source);
    EXPECT_FALSE(GameManager::IsPauseLaterPending(source));
    engine::Player::RunFrames(10);
    EXPECT_TRUE(source->isPlaying());
    // Seven frames of the cancelled wait do not count: the new request takes its full eight.
    GameManager::PauseLater(source, 0.125f);
    engine::Player::RunFrames(7);
    EXPECT_TRUE(source->isPlaying());
    engine::Player::RunFrames(1);
    EXPECT_FALSE(source->isPlaying());
    GameManager::CancelPauseLater(source);  // nothing waits: no effect
    GameManager::CancelPauseLater(nullptr);
}

TEST_F(GameManagerTest, TheSettingsSaveOneSecondAfterTheLastChangeAlsoWithTheMenuOpen) {
    GameManager* gm = MakeManager();
    // Game time stands still from here on, so a save delay measured in it would never run out.
    gm->SetMenuOpen(true);
    engine::Player::RunFrames(1);
    GameSettings::SetProgress(3);
    engine::Player::RunFrames(63);  // 63/64 s later
    EXPECT_FALSE(SettingsSaved());
    // The 64th frame completes the full second.
    engine::Player::RunFrames(1);
    EXPECT_TRUE(SettingsSaved());
}

TEST_F(GameManagerTest, APendingSaveIsWrittenWhenTheGameGoesAway) {
    struct Case {
        const char* what;
        void (*leave)(GameManager*);
    };
    const Case cases[] = {
        {"sent to the background", [](GameManager*) { engine::Player::SendApplicationPause(true); }},
        {"manager destroyed",
         [](GameManager* gm) { engine::Object::DestroyImmediate(gm->gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file saved by the previous case would make the checks below pass or fail for the
        // wrong reason.
        std::filesystem::remove(folder_ / std::string(CloudSaveStatus::SettingsFileName));
        engine::Player::Reset();
        GameSettings::ResetForTesting();
        GameManager* gm = MakeManager();
        engine::Player::RunFrames(1);
        GameSettings::SetOption(false);
        // Too short for the one-second delay, so the change is still waiting when the game goes
        // away.
        engine::Player::RunFrames(2);
        ASSERT_FALSE(SettingsSaved());
        c.leave(gm);
        EXPECT_TRUE(SettingsSaved());
        // Writing early also clears the request, so the same change is not left waiting for a
        // second save.
        EXPECT_FALSE(GameSettings::IsSavePending());
    }
}

TEST_F(GameManagerTest, ReferencesFollowTheirObjects) {
    GameManager* gm = MakeManager();
    engine::GameObject* layout = engine::GameObject::Create("Layout");
    engine::GameObject* marker = engine::GameObject::Create("Marker");
    gm->SetLayoutRoot(layout->transform());
    gm->SetHintMarker(marker);
    EXPECT_EQ(GameManager::LayoutRoot(), layout->transform());
    EXPECT_EQ(GameManager::HintMarker(), marker);
    EXPECT_EQ(GameManager::RootTransform(), gm->transform());
    // The manager notices that the object is gone and answers null instead of handing out a stale
    // pointer.
    engine::Object::DestroyImmediate(marker);
    EXPECT_EQ(GameManager::HintMarker(), nullptr);
    // False is kept only while a manager exists; without one the cursor reads as visible.
    GameManager::SetCursorVisible(false);
    EXPECT_FALSE(GameManager::GetCursorVisible());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(GameManagerTest, InterfaceSoundsTakeTheFirstIdleSourceOfItsObject) {
    // The two sources are added before the manager because it collects what its object already
    // holds. The one added afterwards stays out of the pool for interface sounds.
    engine::GameObject* object = engine::GameObject::Create("GameManager");
    engine::AudioSource* first = object->AddComponent<engine::AudioSource>();
    engine::AudioSource* second = object->AddComponent<engine::AudioSource>();
    GameManager* gm = object->AddComponent<GameManager>();
    engine::AudioSource* later = GameManager::AddAudioSource();  // not collected
    engine::AudioMixer* mixer = engine::AudioMixer::Create("mixer");
    engine::AudioMixerGroup* alt = mixer->AddGroup("UIAlt");
    engine::AudioMixerGroup* ui = mixer->AddGroup("UI");
    // "UIAlt" has to stand before "UI": the first matching prefix wins, so in the other order its
    // keys would end up in the "UI" group.
    gm->SetMixerGroups({{"UIAlt", alt, false, false}, {"UI", ui, false, false}});
    auto* player = engine::GameObject::Create("Click")->AddComponent<RandomClipPlayer>();
    engine::AudioClip* clip = engine::AudioClip::Create("click", 10000, 1, 1000);
    player->SetClips({clip});

    // A null player is accepted and takes no source.
    gm->PlayUiSound(nullptr);
    EXPECT_FALSE(first->isPlaying());
    gm->PlayUiSound(player);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_EQ(first->clip(), clip);
    EXPECT_EQ(first->outputAudioMixerGroup(), ui);
    // The first source is still playing, as no frame runs in this test, so the sound moves on to
    // the second. The flag picks the alternative group.
    gm->PlayUiSoundOnGroup(player, true);
    EXPECT_TRUE(second->isPlaying());
    EXPECT_EQ(second->outputAudioMixerGroup(), alt);
    gm->PlayUiSound(player);  // every collected source is busy: nothing
    EXPECT_FALSE(later->isPlaying());

    EXPECT_EQ(gm->TapHintSound(), nullptr);
    // The sounds are null until set, and a null argument is kept as null for its own slot without
    // touching the others.
    gm->SetTapSounds(player, nullptr, player);
    EXPECT_EQ(gm->TapHintSound(), player);
    EXPECT_EQ(gm->TapSound(), nullptr);
    EXPECT_EQ(gm->IndicatorSound(), player);
}

}  // namespace
}  // namespace game
