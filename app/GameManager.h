// The single scene-wide component that boots the game and serves the whole
// of it: game time and the paused-frame rule every animated part follows,
// the menu-open flag that pauses the scene, mixer-group lookup for sound
// keys, and scene-wide references. Almost every service is class-wide and
// works on GameManager::Instance, returning a neutral value when there is no
// instance (or it was destroyed): engine time, engine frame count, false,
// null; the menu then counts as open.
//
// It also boots the game: the start-up sequence (sprite sheets, the main
// content document on the worker thread, the sound rules, then the play
// scene) runs under the title, whose state machine shows the title pictures
// until the game is ready and fades into play. The menu's actions (restart,
// chapter jumps, named saves and loads, the credits) and the story events
// (chapters reached, the ending) live here too.
//
// Still to come in this class: the menu panel's slide, the menu button and
// its fader, the screen overlay effect and the references handed out
// unchanged (materials, shader), once their types exist.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameSettings.h"
#include "app/GestureKindFilter.h"
#include "app/ScaleFader.h"
#include "app/SlidePanel.h"
#include "content/SpriteFrame.h"
#include "drawing/SpriteHandle.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Graphic.h"
#include "engine/Sprite.h"
#include "engine/TextAsset.h"
#include "engine/Transform.h"
#include "scene/ChapterRowHost.h"
#include "presentation/ViewServices.h"

namespace game {

class BoardGestureSource;
class ContentElement;
class CreditsRoll;
class DocumentElement;
class FrameTable;
class GameMenu;
class ListElement;
class RandomClipPlayer;
class SceneController;
class ScreenLayout;
class SlideShowTrigger;
class StoryEventListener;
class VariantSelector;
class WrapperElement;
class ScreenOverlayEffect;

// One entry of the mixer-group table, in table order: a sound whose key
// begins with the prefix is routed to the entry's group.
struct MixerGroupEntry {
    std::string m_prefix;
    engine::Ref<engine::AudioMixerGroup> m_group;
    bool m_pausable = false;      // voices routed here pause with the game
    bool m_delayedPause = false;  // that pause is applied 0.11 s later
};

class GameManager : public engine::MonoBehaviour, public SettingsHost {
public:
    GameManager();
    ~GameManager() override;

    // The instance, or null before the first Awake and once it is destroyed.
    static GameManager* Instance();

    // --- time and pause (class-wide, safe without an instance)

    // Engine time less the time spent with the menu open, in seconds.
    static float GameTime();
    // True in every frame with the menu open and in the one frame after the
    // last of them.
    static bool IsPausedFrame();
    // 0 on a paused frame, else the engine's frame delta.
    static float FrameDeltaTime();
    // The engine frame count less the number of frames with the menu open.
    static int UnpausedFrameCount();
    // True without an instance.
    static bool IsMenuOpen();
    // Play time with the menu closed, in unscaled seconds (0 without an
    // instance); a scene snapshot saves and restores it.
    static float GetPlayTime();
    static void SetPlayTime(float seconds);

    // The menu-open flag; while it is set the scene is paused. Moves the
    // mixer to the menu-open or menu-closed snapshot over the transition
    // time.
    void SetMenuOpen(bool open);

    // --- start-up and title

    // Play has been entered (and the ending not reached since).
    static bool InGame() { return s_inGame; }
    // A quit request proceeds without the dialog.
    static bool QuitAllowed() { return s_quitAllowed; }

    enum TitleState {
        TitleStart = 0,       // pause, the fade image, the title pictures
        TitleStartup = 1,     // start the start-up sequence unless it ran
        TitleWaitReady = 2,   // until the start-up sequence has finished
        TitleWaitShow = 3,    // until the title pictures are done
        TitleFadeOut = 4,     // the title fades out over 1 s
        TitlePlay = 5,
    };
    int GetTitleState() const { return m_titleState; }
    // The start-up sequence has finished.
    bool IsReady() const { return m_ready; }
    // Whether the start-up's play resumed from the autosave (or its backup).
    bool ResumedFromAutosave() const { return m_resumedFromAutosave; }
    SceneController* GetSceneController() const;
    DocumentElement* GetContentRoot() const { return m_contentRoot.get(); }

