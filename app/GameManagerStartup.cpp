// The game manager's start-up: the title state machine, the start-up
// sequence under it, the entry into play and the quit request.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/Achievements.h"
#include "app/AssetManifest.h"
#include "app/CloudSaveStatus.h"
#include "app/GameManager.h"
#include "app/GameManagerInternal.h"
#include "app/GameMenu.h"
#include "app/GameSettings.h"
#include "app/Localizer.h"
#include "app/SlideShow.h"
#include "app/StoryEventListener.h"
#include "content/ContentLoadJob.h"
#include "content/DocumentElement.h"
#include "content/FrameTable.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/XmlReader.h"
#include "platform/SocialSdk.h"
#include "scene/BoardGestureSource.h"
#include "scene/SceneController.h"

namespace game {
namespace {

// A resource that is a text asset once its request is done; null otherwise.
engine::TextAsset* TextOf(const std::shared_ptr<engine::ResourceRequest>& request) {
    return request != nullptr ? request->assetAs<engine::TextAsset>() : nullptr;
}

// The names of a manifest; none (logged) when it cannot be read.
std::vector<std::string> NamesOf(const engine::TextAsset& manifest) {
    const std::string sourceName = engine::Resources::FileOf(&manifest).string();
    try {
        // A manifest that fails partway gives no names at all, not those read so far, so the
        // callers' loops simply have nothing to do. Exceptions other than XmlException pass
        // through to the caller.
        return AssetManifest::Read(manifest.text(), sourceName).names;
    } catch (const engine::XmlException& error) {
        engine::Debug::LogError(error.SourceName() + ":" + std::to_string(error.LineNumber()) + ": " +
                                error.Message());
    }
    return {};
}

}  // namespace

void GameManager::Start() { ReportActivation(m_startActivation); }

// The caller owns the callback slot. It is filled on the first call that finds the SDK
// uninitialised and reused by later calls with the same slot; when the SDK is already up, it is
// not touched.
void GameManager::ReportActivation(std::function<void()>& callback) {
    platform::ISocialSdk& sdk = platform::SocialSdk::Get();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    // Made once per message and handed to every initialisation it asks for.
    if (!callback) callback = [] { platform::SocialSdk::Get().ActivateApp(); };
    sdk.Init(callback, [](bool) {});
}

SceneController* GameManager::Controller() const { return m_sceneController.Get(); }
SceneController* GameManager::GetSceneController() const { return m_sceneController.Get(); }
SlideShowTrigger* GameManager::GetSlideShow() const { return m_slideShow.Get(); }

void GameManager::SetHiddenAtStart(engine::GameObject* a, engine::GameObject* b) {
    m_hiddenAtStartA = a;
    m_hiddenAtStartB = b;
}

void GameManager::RunTitle() {
    const float now = engine::Time::time();
    SlideShowTrigger* show = m_slideShow.Get();
    // The states are separate ifs, not a chain of else, so one call can pass through several.
    // After a restart with m_ready set and no slide show, a single call goes from TitleStart to
    // the first step of the fade.
    if (m_titleState == TitleStart) {
        // The menu flag stands for open during the whole title, which holds the scene back until
        // EnterPlay clears it. SetMenuOpen is used instead of ShowMenu so that no menu appears and
        // no sound plays.
        SetMenuOpen(true);
        if (m_menuClosedSnapshot) m_menuClosedSnapshot->TransitionTo(m_snapshotTransitionTime);
        m_stateTime = now;
        SetMenuButtonVisible(false);
        if (m_fadeImage) {
            m_fadeImage->set_color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
            m_fadeImage->gameObject()->SetActive(true);
        }
        if (show != nullptr) {
            show->PlayFirstList(TitleSlideFade, TitleSlideHold);
            show->gameObject()->SetActive(true);
        }
        m_titleState = TitleStartup;
    }
    if (m_titleState == TitleStartup) {
        // Skipped when a restart comes back here with everything loaded. The state moves on in the
        // same pass, so later calls cannot start a second sequence while the first is running.
        if (!m_ready) StartCoroutine(StartupSequence());
        m_titleState = TitleWaitReady;
    }
    if (m_titleState == TitleWaitReady) {
        if (!m_ready) return;
        if (show != nullptr) show->ReleaseHold();
        m_titleState = TitleWaitShow;
    }
    if (m_titleState == TitleWaitShow) {
        if (show != nullptr && !show->IsIdle()) return;
        // The fade is timed from here, not from TitleStart. Switching the show's object off just
        // below also sends the next block to its timed branch.
        m_stateTime = now;
        m_titleState = TitleFadeOut;
        if (show != nullptr) show->gameObject()->SetActive(false);
    }
    if (m_titleState == TitleFadeOut) {
        s_inGame = true;
        bool enter = false;
        if (show != nullptr && show->isActiveAndEnabled()) {
            if (m_fadeImage && m_slideShowGraphic) {
                m_fadeImage->set_color(engine::Color(1.0f, 1.0f, 1.0f, m_slideShowGraphic->color().a));
            }
            enter = show->IsIdle();
        } else {
            // Alpha and volume fall together: at t = 0.25 both are 0.75. Plain 1 - t reaches zero
            // at the end only because TitleFadeSeconds is 1; another length would need t divided
            // by it.
            const float t = now - m_stateTime;
            if (t < TitleFadeSeconds) {
                if (m_fadeImage) m_fadeImage->set_color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f - t));
                if (m_titleMusic) m_titleMusic->set_volume(1.0f - t);
            } else {
                if (m_titleMusic) m_titleMusic->Stop();
                enter = true;
            }
        }
        if (!enter) return;
        if (show != nullptr) show->gameObject()->SetActive(false);
        if (m_fadeImage) m_fadeImage->gameObject()->SetActive(false);
        // EnterPlay sets TitlePlay, so the block below already runs in this same call.
        EnterPlay();
    }
    if (m_titleState == TitlePlay) {
        // Play time grows only while the menu is closed, and Escape is read only then, so here the
        // key opens the menu but does not close it.
        if (!m_menuOpen) {
            m_playTime += engine::Time::unscaledDeltaTime();
            if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) ToggleMenu();
        }
        // Comes after the key check so that the button shows the new state in the same pass.
        UpdateMenuButton();
    }
}

