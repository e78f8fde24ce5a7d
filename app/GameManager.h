// The single scene-wide component that boots the game and serves the whole
// of it: game time and the paused-frame rule every animated part follows,
// the menu-open flag that pauses the scene, mixer-group lookup for sound
// keys, and scene-wide references. Almost every service is class-wide and
// works on GameManager::Instance, returning a neutral value when there is no
// instance (or it was destroyed): engine time, engine frame count, false,
// null; the menu then counts as open.
//
// Still to come in this class, each where the comments below mark its place:
//   - start-up and title: the title state machine, the start-up coroutine
//     (sprite sheets, the content load job, sound rules, the scene), app
//     activation for the social SDK, the quit request and its dialog;
//   - the menu: show, toggle and close the menu, the menu button, the
//     menu's own user-interface sounds and the menu actions;
//   - the mixer's volume parameters and its menu snapshots.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameSettings.h"
#include "content/SpriteFrame.h"
#include "drawing/SpriteHandle.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Sprite.h"
#include "engine/Transform.h"
#include "presentation/ViewServices.h"

namespace game {

class FrameTable;
class RandomClipPlayer;
class ScreenLayout;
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

    // The menu-open flag; while it is set the scene is paused.
    void SetMenuOpen(bool open);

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
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    // Every frame with the menu open: the frame is paused and its delta is
    // taken out of game time.
    void AccountPausedFrame();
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

    // Start-up and title fields (title state, state time, ready flag, content
    // root, scene controller, gesture source, story listener,
    // fade image, slideshow, title music) join with the
    // start-up sequence; the menu's fields with the menu.
};

}  // namespace game