    void EnterPlay();
    // The quit dialog's OK: quits.
    void Quit(int ignored);
    // The settings back to their defaults (written at once), then quit.
    void ResetAndQuit();
    // Opens the quit dialog.
    void ConfirmQuit();
    // The sound-rule load on its own (nothing in the game calls it).
    void StartSoundRulesLoad();

    // The two start-up manifests and the folders their names are read
    // from, in the resources.
    static constexpr std::string_view SpriteSheetManifestPath = "manifests/sprite-sheets";
    static constexpr std::string_view SpriteSheetFolder = "sheets/";
    static constexpr std::string_view SoundRuleManifestPath = "manifests/sound-rules";
    static constexpr std::string_view SoundRuleFolder = "content/sounds/";
    // The mixer parameter set to 0 at start: the interface sounds' level.
    static constexpr std::string_view InterfaceVolumeParameter = "InterfaceVolume";

    // --- the mixer

    // Both volume parameters from the settings, then the title music.
    void ApplyVolumes();

    // --- story events and chapters (class-wide)

    // The chapter variant and its names: "chapter" followed by the chapter
    // number, the special name of chapter 6 and the final chapter.
    static constexpr std::string_view ChapterVariantName = ChapterRowHost::ChapterVariantName;
    static constexpr std::string_view ChapterPrefix = "chapter";
    static constexpr std::string_view SpecialChapterName = "epilogue";
    static constexpr std::string_view FinalChapterName = "finale";
    static constexpr std::string_view BonusVariantName = "bonus";
    static constexpr std::string_view BonusAlternativeA = "bonus-a";
    static constexpr std::string_view BonusAlternativeB = "bonus-b";
    static constexpr std::string_view BonusAlternativeC = "bonus-c";
    static constexpr int EndingActionLimit = 500;
    static constexpr float EndingPlayTimeLimit = 1800.0f;

    static void OnStoryEvent(VariantSelector& selector, ListElement& element);
    static void OnChapterReached(const WrapperElement& chapter);
    // The chapter a chapter name stands for: the number after the prefix, 6
    // for the special name, -1 for anything else (a prefix followed by no
    // number logs a content error and counts as no chapter).
    static int ChapterNumberOf(std::string_view name);
    void StartEndCredits();

    // --- the menu and its actions

    void ShowMenu(bool open);
    void ToggleMenu();
    void UpdateMenuButton();
    void SetMenuButtonVisible(bool visible);
    void Restart(int ignored);
    void ConfirmRestart();
    void ConfirmChapter(int chapter);
    void JumpToChapter(int chapter);
    void JumpToFinale();
    // A save of the menu's slot list; only its name is used.
    struct SaveEntry {
        std::string name;
    };
    void LoadSaveEntry(const SaveEntry& entry);
    static void LoadSaveByName(std::string_view name);
    static void LoadSnapshotAssetByName(std::string_view name);
    static void SaveByName(std::string_view name);
    static bool SaveExists(std::string_view name);
    void RefreshMenu();
    static void RefreshChapterRow(ContentElement* chapterVariant);
    void ShowCreditsFromMenu();
    // Resume waits still running (for tests).
    int RunningResumeWaits() const { return m_resumeWaits; }

    // --- mixer groups (class-wide)

    // The first entry, in table order, whose prefix the key begins with.
    // Without an instance: none, silently. With one and no match: logs an
    // error naming the key and gives none.
    static const MixerGroupEntry* FindMixerEntry(std::string_view key);
    // Whether a voice under that key pauses with the game, and (delayed)
    // whether that pause is applied later; false and false for a key that
    // matches no entry (logged as FindMixerEntry does).
    static bool GetPauseFlags(std::string_view key, bool& delayed);
    // The group of the first matching entry; null (logged as
    // FindMixerEntry does) for a key that matches none.
    static engine::AudioMixerGroup* GetMixerGroup(std::string_view key);

    // --- audio sources (class-wide)

    // A new audio source on the instance's object; null without an instance.
    static engine::AudioSource* AddAudioSource();
    // Pauses the source that many seconds from now (scaled time), unless
    // CancelPauseLater comes first. A source already waiting keeps its first
    // pause; nothing happens without an instance.
    static void PauseLater(engine::AudioSource* source, float seconds);
    static void CancelPauseLater(engine::AudioSource* source);
    // Whether a pause is waiting for the source.
    static bool IsPauseLaterPending(const engine::AudioSource* source);