void GameManager::EnterPlay() {
    s_inGame = true;
    s_quitAllowed = false;
    // Clears the flag without ShowMenu, so entering play makes no menu sound and starts no resume
    // wait.
    SetMenuOpen(false);
    SetMenuButtonVisible(true);
    m_titleState = TitlePlay;
}

engine::IEnumerator GameManager::CloseMenuNextFrame() {
    // Yields before closing, so the caller's own work in this frame finishes with the menu still
    // open.
    co_yield engine::WaitForEndOfFrame();
    ShowMenu(false);
}

engine::IEnumerator GameManager::LoadSpriteSheets() {
    std::shared_ptr<engine::ResourceRequest> request =
        engine::Resources::LoadAsync<engine::TextAsset>(SpriteSheetManifestPath);
    co_yield request;
    engine::TextAsset* manifest = TextOf(request);
    // With no manifest no frame table is made here, and StartupSequence then skips the shared
    // sprites unless a table already exists.
    if (manifest == nullptr) co_return;
    // Set before the names are read, so an empty or unreadable manifest still leaves a table, just
    // one without frames from these sheets.
    SetFrameTable(std::make_unique<FrameTable>());
    for (const std::string& name : NamesOf(*manifest)) {
        const std::string path = std::string(SpriteSheetFolder) + name;
        std::shared_ptr<engine::ResourceRequest> sheet = engine::Resources::LoadAsync<engine::TextAsset>(path);
        co_yield sheet;
        engine::TextAsset* index = TextOf(sheet);
        if (index == nullptr) {
            engine::Debug::LogError("Start-up: the sprite sheet \"" + name + "\" has no index at " + path);
            continue;
        }
        // A sheet that cannot be parsed is logged and the loop goes on to the next. Its index is
        // unloaded either way; Parse was given a copy of the text.
        try {
            m_frameTable->Parse(std::string(index->text()), path);
        } catch (const std::exception& error) {
            engine::Debug::LogError("Start-up: the sprite sheet index " + path + " cannot be read: " + error.what());
        }
        engine::Resources::UnloadAsset(index);
    }
    engine::Resources::UnloadAsset(manifest);
}

