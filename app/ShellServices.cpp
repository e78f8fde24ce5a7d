/*
 * Connects the interfaces that lower libraries declare to the shell's own classes, so those
 * libraries can reach the shell without including its headers. Each adapter holds no data and
 * forwards to static accessors or to the current game manager. InstallShellServices creates the
 * adapters and registers each one under its interface; a library's call then goes through
 * ShellService to the adapter and on to the shell.
 */
#include "app/ShellServices.h"

#include "app/Achievements.h"
#include "app/CloudSaveStatus.h"
#include "app/FadeIndicator.h"
#include "app/GameInputModule.h"
#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "app/Haptics.h"
#include "audio/ShellServices.h"
#include "content/ShellServices.h"
#include "foundation/GameClock.h"
#include "foundation/ShellServices.h"
#include "presentation/ShellServices.h"
#include "scene/ShellServices.h"

namespace game {
namespace {

// Like the other adapters it sits in the unnamed namespace, so other code can reach it only
// through its interface. Values are read from GameManager on each call and not cached, so the
// libraries see the same clock as the shell, and a play time set through here is the manager's
// own.
class ShellClock final : public IGameClock {
public:
    float GameTime() const override { return GameManager::GameTime(); }
    bool IsPausedFrame() const override { return GameManager::IsPausedFrame(); }
    float FrameDeltaTime() const override { return GameManager::FrameDeltaTime(); }
    int UnpausedFrameCount() const override { return GameManager::UnpausedFrameCount(); }
    float GetPlayTime() const override { return GameManager::GetPlayTime(); }
    void SetPlayTime(float seconds) override { GameManager::SetPlayTime(seconds); }
};

class ShellSettings final : public ISettingsValues {
public:
    bool GetOption() const override { return GameSettings::GetOption(); }
};

class ShellHaptics final : public IHapticCues {
public:
    void ImpactLight() override { Haptics::ImpactLight(); }
};

// The count lives in Achievements, so changes made through this interface and changes made by the
// shell directly add up in one place.
class ShellAchievements final : public IActionCounter {
public:
    std::int32_t ActionCount() const override { return Achievements::ActionCount(); }
    void SetActionCount(std::int32_t count) override { Achievements::SetActionCount(count); }
    void IncrementActionCount() override { Achievements::IncrementActionCount(); }
};

class ShellSceneObjects final : public ISceneObjects {
public:
    engine::Transform* RootTransform() const override { return GameManager::RootTransform(); }
    engine::Transform* LayoutRoot() const override { return GameManager::LayoutRoot(); }
    engine::Transform* LayoutExtra() const override { return GameManager::LayoutExtra(); }
    engine::GameObject* HintMarker() const override { return GameManager::HintMarker(); }
};

class ShellFrames final : public IFrameLookup {
public:
    SpriteFrame::Ptr FindFrame(std::string_view key) const override { return GameManager::FindFrame(key); }
};

class ShellSprites final : public ISharedSprites {
public:
    // Returns a reference, so each path has to name an object that outlives the call. Numbers run
    // from 1 to 8; 0, 9 or any other number gets the empty handle.
    const SpriteHandle& SharedSprite(int number) const override {
        switch (number) {
            case 1: return GameManager::SharedSprite1();
            case 2: return GameManager::SharedSprite2();
            case 3: return GameManager::SharedSprite3();
            case 4: return GameManager::SharedSprite4();
            case 5: return GameManager::SharedSprite5();
            case 6: return GameManager::SharedSprite6();
            case 7: return GameManager::SharedSprite7();
            case 8: return GameManager::SharedSprite8();
            default: {
                // Static because a reference to a local handle would dangle once the method
                // returned; all unknown numbers share this one.
                static const SpriteHandle none;
                return none;
            }
        }
    }
};

class ShellAudio final : public IAudioHost {
public:
    engine::AudioSource* AddAudioSource() override { return GameManager::AddAudioSource(); }
    // Gives two answers, the return value and delayed. The reference is passed straight on, so
    // what delayed holds after a false return is decided by GameManager.
    bool GetPauseFlags(std::string_view key, bool& delayed) const override {
        return GameManager::GetPauseFlags(key, delayed);
    }
    void PauseLater(engine::AudioSource* source, float seconds) override { GameManager::PauseLater(source, seconds); }
    // A pending pause is named by its source alone, so the caller has to pass the same source it
    // gave to PauseLater.
    void CancelPauseLater(engine::AudioSource* source) override { GameManager::CancelPauseLater(source); }
    engine::AudioMixerGroup* GetMixerGroup(std::string_view key) const override {
        return GameManager::GetMixerGroup(key);
    }
};

// Callers pass names, and CloudSaveStatus decides where they lie. The bool results come back
// unchanged, so a caller learns of a failed read or write only by testing them.
class ShellSaveStore final : public ISaveStore {
public:
    std::string SaveFolder() const override { return CloudSaveStatus::SaveFolder(); }
    bool FileExists(std::string_view name) const override { return CloudSaveStatus::FileExists(name); }
    bool TryReadText(std::string_view name, std::string& text) const override {
        return CloudSaveStatus::TryReadText(name, text);
    }
    bool WriteText(std::string_view name, std::string_view text) override {
        return CloudSaveStatus::WriteText(name, text);
    }
    std::string LocationOf(std::string_view name) const override { return CloudSaveStatus::LocationOf(name); }
};

// The instance's part: without a game manager each answers none and does
// nothing, as the scene's own calls on the instance did.
class ShellScene final : public ISceneShell {
public:
    // The type is written with game:: because inside this class the plain name ScreenLayout means
    // the method. The accessor is static, so it needs no instance test, unlike the sounds below.
    game::ScreenLayout* ScreenLayout() const override { return GameManager::ScreenLayout(); }
    // TapHintSound, TapSound and IndicatorSound are read from the instance, which may not exist
    // yet or any more, so it is looked up on each call and never kept. A null result therefore
    // means either no manager or no such sound.
    RandomClipPlayer* TapHintSound() const override {
        const GameManager* gm = GameManager::Instance();
        return gm != nullptr ? gm->TapHintSound() : nullptr;
    }
    RandomClipPlayer* TapSound() const override {
        const GameManager* gm = GameManager::Instance();
        return gm != nullptr ? gm->TapSound() : nullptr;
    }
    RandomClipPlayer* IndicatorSound() const override {
        const GameManager* gm = GameManager::Instance();
        return gm != nullptr ? gm->IndicatorSound() : nullptr;
    }
    void PlayUiSound(RandomClipPlayer* player) override {
        if (GameManager* gm = GameManager::Instance()) gm->PlayUiSound(player);
    }
    // Goes to FadeIndicator's static call, so it does not depend on a game manager being found
    // here.
    void ShowFadeIndicator(float x, float y) override { FadeIndicator::ShowAt(x, y); }
    void NotifyNoOp(int kind) override { GameManager::NotifyNoOp(kind); }
};

class ShellPointer final : public IPointerInput {
public:
    bool GetMouseButtonDown(int button) const override { return GameInputModule::GetMouseButtonDown(button); }
    bool GetMouseButtonUp(int button) const override { return GameInputModule::GetMouseButtonUp(button); }
    bool GetMouseButton(int button) const override { return GameInputModule::GetMouseButton(button); }
    engine::Vector2 PointerPosition() const override { return GameInputModule::PointerPosition(); }
};

// Stateless, so one of each for the whole process; never destroyed, so a
// lower library's call during static destruction still finds them.
template <class Implementation, class Interface>
void InstallOne() {
    // A static inside a function template exists once per pair of template arguments, so each
    // adapter is created on the first call for its pair and later calls reuse it.
    static auto* service = new Implementation();
    // The interface has to be named explicitly, since it selects which ShellService receives the
    // pointer; a repeated call hands over the same pointer again.
    ShellService<Interface>::Install(service);
}

}  // namespace

// Each line pairs an adapter with the interface it answers for. The adapters do not use one
// another, so the order is free, but a library's calls reach the shell only after its line has
// run. A new service needs both a class above and a line here.
void InstallShellServices() {
    InstallOne<ShellClock, IGameClock>();
    InstallOne<ShellSettings, ISettingsValues>();
    InstallOne<ShellHaptics, IHapticCues>();
    InstallOne<ShellAchievements, IActionCounter>();
    InstallOne<ShellSceneObjects, ISceneObjects>();
    InstallOne<ShellFrames, IFrameLookup>();
    InstallOne<ShellSprites, ISharedSprites>();
    InstallOne<ShellAudio, IAudioHost>();
    InstallOne<ShellSaveStore, ISaveStore>();
    InstallOne<ShellScene, ISceneShell>();
    InstallOne<ShellPointer, IPointerInput>();
}

}  // namespace game