    // --- user-interface sounds (operations of the instance)

    // Mixer-group keys of the interface sounds and of their alternate group.
    static constexpr std::string_view UiSoundKey = "UI";
    static constexpr std::string_view AlternateUiSoundKey = "UIAlt";

    // PlayUiSoundOnGroup on the interface group.
    void PlayUiSound(RandomClipPlayer* player);
    // Nothing without a player; otherwise the player's next clip on the
    // first audio source of this object that is not playing (nothing when
    // all are), routed to the interface group or its alternate.
    void PlayUiSoundOnGroup(RandomClipPlayer* player, bool alternate);

    // The scene's tap feedback: a tap beside the hotspots of a settled panel
    // that has a hint hotspot, of one that has none, and on a panel that is
    // not settled (also the fade indicator's sound). Null when not set.
    RandomClipPlayer* TapHintSound() const;
    RandomClipPlayer* TapSound() const;
    RandomClipPlayer* IndicatorSound() const;
    void SetTapSounds(RandomClipPlayer* tapHint, RandomClipPlayer* tap,
                      RandomClipPlayer* indicator);
    void SetMenuSounds(RandomClipPlayer* open, RandomClipPlayer* close);
    RandomClipPlayer* MenuOpenSound() const;
    RandomClipPlayer* MenuCloseSound() const;

    // --- scene-wide references (null without an instance)

    static engine::Transform* LayoutRoot();
    // The zoom marker the screen layout shows while a panel is zoomed.
    static engine::Transform* LayoutExtra();
    // The component that fits the play area to the screen and zooms panels.
    static game::ScreenLayout* ScreenLayout();
    // An optional UI object that the hint overlay hides.
    static engine::GameObject* HintMarker();
    static engine::Transform* RootTransform();
    // True without an instance.
    static bool GetCursorVisible();
    static void SetCursorVisible(bool visible);
    // An empty hook of the instance.
    static void NotifyNoOp(int kind);
    // What the node views draw with (the views reach them through the
    // ViewServices the instance installs): the flat material of mesh items,
    // the tint-and-mask material of every other item, the blur shader of the
    // nested-view cameras, the sprite of records without one, and the screen
    // overlay effect. The game manager makes the two materials and takes the
    // blur shader when it is constructed; the scene set-up may replace them.
    static engine::Material* ViewMaterialA();
    static engine::Material* ViewMaterialB();
    static engine::Shader* ViewCameraSetting();
    static engine::Sprite* DefaultSprite();
    static ScreenOverlayEffect* OverlayEffect();
    static int ColorPropertyId() { return ViewServices::ColorPropertyId(); }
    static int MaskTexturePropertyId() { return ViewServices::MaskTexturePropertyId(); }

    // --- sprite frames
    // The frame of a frame key in the instance's frame table, touched (see
    // FrameTable::Get); none without an instance or before the start-up
    // gave it a table.
    static SpriteFrame::Ptr FindFrame(std::string_view key);
    // The one frame table every sheet of the start-up's manifest is read
    // into; the manager keeps it for as long as it lives. Null until set.
    void SetFrameTable(std::unique_ptr<FrameTable> table);
    FrameTable* GetFrameTable() const { return m_frameTable.get(); }

    // --- shared sprites (class-wide): the scene's eight sprites as
    // handles, published by Awake; the node views draw the hotspot
    // indicators with them. Empty handles until published.
    static constexpr int SharedSpriteCount = 8;
    static const SpriteHandle& SharedSprite1() { return s_sharedSprites[0]; }
    static const SpriteHandle& SharedSprite2() { return s_sharedSprites[1]; }
    static const SpriteHandle& SharedSprite3() { return s_sharedSprites[2]; }
    static const SpriteHandle& SharedSprite4() { return s_sharedSprites[3]; }
    static const SpriteHandle& SharedSprite5() { return s_sharedSprites[4]; }
    static const SpriteHandle& SharedSprite6() { return s_sharedSprites[5]; }
    static const SpriteHandle& SharedSprite7() { return s_sharedSprites[6]; }
    static const SpriteHandle& SharedSprite8() { return s_sharedSprites[7]; }