engine::IEnumerator GameManager::SoundRulesLoadRoutine() {
    std::shared_ptr<engine::ResourceRequest> request =
        engine::Resources::LoadAsync<engine::TextAsset>(SoundRuleManifestPath);
    co_yield request;
    std::vector<engine::TextAsset*> texts;
    if (engine::TextAsset* manifest = TextOf(request)) {
        for (const std::string& name : NamesOf(*manifest)) {
            const std::string path = std::string(SoundRuleFolder) + name;
            std::shared_ptr<engine::ResourceRequest> text = engine::Resources::LoadAsync<engine::TextAsset>(path);
            co_yield text;
            // A missing text is left out, named, rather than handed on as a
            // gap the rule table cannot read: the title must not hang on it.
            if (engine::TextAsset* asset = TextOf(text)) {
                texts.push_back(asset);
            } else {
                engine::Debug::LogError("Start-up: the sound rules \"" + name + "\" are missing at " + path +
                                        "; they are left out");
            }
        }
        engine::Resources::UnloadAsset(manifest);
    }
    // The rules belong to the content root, so without one the loaded texts have nowhere to go.
    if (m_contentRoot == nullptr) co_return;
    try {
        // A missing manifest skips LoadSoundRules, but FinishSoundRules still runs. If loading
        // throws, finishing is skipped, the error is logged and the routine carries on, so the
        // start-up is not stopped by it.
        if (!texts.empty() || request->asset() != nullptr) m_contentRoot->LoadSoundRules(texts);
        m_contentRoot->FinishSoundRules();
    } catch (const engine::XmlException& error) {
        engine::Debug::LogError(error.SourceName() + ":" + std::to_string(error.LineNumber()) + ": " +
                                error.Message());
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string("Start-up: the sound rules cannot be read: ") + error.what());
    }
    // During start-up the controller is created only after this routine, so StartupSequence
    // applies the sounds itself. This call serves a load begun through StartSoundRulesLoad once a
    // scene exists.
    if (SceneController* controller = Controller()) controller->ApplyLevelSounds();
}

void GameManager::StartSoundRulesLoad() { StartCoroutine(SoundRulesLoadRoutine()); }

