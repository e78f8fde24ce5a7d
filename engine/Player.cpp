/*
 * Drives the game one frame at a time by calling the engine's subsystems in a fixed order, and
 * keeps the callbacks that run late in each frame. Run and RunFrames repeat RunFrame until
 * HandleQuit, near the end of a frame, sets hasQuit. The state sits in one PlayerState reached
 * through P() without a lock, so calls must come from one thread. RunCallbacks walks a sorted
 * vector by index; while it does, additions are parked and removals only blank an entry, so
 * nothing shifts under the loop. Reset clears objects and the quit state but leaves the callbacks.
 */
#include "engine/Player.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/AsyncOperation.h"
#include "engine/AudioDevice.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Coroutine.h"
#include "engine/GameObject.h"
#include "engine/Guarded.h"
#include "engine/Gui.h"
#include "engine/Input.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {
namespace {

// A null run marks an entry removed during a pass; its slot stays until the outermost pass ends.
struct Callback {
    int id;
    Player::Phase phase;
    int order;
    // Shared, so that a pass can hold it while callbacks are added or
    // removed, without copying the function.
    std::shared_ptr<std::function<void()>> run;
};

struct PlayerState {
    std::vector<Callback> callbacks;  // sorted by phase, then order, then id
    // Added during a pass: they join when the pass ends (next frame).
    std::vector<Callback> added;
    int nextCallbackId = 1;
    bool callbacksRemoved = false;
    // Counts nested passes; only when it is back at zero may the vector be reshaped.
    int callbackDepth = 0;
    bool inFrame = false;
    bool hasQuit = false;
};

PlayerState& P() {
    // Allocated once and not freed, so it stays usable while other statics are destroyed at exit.
    static PlayerState* p = new PlayerState();
    return *p;
}

void Insert(Callback c) {
    PlayerState& p = P();
    // upper_bound lands after entries of equal phase and order, so ties keep registration order
    // without comparing ids: with orders 0, 0, 5 a new 0 goes in at index 2.
    auto at = std::upper_bound(p.callbacks.begin(), p.callbacks.end(), c, [](const Callback& a, const Callback& b) {
        if (a.phase != b.phase) return a.phase < b.phase;
        return a.order < b.order;
    });
    p.callbacks.insert(at, std::move(c));
}

void RunCallbacks(Player::Phase phase) {
    PlayerState& p = P();
    ++p.callbackDepth;
    // Callbacks removed meanwhile are skipped; added ones wait for the next
    // frame.
    for (std::size_t i = 0; i < p.callbacks.size(); ++i) {
        if (p.callbacks[i].phase != phase || !p.callbacks[i].run) continue;
        // This copy keeps the function alive if the callback removes itself, which nulls the
        // vector's pointer while the function still runs.
        std::shared_ptr<std::function<void()>> run = p.callbacks[i].run;
        InvokeGuarded(phase == Player::Phase::CanvasUpdate ? "a canvas update callback" : "a render callback",
                      nullptr, [&run] { (*run)(); });
    }
    --p.callbackDepth;
    // An enclosing pass still indexes the vector, so erasing and merging are left to it.
    if (p.callbackDepth > 0) return;
    if (p.callbacksRemoved) {
        p.callbacks.erase(std::remove_if(p.callbacks.begin(), p.callbacks.end(),
                                         [](const Callback& c) { return !c.run; }),
                          p.callbacks.end());
        p.callbacksRemoved = false;
    }
    // A Render callback added during the CanvasUpdate pass joins here, in time for the Render pass
    // of the same frame. One removed while it waited has a null run and is dropped.
    for (Callback& c : p.added) {
        if (c.run) Insert(std::move(c));
    }
    p.added.clear();
}

// The request is read twice because a handler of the message sent in between may cancel it.
void HandleQuit() {
    if (!Application::isQuitRequested()) return;
    BehaviourRunner::SendApplicationQuit();
    // A behaviour that asks the player first calls Application::CancelQuit.
    if (Application::isQuitRequested()) P().hasQuit = true;
}

}  // namespace