    // Scene set-up (the inspector references of the scene).
    // The eight shared sprites in order; published at once when this is the
    // instance, else by its Awake.
    void SetSharedSprites(const std::array<engine::Sprite*, SharedSpriteCount>& sprites);
    void SetMixerGroups(std::vector<MixerGroupEntry> entries) { m_mixerGroups = std::move(entries); }
    void SetLayoutRoot(engine::Transform* root) { m_layoutRoot = root; }
    void SetLayoutExtra(engine::Transform* marker) { m_layoutExtra = marker; }
    void SetScreenLayout(game::ScreenLayout* layout);
    void SetHintMarker(engine::GameObject* marker) { m_hintMarker = marker; }
    // The play area, required: Awake puts the gesture source on it and the
    // start-up the scene controller.
    void SetSceneRoot(engine::GameObject* root) { m_sceneRoot = root; }
    void SetContentText(engine::TextAsset* text) { m_contentText = text; }
    // The group whose mixer every parameter is set on, and the two menu
    // snapshots.
    void SetMixer(engine::AudioMixerGroup* group, engine::AudioMixerSnapshot* menuOpen,
                  engine::AudioMixerSnapshot* menuClosed);
    void SetTitleMusic(engine::AudioSource* music) { m_titleMusic = music; }
    // The full-screen image over the scene during the title.
    void SetFadeImage(engine::Graphic* image) { m_fadeImage = image; }
    // A graphic on the title slideshow's object.
    void SetSlideShowGraphic(engine::Graphic* graphic) { m_slideShowGraphic = graphic; }
    void SetHiddenAtStart(engine::GameObject* a, engine::GameObject* b);
    void SetGameMenu(GameMenu* menu);
    // The panel that slides away while the menu shows, and the menu button
    // with its fader and its two pictures.
    void SetMenuPanel(SlidePanel* panel) { m_menuPanel = panel; }
    void SetMenuButton(engine::GameObject* button, ScaleFader* fader, engine::Sprite* closed, engine::Sprite* open);
    void SetCredits(CreditsRoll* ending, CreditsRoll* menu);
    GameMenu* GetGameMenu() const;
    SlideShowTrigger* GetSlideShow() const;
    void SetViewMaterials(engine::Material* a, engine::Material* b);
    void SetViewCameraSetting(engine::Shader* shader) { m_viewCameraSetting = shader; }
    void SetDefaultSprite(engine::Sprite* sprite) { m_defaultSprite = sprite; }
    void SetOverlayEffect(ScreenOverlayEffect* effect);
    // The shared sprites and the default sprite from the frame table's
    // frames of these names (SharedSpriteFrames, then DefaultSpriteFrame),
    // published as SetSharedSprites does: the hotspot indicators' sprites
    // (an empty name leaves that sprite empty). A frame the table lacks
    // leaves its sprite empty, with one error line naming it.
    static constexpr std::array<std::string_view, SharedSpriteCount> SharedSpriteFrames{
        "indicator\\marker-focused", "indicator\\marker", "indicator\\enter", "indicator\\enter-focused",
        "", "indicator\\pulse", "", ""};
    static constexpr std::string_view DefaultSpriteFrame = "indicator\\default";
    void LoadSharedSprites();

    // The settings' delayed save runs on engine time, as a wait in seconds
    // would.
    double SettingsClock() const override;
    void SetMixerParameter(std::string_view name, float decibels) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    // Every frame with the menu open: the frame is paused and its delta is
    // taken out of game time.
    void AccountPausedFrame();
    void RunTitle();
    engine::IEnumerator StartupSequence();
    engine::IEnumerator LoadSpriteSheets();
    engine::IEnumerator SoundRulesLoadRoutine();
    engine::IEnumerator CloseMenuNextFrame();
    engine::IEnumerator ResumeAfterDelayRoutine(float seconds);
    void StartResumeWait(float seconds);
    // The app's activation, to the social network's SDK: at once when it is
    // initialised, else once its initialisation completes.
    void ReportActivation(std::function<void()>& callback);
    void CloseAfterAction();
    SceneController* Controller() const;
    engine::IEnumerator PauseLaterRoutine(engine::Ref<engine::AudioSource> source, float seconds);

