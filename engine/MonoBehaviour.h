// Base of the game's script components. The engine sends the lifecycle
// messages below by overriding; each one runs guarded, so an exception ends
// only that call (it is logged at error level).
//
//   Awake        once, when the component is added to an object active in the
//                hierarchy (inside AddComponent), or when its object first
//                becomes active; also for a disabled component.
//   OnEnable     after Awake, and whenever the component becomes enabled and
//                active again.
//   Start        once, at the start of the first frame in which it is enabled
//                and active, before its first Update.
//   Update       every frame while enabled and active (after Start).
//   LateUpdate   every frame after the coroutines, same conditions.
//   OnDisable    when it stops being enabled and active, and before OnDestroy.
//   OnDestroy    when it, or its object, is destroyed, if it was ever awake.
//   OnApplicationPause / OnApplicationQuit: sent by the Player to every
//                enabled and active behaviour.
//   OnRectTransformDimensionsChange: the size of its object's RectTransform
//                changed (active objects only).
//   OnGUI        once per immediate-mode GUI event of a frame (engine/Gui.h),
//                after Start, while enabled and active.
//
// Coroutines run on a behaviour: they go on while it is disabled, and end
// when it is destroyed or its object is deactivated.
#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Coroutine.h"
#include "engine/GameObject.h"

namespace engine {

class MonoBehaviour : public Behaviour {
public:
    ~MonoBehaviour() override;

    // Runs the routine up to its first yield now, then resumes it from the
    // frame loop. On an object that is not active in the hierarchy it logs an
    // error and returns a null handle.
    Coroutine StartCoroutine(IEnumerator routine);
    void StopCoroutine(const Coroutine& coroutine);
    void StopCoroutine(const IEnumerator& routine);
    void StopAllCoroutines();

    bool IsAwake() const { return awoken_; }
    bool IsStarted() const { return started_; }

protected:
    MonoBehaviour() = default;
    // For clones: the enabled flag and the fields are copied, the lifecycle
    // starts afresh.
    MonoBehaviour(const MonoBehaviour& other) : Behaviour(other) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnGUI() {}

    void HandleActivation() override;
    void HandleDeactivation() override;
    void HandleEnabledChanged() override;
    void OnDestroyObject() override;

private:
    friend class BehaviourRunner;
    friend class RectTransform;
    void SendEnable();
    void SendDimensionsChanged();
    void SendDisable();

    bool awoken_ = false;
    bool started_ = false;
    bool enableSent_ = false;
    // Position in the runner's list of enabled behaviours; -1 when not in it.
    int runIndex_ = -1;
};

// The frame loop's side of the lifecycle: per-frame messages to every
// enabled, active behaviour, in the order they became enabled.
class BehaviourRunner {
public:
    static void RunStarts();
    static void RunUpdates();
    static void RunLateUpdates();
    static void SendApplicationPause(bool paused);
    static void SendApplicationQuit();
    // The GUI's side: visits every started behaviour on the list when the
    // call begins (not guarded), and sends one OnGUI (guarded; false when
    // it threw).
    static void ForEachStarted(void (*visit)(MonoBehaviour*, void*), void* context);
    static bool SendOnGUI(MonoBehaviour* behaviour);
    // Drops the slots of behaviours that left the list (no allocation).
    static void Compact();
    static int EnabledCount();

private:
    // Sends a message to every behaviour on the list when the call begins;
    // startedOnly passes over those whose Start has not run.
    template <class F>
    static void SendToEnabled(std::string_view message, bool startedOnly, F send);
    static void Add(MonoBehaviour* behaviour);
    static void Remove(MonoBehaviour* behaviour);
    static void QueueStart(MonoBehaviour* behaviour);
    friend class MonoBehaviour;
};

}  // namespace engine