void Player::RunFrame() {
    PlayerState& p = P();
    if (p.inFrame) throw std::logic_error("a frame cannot run inside a frame");
    p.inFrame = true;
    {
        // Objects destroyed during the frame stay in memory until it ends.
        Object::FreeHold hold;
        // Must precede the audio steps, which use the unscaled delta of this frame.
        Time::BeginFrame();
        // Sound plays on in real time, whatever the time scale.
        AudioMixer::AdvanceAll(Time::unscaledDeltaTime());
        AudioSource::AdvanceAll(Time::unscaledDeltaTime());
        Input::BeginFrame();
        BehaviourRunner::RunStarts();
        BehaviourRunner::RunUpdates();
        AsyncOperation::AdvanceAll();
        CoroutineScheduler::Resume(CoroutineScheduler::Phase::Update);
        BehaviourRunner::RunLateUpdates();
        // Runs before the GUI and canvas passes so that they no longer meet objects destroyed by
        // the updates; the second call below takes those requested since then.
        Object::ProcessPendingDestroys();
        // The GUI places its overlay's objects before the canvases rebuild.
        GuiSystem::RunFrame();
        RunCallbacks(Phase::CanvasUpdate);
        RunCallbacks(Phase::Render);
        CoroutineScheduler::Resume(CoroutineScheduler::Phase::EndOfFrame);
        Object::ProcessPendingDestroys();
        SceneManager::ApplyPendingLoad();
        // The sound device hears the frame as it ended.
        AudioDevice::Publish();
        Time::EndFrame();
        HandleQuit();
        BehaviourRunner::Compact();
    }
    p.inFrame = false;
}

void Player::RunFrames(int count) {
    for (int i = 0; i < count && !HasQuit(); ++i) RunFrame();
}

void Player::Run(int targetFrameRate) {
    // A negative rate falls back to the application's setting, then to 60: with -1 and a setting
    // of 30 a frame lasts about 33.3 ms. An explicit 0 skips this and leaves pacing off.
    if (targetFrameRate < 0) targetFrameRate = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
    Time::SetClock(std::make_unique<RealClock>());
    Application::set_isPlaying(true);
    using Clock = std::chrono::steady_clock;
    const auto frameTime = targetFrameRate > 0 ? std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(1.0 / targetFrameRate))
                                               : Clock::duration::zero();
    auto next = Clock::now();
    while (!HasQuit()) {
        RunFrame();
        if (targetFrameRate > 0) {
            // Each deadline is counted from the previous one, not from now, so small oversleeps do
            // not add up.
            next += frameTime;
            const auto now = Clock::now();
            if (next > now) {
                std::this_thread::sleep_until(next);
            } else {
                next = now;  // running late: do not try to catch up
            }
        }
    }
    Application::set_isPlaying(false);
    // This also clears hasQuit, so HasQuit reads false once Run has returned.
    Reset();
}

bool Player::IsInFrame() { return P().inFrame; }

int Player::AddFrameCallback(Phase phase, std::function<void()> callback, int order) {
    PlayerState& p = P();
    // Reset does not restart the counter, so an old id cannot hit a newer callback.
    const int id = p.nextCallbackId++;
    Callback c{id, phase, order, std::make_shared<std::function<void()>>(std::move(callback))};
    if (p.callbackDepth > 0) {
        p.added.push_back(std::move(c));
    } else {
        Insert(std::move(c));
    }
    return id;
}

void Player::RemoveFrameCallback(int id) {
    PlayerState& p = P();
    // Additions still waiting are blanked here and dropped by the merge; outside a pass this list
    // is empty.
    for (Callback& c : p.added) {
        if (c.id == id) c.run = nullptr;
    }
    auto it = std::find_if(p.callbacks.begin(), p.callbacks.end(), [id](const Callback& c) { return c.id == id; });
    if (it == p.callbacks.end()) return;
    if (p.callbackDepth > 0) {
        it->run = nullptr;
        p.callbacksRemoved = true;
    } else {
        p.callbacks.erase(it);
    }
}

void Player::SendApplicationPause(bool paused) {
    Object::FreeHold hold;
    BehaviourRunner::SendApplicationPause(paused);
}

bool Player::HasQuit() { return P().hasQuit; }

void Player::Reset() {
    if (P().inFrame) throw std::logic_error("the player cannot be reset inside a frame");
    {
        Object::FreeHold hold;
        CoroutineScheduler::Reset();
        // Top-level game objects take their children and components along.
        for (;;) {
            // The roots are fetched anew each round because destroying an object changes the list.
            const std::vector<Transform*>& roots = Transform::Roots();
            if (roots.empty()) break;
            GameObject* go = roots.back()->gameObject();
            // A root without a game object would stay last and keep the loop going;
            // DestroyAllObjects takes what remains.
            if (go == nullptr) break;
            Object::DestroyImmediate(go);
        }
        Object::DestroyAllObjects();
        // Drops coroutines started while the objects were being destroyed.
        CoroutineScheduler::Reset();
        AudioDevice::Reset();
    }
    BehaviourRunner::Compact();
    Time::Reset();
    Input::Reset();
    GuiSystem::Reset();
    Application::ClearQuitRequest();
    P().hasQuit = false;
}

}  // namespace engine
