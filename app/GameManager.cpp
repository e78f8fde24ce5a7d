#include "app/GameManager.h"

#include <string>
#include <utility>
#include <vector>

#include "app/Achievements.h"
#include "app/CloudSaveStatus.h"
#include "app/CreditsRoll.h"
#include "app/GameManagerInternal.h"
#include "app/GameSettings.h"
#include "app/Localizer.h"
#include "app/ShellServices.h"
#include "app/SlideShow.h"
#include "app/StoryEventListener.h"
#include "audio/RandomClipPlayer.h"
#include "content/DocumentElement.h"
#include "content/FrameTable.h"
#include "engine/Application.h"
#include "engine/Shader.h"
#include "scene/BoardGestureSource.h"
#include "scene/SceneController.h"
#include "presentation/ScreenLayout.h"
#include "presentation/ScreenOverlayEffect.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "foundation/Tween.h"

namespace game {
namespace {

// The pauses waiting to be applied, at most one per audio source: the
// source's instance id and the coroutine that will pause it.
struct PendingPause {
    int sourceId;
    engine::Coroutine routine;
};

std::vector<PendingPause>& PendingPauses() {
    static auto* pauses = new std::vector<PendingPause>();
    return *pauses;
}

std::vector<PendingPause>::iterator FindPendingPause(int sourceId) {
    std::vector<PendingPause>& pauses = PendingPauses();
    for (auto it = pauses.begin(); it != pauses.end(); ++it) {
        if (it->sourceId == sourceId) return it;
    }
    return pauses.end();
}

}  // namespace

engine::Ref<GameManager>& TheInstance() {
    static auto* instance = new engine::Ref<GameManager>();
    return *instance;
}

namespace {

// The views' way up to the instance's references.
class GameManagerViewServices final : public IViewServices {
public:
    engine::Material* ViewMaterialA() const override { return GameManager::ViewMaterialA(); }
    engine::Material* ViewMaterialB() const override { return GameManager::ViewMaterialB(); }
    engine::Shader* ViewCameraSetting() const override { return GameManager::ViewCameraSetting(); }
    engine::Sprite* DefaultSprite() const override { return GameManager::DefaultSprite(); }
    ScreenOverlayEffect* OverlayEffect() const override { return GameManager::OverlayEffect(); }
};

// The scene's way up to the menu's chapter row.
class GameManagerChapterRowHost final : public IChapterRowHost {
public:
    void RefreshChapterRow(ContentElement* chapterVariant) override { GameManager::RefreshChapterRow(chapterVariant); }
};

GameManagerChapterRowHost& ChapterRowHostOfInstance() {
    static GameManagerChapterRowHost host;
    return host;
}

GameManagerViewServices& ViewServicesOfInstance() {
    static GameManagerViewServices services;
    return services;
}

}  // namespace

GameManager::GameManager()
    : m_viewMaterialA(engine::Object::New<engine::Material>(engine::Shader::Find("Unlit/Color"))),
      m_viewMaterialB(engine::Object::New<engine::Material>(engine::Shader::Find("UI/Tint and Mask"))),
      m_viewCameraSetting(engine::Shader::Find("Hidden/Blur")),
      m_storyListener(std::make_unique<StoryEventListener>()) {}
GameManager::~GameManager() = default;

GameManager* GameManager::Instance() { return TheInstance().Get(); }

void GameManager::Awake() {
    // 1. One game manager per scene: a second one removes itself and leaves
    // the first untouched.
    if (GameManager* existing = Instance(); existing != nullptr && existing != this) {
        engine::Object::Destroy(this);
        return;
    }
    // 2. The instance, and the audio sources of this object for the
    // interface sounds.
    TheInstance() = engine::Ref<GameManager>(this);
    std::vector<engine::AudioSource*> sources;
    GetComponents<engine::AudioSource>(sources);
    m_uiSources.assign(sources.begin(), sources.end());
    // Tweens, the scene and the views read game time and the shell's other
    // services from here on, and the settings save on this object's clock.
    InstallShellServices();
    GameSettings::AttachHost(this);
    s_inGame = false;
    s_quitAllowed = true;

    // 3. The shader property ids are the view services' own.
    // 4. Achievements and the cloud save status.
    Achievements::Initialize();
    CloudSaveStatus::Init();
    // 5. The localizer's load reads the language, and so the settings file,
    // before anything else touches the settings.
    if (Localizer* localizer = Localizer::Instance()) {
        localizer->Load();
    } else {
        GameSettings::GetLanguage();
    }
    // 6. The interface level, both volumes and the title music.
    if (engine::AudioMixer* mixer = m_mixerGroup ? m_mixerGroup->audioMixer() : nullptr) {
        mixer->SetFloat(InterfaceVolumeParameter, 0.0f);
    }
    ApplyVolumes();
    // 7. The title slideshow.
    if (m_slideShowGraphic) m_slideShow = m_slideShowGraphic->GetComponent<SlideShowTrigger>();
    // 8. The shared sprites.
    PublishSharedSprites();
    ViewServices::Install(&ViewServicesOfInstance());
    ChapterRowHost::Install(&ChapterRowHostOfInstance());
    // 9. The cursor's visibility follows the setting with the engine's
    // cursor.
    engine::Debug::Log("Game manager: awake");
    // 10. The objects hidden at start.
    if (m_hiddenAtStartA) m_hiddenAtStartA->SetActive(false);
    if (m_hiddenAtStartB) m_hiddenAtStartB->SetActive(false);
    // 11. The gesture source on the play area. Without a play area there is
    // no game to boot: the manager serves only the services (time, pauses,
    // the menu flag, mixer groups), as the lower layers' own tests use it,
    // and runs no title.
    m_boots = m_sceneRoot != nullptr;
    if (m_sceneRoot) {
        m_gestureSource = m_sceneRoot->AddComponent<BoardGestureSource>();
        m_gestureSource->Init(GestureHoldMs, &m_gestureFilter, GestureDragDistance);
    }
    // 12. The menu the title opens closes at the end of the first frame.
    if (m_boots) StartCoroutine(CloseMenuNextFrame());
}

void GameManager::SetSharedSprites(const std::array<engine::Sprite*, SharedSpriteCount>& sprites) {
    for (int i = 0; i < SharedSpriteCount; ++i) m_sharedSprites[i] = sprites[i];
    if (Instance() == this) PublishSharedSprites();
}

void GameManager::PublishSharedSprites() const {
    for (int i = 0; i < SharedSpriteCount; ++i) s_sharedSprites[i] = SpriteHandle(m_sharedSprites[i].Get());
}

void GameManager::Update() {
    // 1. The title state machine.
    if (m_boots) RunTitle();

    // 2. Pause accounting, after the title state machine (which may open the
    // menu in this frame).
    if (m_menuOpen) AccountPausedFrame();

    // 3. The cursor's visibility: with the engine's cursor.

    // 4. Self-timed tweens stand still on paused frames.
    if (!IsPausedFrame()) Tween::UpdateAll();

    // The settings' delayed save counts down on every frame, paused or not.
    GameSettings::UpdatePendingSave();
}

void GameManager::OnDestroy() {
    // A second manager that removed itself leaves the first one's hooks.
    // Game time falls back to engine time on its own once the instance is
    // gone, so the clock source stays.
    if (TheInstance().Get() != this) return;
    if (ViewServices::Installed() == &ViewServicesOfInstance()) ViewServices::Install(nullptr);
    if (ChapterRowHost::Installed() == &ChapterRowHostOfInstance()) ChapterRowHost::Install(nullptr);
    // The pause routines end with this object.
    PendingPauses().clear();
    GameSettings::FlushPendingSave();
    GameSettings::AttachHost(nullptr);
}

void GameManager::OnApplicationPause(bool paused) {
    // A game sent to the background may be ended without another message:
    // a change still waiting for its delayed save is written now. Back in
    // front, the social network hears of the activation.
    if (paused) {
        GameSettings::FlushPendingSave();
    } else {
        ReportActivation(m_resumeActivation);
    }
}

void GameManager::OnApplicationQuit() {
    engine::Debug::Log("Game manager: quit requested");
    // Settings changed just before quitting (from the menu, for example)
    // are not lost to the save delay; a cancelled quit has only saved early.
    GameSettings::FlushPendingSave();
    if (!s_inGame) s_quitAllowed = true;
    if (s_quitAllowed) {
        CloudSaveStatus::OnQuit();
        return;
    }
    if (!m_menuOpen) ToggleMenu();
    if (CreditsRoll* credits = m_menuCredits.Get(); credits != nullptr && credits->isActiveAndEnabled()) {
        credits->Close();
    }
    engine::Application::CancelQuit();
    ConfirmQuit();
}

double GameManager::SettingsClock() const { return engine::Time::timeAsDouble(); }

void GameManager::SetMixerParameter(std::string_view name, float decibels) {
    engine::AudioMixer* mixer = m_mixerGroup ? m_mixerGroup->audioMixer() : nullptr;
    if (mixer == nullptr) return;
    if (!mixer->SetFloat(name, decibels)) {
        engine::Debug::LogError("Game manager: the mixer has no parameter " + std::string(name));
    }
}

void GameManager::ApplyVolumes() {
    for (int i = 0; i < 2; ++i) {
        SetMixerParameter(GameSettings::VolumeParameterNames[static_cast<std::size_t>(i)],
                          GameSettings::LinearToDb(GameSettings::GetVolume(i)));
    }
    if (m_titleMusic) m_titleMusic->Play();
}

void GameManager::SetMixer(engine::AudioMixerGroup* group, engine::AudioMixerSnapshot* menuOpen,
                           engine::AudioMixerSnapshot* menuClosed) {
    m_mixerGroup = group;
    m_menuOpenSnapshot = menuOpen;
    m_menuClosedSnapshot = menuClosed;
}

void GameManager::AccountPausedFrame() {
    m_lastPausedFrame = engine::Time::frameCount();
    m_pausedTime += engine::Time::deltaTime();
    ++m_pausedFrames;
}

// --- time and pause

float GameManager::GameTime() {
    const GameManager* gm = Instance();
    return gm != nullptr ? engine::Time::time() - gm->m_pausedTime : engine::Time::time();
}

bool GameManager::IsPausedFrame() {
    const GameManager* gm = Instance();
    return gm != nullptr && engine::Time::frameCount() <= gm->m_lastPausedFrame + 1;
}

float GameManager::FrameDeltaTime() { return IsPausedFrame() ? 0.0f : engine::Time::deltaTime(); }

int GameManager::UnpausedFrameCount() {
    const GameManager* gm = Instance();
    return gm != nullptr ? engine::Time::frameCount() - gm->m_pausedFrames : engine::Time::frameCount();
}

bool GameManager::IsMenuOpen() {
    const GameManager* gm = Instance();
    return gm == nullptr || gm->m_menuOpen;
}

float GameManager::GetPlayTime() {
    const GameManager* gm = Instance();
    return gm != nullptr ? gm->m_playTime : 0.0f;
}

void GameManager::SetPlayTime(float seconds) {
    if (GameManager* gm = Instance()) gm->m_playTime = seconds;
}

void GameManager::SetMenuOpen(bool open) {
    m_menuOpen = open;
    if (SceneController* controller = Controller()) controller->SetPaused(open);
    if (engine::AudioMixerSnapshot* snapshot = open ? m_menuOpenSnapshot.Get() : m_menuClosedSnapshot.Get()) {
        snapshot->TransitionTo(m_snapshotTransitionTime);
    }
}

// --- mixer groups

const MixerGroupEntry* GameManager::FindMixerEntry(std::string_view key) {
    const GameManager* gm = Instance();
    if (gm == nullptr) return nullptr;
    // Linear in table order, first match wins. Keys and prefixes are the
    // game's own ASCII names, for which an ordinal test is the culture's.
    for (const MixerGroupEntry& entry : gm->m_mixerGroups) {
        if (key.starts_with(entry.m_prefix)) return &entry;
    }
    engine::Debug::LogError("No mixer group for sound key: " + std::string(key));
    return nullptr;
}

bool GameManager::GetPauseFlags(std::string_view key, bool& delayed) {
    const MixerGroupEntry* entry = FindMixerEntry(key);
    delayed = entry != nullptr && entry->m_delayedPause;
    return entry != nullptr && entry->m_pausable;
}

engine::AudioMixerGroup* GameManager::GetMixerGroup(std::string_view key) {
    const MixerGroupEntry* entry = FindMixerEntry(key);
    return entry != nullptr ? entry->m_group.Get() : nullptr;
}

// --- user-interface sounds

void GameManager::PlayUiSound(RandomClipPlayer* player) { PlayUiSoundOnGroup(player, false); }

void GameManager::PlayUiSoundOnGroup(RandomClipPlayer* player, bool alternate) {
    if (player == nullptr || !player->IsAlive()) return;
    for (const engine::Ref<engine::AudioSource>& ref : m_uiSources) {
        engine::AudioSource* source = ref.Get();
        if (source == nullptr || source->isPlaying()) continue;
        player->PlayNext(source, GetMixerGroup(alternate ? AlternateUiSoundKey : UiSoundKey));
        return;
    }
}

RandomClipPlayer* GameManager::TapHintSound() const { return m_tapHintSound.Get(); }
RandomClipPlayer* GameManager::TapSound() const { return m_tapSound.Get(); }
RandomClipPlayer* GameManager::IndicatorSound() const { return m_indicatorSound.Get(); }

void GameManager::SetTapSounds(RandomClipPlayer* tapHint, RandomClipPlayer* tap,
                               RandomClipPlayer* indicator) {
    m_tapHintSound = tapHint;
    m_tapSound = tap;
    m_indicatorSound = indicator;
}

// --- audio sources

engine::AudioSource* GameManager::AddAudioSource() {
    GameManager* gm = Instance();
    if (gm == nullptr || gm->gameObject() == nullptr) return nullptr;
    return gm->gameObject()->AddComponent<engine::AudioSource>();
}

void GameManager::PauseLater(engine::AudioSource* source, float seconds) {
    GameManager* gm = Instance();
    if (gm == nullptr || source == nullptr) return;
    const int id = source->GetInstanceID();
    std::vector<PendingPause>& pauses = PendingPauses();
    if (FindPendingPause(id) != pauses.end()) return;
    // Recorded before the routine starts: a wait of 0 or less ends it, and
    // removes the record, inside StartCoroutine.
    pauses.push_back({id, engine::Coroutine()});
    engine::Coroutine routine = gm->StartCoroutine(gm->PauseLaterRoutine(engine::Ref<engine::AudioSource>(source), seconds));
    auto it = FindPendingPause(id);
    if (it == pauses.end()) return;
    if (!routine) {
        pauses.erase(it);  // the manager's object is inactive: logged by StartCoroutine
    } else {
        it->routine = routine;
    }
}

void GameManager::CancelPauseLater(engine::AudioSource* source) {
    if (source == nullptr) return;
    auto it = FindPendingPause(source->GetInstanceID());
    if (it == PendingPauses().end()) return;
    engine::Coroutine routine = it->routine;
    PendingPauses().erase(it);
    if (GameManager* gm = Instance()) gm->StopCoroutine(routine);
}

bool GameManager::IsPauseLaterPending(const engine::AudioSource* source) {
    return source != nullptr && FindPendingPause(source->GetInstanceID()) != PendingPauses().end();
}

engine::IEnumerator GameManager::PauseLaterRoutine(engine::Ref<engine::AudioSource> source, float seconds) {
    const int id = source ? source->GetInstanceID() : 0;
    co_yield engine::WaitForSeconds(seconds);
    if (source) source->Pause();
    auto it = FindPendingPause(id);
    if (it != PendingPauses().end()) PendingPauses().erase(it);
}

// --- sprite frames

SpriteFrame::Ptr GameManager::FindFrame(std::string_view key) {
    const GameManager* gm = Instance();
    if (gm == nullptr || gm->m_frameTable == nullptr) return nullptr;
    return gm->m_frameTable->Get(key);
}

void GameManager::SetFrameTable(std::unique_ptr<FrameTable> table) { m_frameTable = std::move(table); }

// --- scene-wide references

engine::Transform* GameManager::LayoutRoot() {
    const GameManager* gm = Instance();
    return gm != nullptr ? gm->m_layoutRoot.Get() : nullptr;
}

engine::Transform* GameManager::LayoutExtra() {
    const GameManager* gm = Instance();
    return gm != nullptr ? gm->m_layoutExtra.Get() : nullptr;
}

game::ScreenLayout* GameManager::ScreenLayout() {
    const GameManager* gm = Instance();
    return gm != nullptr ? gm->m_screenLayout.Get() : nullptr;
}

void GameManager::SetScreenLayout(game::ScreenLayout* layout) { m_screenLayout = layout; }

engine::GameObject* GameManager::HintMarker() {
    const GameManager* gm = Instance();
    return gm != nullptr ? gm->m_hintMarker.Get() : nullptr;
}

engine::Material* GameManager::ViewMaterialA() {
    const GameManager* gm = Instance();
    return gm != nullptr ? gm->m_viewMaterialA.Get() : nullptr;
}

engine::Material* GameManager::ViewMaterialB() {
    const GameManager* gm = Instance();
    return gm != nullptr ? gm->m_viewMaterialB.Get() : nullptr;
}

engine::Shader* GameManager::ViewCameraSetting() {
    const GameManager* gm = Instance();
    return gm != nullptr ? gm->m_viewCameraSetting.Get() : nullptr;
}

engine::Sprite* GameManager::DefaultSprite() {
    const GameManager* gm = Instance();
    return gm != nullptr ? gm->m_defaultSprite.Get() : nullptr;
}

ScreenOverlayEffect* GameManager::OverlayEffect() {
    const GameManager* gm = Instance();
    return gm != nullptr ? gm->m_overlayEffect.Get() : nullptr;
}

void GameManager::SetViewMaterials(engine::Material* a, engine::Material* b) {
    m_viewMaterialA = a;
    m_viewMaterialB = b;
}

void GameManager::SetOverlayEffect(ScreenOverlayEffect* effect) { m_overlayEffect = effect; }

void GameManager::LoadSharedSprites() {
    std::array<engine::Sprite*, SharedSpriteCount> sprites{};
    auto spriteOf = [this](std::string_view name) -> engine::Sprite* {
        SpriteFrame::Ptr frame =
            m_frameTable != nullptr && m_frameTable->Contains(name) ? m_frameTable->Get(name) : nullptr;
        engine::Texture2D* texture = frame != nullptr ? frame->GetLoadedTexture() : nullptr;
        if (texture == nullptr) {
            engine::Debug::LogError("GameManager: no frame \"" + std::string(name) + "\" for a shared sprite");
            return nullptr;
        }
        const engine::Rect rect(static_cast<float>(frame->GetX()), static_cast<float>(frame->GetY()),
                                static_cast<float>(frame->GetWidth()), static_cast<float>(frame->GetHeight()));
        return engine::Sprite::Create(texture, rect, engine::Vector2(0.5f, 0.5f), 100.0f);
    };
    for (int i = 0; i < SharedSpriteCount; ++i) {
        if (!SharedSpriteFrames[i].empty()) sprites[i] = spriteOf(SharedSpriteFrames[i]);
    }
    m_defaultSprite = spriteOf(DefaultSpriteFrame);
    SetSharedSprites(sprites);
}

engine::Transform* GameManager::RootTransform() {
    const GameManager* gm = Instance();
    return gm != nullptr ? gm->transform() : nullptr;
}

bool GameManager::GetCursorVisible() {
    const GameManager* gm = Instance();
    return gm == nullptr || gm->m_cursorVisible;
}

void GameManager::SetCursorVisible(bool visible) {
    if (GameManager* gm = Instance()) gm->m_cursorVisible = visible;
}

void GameManager::NotifyNoOp(int kind) { (void)kind; }

}  // namespace game