engine::IEnumerator GameManager::StartupSequence() {
    // Real time, as the durations in the log and the download limit below are meant in real
    // seconds.
    const float t0 = engine::Time::realtimeSinceStartup();
    // 1. Sprite sheets; the hotspot indicators and the default sprite come
    // from them.
    co_yield LoadSpriteSheets();
    if (m_frameTable != nullptr) LoadSharedSprites();
    // 2. Content.
    if (m_contentText) {
        const std::string sourceName = engine::Resources::FileOf(m_contentText.Get()).string();
        // The job is a component on the manager's own object for the length of the load. Its
        // result and failure text are taken before it is destroyed in step 6.
        auto* job = gameObject()->AddComponent<ContentLoadJob>();
        co_yield engine::WaitForEndOfFrame();
        co_yield job->LoadRoutine(std::string(m_contentText->text()), sourceName);
        co_yield engine::WaitForEndOfFrame();
        m_contentRoot = job->GetResult();
        if (m_contentRoot == nullptr) {
            engine::Debug::Log("Start-up: no content at " + std::to_string(engine::Time::realtimeSinceStartup()) +
                               " s");
            // The reason names the document and the line of the fault.
            const std::string why = job->GetFailure();
            engine::Debug::LogError("Start-up: the main content document could not be read: " +
                                    (why.empty() ? sourceName : why));
        } else {
            // 3. Sound rules.
            co_yield SoundRulesLoadRoutine();
            // 4. The title holds its last picture.
            while (m_slideShow && !m_slideShow->IsFinished()) co_yield engine::WaitForEndOfFrame();
            // 5. The scene.
            if (m_sceneRoot && m_gestureSource) {
                // On an object of its own under the play area: the board's
                // placement then leaves the gesture source's area alone.
                engine::GameObject* board =
                    engine::GameObject::CreateWithRect("SceneController", m_sceneRoot->transform());
                SceneController* controller = board->AddComponent<SceneController>();
                // Stored before the level loads, so code that asks Controller() during loading
                // already finds it.
                m_sceneController = controller;
                const engine::Vector2 view = DocumentElement::ViewSizeVector;
                controller->Init(view.x, view.y);
                m_gestureSource->Prepare();
                controller->SetHost(m_gestureSource.Get());
                controller->LoadLevel(m_contentRoot.get());
                // Added before StartPlay so that choices made while play starts reach the
                // listener. The title state is not yet TitlePlay then, so such a choice cannot
                // start the ending.
                controller->GetVariantSelector().AddListener(m_storyListener.get());
                controller->ApplyLevelSounds();
                const float t2 = engine::Time::realtimeSinceStartup();
                // Runs before StartPlay because that may resume from an autosave, which has to be
                // on the device first. A wait begun at 4.2 s gives up at about 14.2 s and goes on
                // with the files that are there.
                while (!CloudSaveStatus::AllSavesDownloaded() &&
                       engine::Time::realtimeSinceStartup() - t2 < CloudWaitSeconds) {
                    co_yield engine::WaitForEndOfFrame();
                }
                m_resumedFromAutosave = controller->StartPlay(true);
                // Play has been started but the title still covers it; the scene stays paused
                // until the menu flag is cleared in EnterPlay.
                controller->SetPaused(true);
                // The gesture source gets the board only after the level is loaded and play has
                // started, so no gesture reaches a half-built scene through it.
                m_gestureSource->SetBoard(controller);
                RefreshMenu();
            }
        }
        // 6. The document's text is no longer needed.
        engine::Object::Destroy(job);
        // Done whether the content loaded or not. With the pointer cleared, another run of this
        // sequence would skip the content steps.
        engine::Resources::UnloadAsset(m_contentText.Get());
        m_contentText = nullptr;
    }
    // 7.
    engine::Debug::Log("Start-up: ready after " + std::to_string(engine::Time::realtimeSinceStartup() - t0) +
                       " s");
    // Set last and on the failure paths too, since RunTitle waits for it: a content error is
    // logged, and the title still moves on instead of waiting forever.
    m_ready = true;
}

void GameManager::Quit(int ignored) {
    (void)ignored;
    engine::Debug::Log("Game manager: quitting");
    // Raised before the quit call, so a check made during that call sees it. EnterPlay lowers it
    // again.
    s_quitAllowed = true;
    engine::Application::Quit();
}

void GameManager::ResetAndQuit() {
    // The settings are reset before the flush, and both come before the quit call so that they are
    // done while the application is still running.
    GameSettings::ResetToDefaults();
    Achievements::Flush();
    s_quitAllowed = true;
    engine::Application::Quit();
}

void GameManager::ConfirmQuit() {
    // Without a game menu there is nothing to ask with, and the request is dropped rather than
    // quitting unasked.
    if (!m_gameMenu) return;
    m_gameMenu->ShowDialog(Localizer::Localize("quit"), [](int value) {
        if (GameManager* gm = Instance()) gm->Quit(value);
    }, 0);
}

}  // namespace game
