// How the libraries below the shell (app/) reach its services without
// including it: a lower library declares what it needs as small interfaces
// in its own ShellServices.h and calls them through class-wide facades; the
// shell installs one implementation of each at start-up
// (InstallShellServices, from the game manager's Awake). While nothing is
// installed (before start-up, in tests of a lower library on its own) every
// facade answers the neutral value the shell's own accessors give without a
// game manager: null, false, zero, nothing done.
//
// This header holds the slot every interface is installed into, and the
// services more than one library asks for; a library's own
// ShellServices.h holds those only it asks for. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// The one installed implementation of Interface, or none. The installer keeps
// the implementation alive for as long as it is installed.
template <class Interface>
class ShellService {
public:
    static Interface* Get() { return installed_.load(std::memory_order_relaxed); }
    // Null uninstalls.
    static void Install(Interface* service) { installed_.store(service, std::memory_order_relaxed); }

private:
    // Atomic so that a stray read from the content worker thread is no data
    // race; installs happen on the main thread.
    static inline std::atomic<Interface*> installed_{nullptr};
};

// The player's settings, as the scene and the views read them.
class ISettingsValues {
public:
    virtual ~ISettingsValues() = default;
    // The menu's option toggle (tap sounds and nudges).
    virtual bool GetOption() const = 0;
};

class SettingsValues {
public:
    // The setting's default, true, without a shell.
    static bool GetOption();
};

// The haptic cues the scene gives.
class IHapticCues {
public:
    virtual ~IHapticCues() = default;
    virtual void ImpactLight() = 0;
};

class HapticCues {
public:
    static void ImpactLight();
};

// The player-action counter of the current game, which the scene counts and
// its snapshots save and restore.
class IActionCounter {
public:
    virtual ~IActionCounter() = default;
    virtual std::int32_t ActionCount() const = 0;
    virtual void SetActionCount(std::int32_t count) = 0;
    virtual void IncrementActionCount() = 0;
};

class ActionCounter {
public:
    // 0 without a shell; the setters then do nothing.
    static std::int32_t ActionCount();
    static void SetActionCount(std::int32_t count);
    static void IncrementActionCount();
};

// The scene-wide objects the game manager holds.
class ISceneObjects {
public:
    virtual ~ISceneObjects() = default;
    // The game manager's own transform, where released pooled images wait.
    virtual engine::Transform* RootTransform() const = 0;
    // The zoom view's root and the marker shown while a panel is zoomed.
    virtual engine::Transform* LayoutRoot() const = 0;
    virtual engine::Transform* LayoutExtra() const = 0;
    // An optional user-interface object the hint overlay hides.
    virtual engine::GameObject* HintMarker() const = 0;
};

class SceneObjects {
public:
    // Each null without a shell.
    static engine::Transform* RootTransform();
    static engine::Transform* LayoutRoot();
    static engine::Transform* LayoutExtra();
    static engine::GameObject* HintMarker();
};

}  // namespace game