    // --- fields of the services
    std::vector<MixerGroupEntry> m_mixerGroups;
    // The mixer snapshots (menu open, menu closed) and their transition time
    // (0.1 s) join with the engine's audio.
    engine::Ref<engine::Transform> m_layoutRoot;
    engine::Ref<engine::Transform> m_layoutExtra;
    engine::Ref<game::ScreenLayout> m_screenLayout;
    engine::Ref<engine::GameObject> m_hintMarker;
    engine::Ref<engine::Material> m_viewMaterialA;
    engine::Ref<engine::Material> m_viewMaterialB;
    engine::Ref<engine::Shader> m_viewCameraSetting;
    engine::Ref<engine::Sprite> m_defaultSprite;
    engine::Ref<ScreenOverlayEffect> m_overlayEffect;
    // The audio sources on this object when Awake ran; they play the
    // interface sounds.
    std::vector<engine::Ref<engine::AudioSource>> m_uiSources;
    engine::Ref<RandomClipPlayer> m_tapHintSound;
    engine::Ref<RandomClipPlayer> m_tapSound;
    engine::Ref<RandomClipPlayer> m_indicatorSound;
    bool m_cursorVisible = true;
    float m_playTime = 0.0f;
    bool m_menuOpen = false;
    // Engine frame number of the last frame in which the menu was open.
    std::int64_t m_lastPausedFrame = -2;
    // Sum of the frame deltas of all frames with the menu open.
    float m_pausedTime = 0.0f;
    int m_pausedFrames = 0;
    // m_sharedSprite1 ... m_sharedSprite8.
    std::array<engine::Ref<engine::Sprite>, SharedSpriteCount> m_sharedSprites;
    std::unique_ptr<FrameTable> m_frameTable;

    // Publishes m_sharedSprites as new handles.
    void PublishSharedSprites() const;
    static inline std::array<SpriteHandle, SharedSpriteCount> s_sharedSprites;

    // --- start-up and title
    engine::Ref<engine::GameObject> m_sceneRoot;
    engine::Ref<engine::TextAsset> m_contentText;
    std::shared_ptr<DocumentElement> m_contentRoot;
    engine::Ref<SceneController> m_sceneController;
    engine::Ref<BoardGestureSource> m_gestureSource;
    GestureKindFilter m_gestureFilter;
    engine::Ref<engine::GameObject> m_hiddenAtStartA;
    engine::Ref<engine::GameObject> m_hiddenAtStartB;
    engine::Ref<engine::Graphic> m_slideShowGraphic;
    engine::Ref<SlideShowTrigger> m_slideShow;
    engine::Ref<engine::Graphic> m_fadeImage;
    engine::Ref<engine::AudioSource> m_titleMusic;
    std::unique_ptr<StoryEventListener> m_storyListener;
    std::function<void()> m_startActivation;
    std::function<void()> m_resumeActivation;
    // A play area was set when Awake ran: the title runs.
    bool m_boots = false;
    int m_titleState = TitleStart;
    float m_stateTime = 0.0f;
    bool m_ready = false;
    bool m_resumedFromAutosave = false;
    static inline bool s_inGame = false;
    static inline bool s_quitAllowed = true;

    // --- the mixer
    engine::Ref<engine::AudioMixerGroup> m_mixerGroup;
    engine::Ref<engine::AudioMixerSnapshot> m_menuOpenSnapshot;
    engine::Ref<engine::AudioMixerSnapshot> m_menuClosedSnapshot;
    float m_snapshotTransitionTime = 0.1f;

    // --- the menu
    engine::Ref<GameMenu> m_gameMenu;
    engine::Ref<SlidePanel> m_menuPanel;
    engine::Ref<engine::GameObject> m_menuButton;
    engine::Ref<ScaleFader> m_menuButtonFader;
    engine::Ref<engine::Sprite> m_menuClosedSprite;
    engine::Ref<engine::Sprite> m_menuOpenSprite;
    engine::Ref<CreditsRoll> m_menuCredits;
    engine::Ref<CreditsRoll> m_endingCredits;
    engine::Ref<RandomClipPlayer> m_menuOpenSound;
    engine::Ref<RandomClipPlayer> m_menuCloseSound;
    bool m_menuShownOnce = false;
    bool m_menuButtonVisible = false;
    int m_resumeWaits = 0;
};

}  // namespace game
