/*
 * Turns activation, enabling and destruction into guarded lifecycle calls, and runs the per-frame
 * messages over one global list. Three flags on each behaviour record what has been sent, so
 * repeated or nested state changes do not repeat a message. Enabling appends to the list and
 * queues a pending Start; disabling only empties the slot, so a running pass keeps valid indices.
 * Compact closes the gaps between passes.
 */
#include "engine/MonoBehaviour.h"

#include <vector>

#include "engine/Guarded.h"

namespace engine {
namespace {

struct RunnerState {
    // Enabled, active, awake behaviours; a null slot is one that left.
    std::vector<MonoBehaviour*> enabled;
    // May hold the same behaviour twice if it is disabled and enabled again before its Start;
    // started_ makes the second entry harmless.
    std::vector<Ref<MonoBehaviour>> startQueue;
    int holes = 0;
    int passDepth = 0;
};

RunnerState& R() {
    // Never deleted, so behaviours destroyed during static destruction can still reach the list.
    static RunnerState* r = new RunnerState();
    return *r;
}

// Keeps a pass's list from being compacted under it.
struct Pass {
    // A depth rather than a flag, because a message may start another pass; the destructor
    // restores it even when an unguarded visit throws.
    Pass() { ++R().passDepth; }
    ~Pass() { --R().passDepth; }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
};

}  // namespace

// ---------------------------------------------------------------------------

MonoBehaviour::~MonoBehaviour() {
    if (runIndex_ >= 0) BehaviourRunner::Remove(this);
}

Coroutine MonoBehaviour::StartCoroutine(IEnumerator routine) {
    return CoroutineScheduler::Start(this, std::move(routine));
}

void MonoBehaviour::StopCoroutine(const Coroutine& coroutine) { CoroutineScheduler::Stop(this, coroutine); }

void MonoBehaviour::StopCoroutine(const IEnumerator& routine) { CoroutineScheduler::Stop(this, routine); }

void MonoBehaviour::StopAllCoroutines() { CoroutineScheduler::StopAll(this); }

// The flag and the list entry are set before OnEnable runs, so an OnEnable that disables its own
// component gets a matching OnDisable.
void MonoBehaviour::SendEnable() {
    enableSent_ = true;
    BehaviourRunner::Add(this);
    if (!started_) BehaviourRunner::QueueStart(this);
    InvokeGuarded("OnEnable", this, [this] { OnEnable(); });
}

void MonoBehaviour::SendDisable() {
    enableSent_ = false;
    BehaviourRunner::Remove(this);
    InvokeGuarded("OnDisable", this, [this] { OnDisable(); });
}

void MonoBehaviour::SendDimensionsChanged() {
    if (!awoken_) return;
    InvokeGuarded("OnRectTransformDimensionsChange", this, [this] { OnRectTransformDimensionsChange(); });
}

// awoken_ is set before the call, so a nested activation cannot run Awake twice. If Awake itself
// led to OnEnable, enableSent_ stops a second one.
void MonoBehaviour::HandleActivation() {
    Ref<MonoBehaviour> self(this);
    if (!awoken_) {
        awoken_ = true;
        InvokeGuarded("Awake", this, [this] { Awake(); });
    }
    // Awake may have disabled, deactivated or destroyed it.
    if (!self.IsAlive() || enableSent_ || !enabled()) return;
    GameObject* go = gameObject();
    if (go == nullptr || !go->activeInHierarchy()) return;
    SendEnable();
}

void MonoBehaviour::HandleDeactivation() {
    if (enableSent_) SendDisable();
    // Needed even when no OnDisable was due, since a disabled behaviour may still have coroutines
    // running.
    CoroutineScheduler::StopAll(this);
}

void MonoBehaviour::HandleEnabledChanged() {
    // Before Awake a change of the flag sends nothing; HandleActivation reads enabled() when the
    // time comes.
    if (!awoken_) return;
    GameObject* go = gameObject();
    if (go == nullptr || !go->activeInHierarchy()) return;
    if (enabled() && !enableSent_) {
        SendEnable();
    } else if (!enabled() && enableSent_) {
        SendDisable();
    }
}

void MonoBehaviour::OnDestroyObject() {
    Object::FreeHold hold;
    if (enableSent_) SendDisable();
    CoroutineScheduler::StopAll(this);
    if (awoken_) InvokeGuarded("OnDestroy", this, [this] { OnDestroy(); });
    // Coroutines started by OnDestroy or OnDisable end here too.
    CoroutineScheduler::StopAll(this);
    // OnDestroy may have enabled the behaviour again, and the list holds raw pointers, so the slot
    // must be emptied before the object goes.
    if (runIndex_ >= 0) BehaviourRunner::Remove(this);
    Behaviour::OnDestroyObject();
}

// ---------------------------------------------------------------------------

void BehaviourRunner::Add(MonoBehaviour* behaviour) {
    if (behaviour->runIndex_ >= 0) return;
    RunnerState& r = R();
    behaviour->runIndex_ = static_cast<int>(r.enabled.size());
    r.enabled.push_back(behaviour);
}

void BehaviourRunner::Remove(MonoBehaviour* behaviour) {
    if (behaviour->runIndex_ < 0) return;
    RunnerState& r = R();
    // The slot is emptied, not erased: removing B from [A, B, C] leaves [A, null, C], and C keeps
    // index 2.
    r.enabled[static_cast<std::size_t>(behaviour->runIndex_)] = nullptr;
    behaviour->runIndex_ = -1;
    ++r.holes;
}

void BehaviourRunner::QueueStart(MonoBehaviour* behaviour) { R().startQueue.emplace_back(behaviour); }

void BehaviourRunner::Compact() {
    RunnerState& r = R();
    // Moving entries during a pass would make it skip or repeat behaviours. The write position
    // never overtakes the read position, so packing in place keeps the order.
    if (r.passDepth > 0 || r.holes == 0) return;
    std::size_t out = 0;
    for (MonoBehaviour* b : r.enabled) {
        if (b == nullptr) continue;
        b->runIndex_ = static_cast<int>(out);
        r.enabled[out++] = b;
    }
    r.enabled.resize(out);
    r.holes = 0;
}

int BehaviourRunner::EnabledCount() {
    const RunnerState& r = R();
    return static_cast<int>(r.enabled.size()) - r.holes;
}

void BehaviourRunner::RunStarts() {
    RunnerState& r = R();
    Pass pass;
    // Behaviours enabled by a Start join this pass.
    for (std::size_t i = 0; i < r.startQueue.size(); ++i) {
        MonoBehaviour* b = r.startQueue[i].Get();
        // An entry disabled before its turn is dropped with the queue; enabling it again queues it
        // anew.
        if (b == nullptr || b->started_ || !b->enableSent_) continue;
        // Set before the call, so a Start that throws is not run again.
        b->started_ = true;
        InvokeGuarded("Start", b, [b] { b->Start(); });
    }
    r.startQueue.clear();
}

template <class F>
void BehaviourRunner::SendToEnabled(std::string_view message, bool startedOnly, F send) {
    RunnerState& r = R();
    Pass pass;
    // Behaviours enabled during the pass wait for the next one.
    const std::size_t n = r.enabled.size();
    // Indexing is required, as a message may enable behaviours and reallocate the vector. Those
    // disabled meanwhile show up as null.
    for (std::size_t i = 0; i < n; ++i) {
        MonoBehaviour* b = r.enabled[i];
        if (b == nullptr || (startedOnly && !b->started_)) continue;
        InvokeGuarded(message, b, [b, &send] { send(b); });
    }
}

void BehaviourRunner::RunUpdates() {
    SendToEnabled("Update", true, [](MonoBehaviour* b) { b->Update(); });
}

void BehaviourRunner::RunLateUpdates() {
    SendToEnabled("LateUpdate", true, [](MonoBehaviour* b) { b->LateUpdate(); });
}

void BehaviourRunner::SendApplicationPause(bool paused) {
    SendToEnabled("OnApplicationPause", false, [paused](MonoBehaviour* b) { b->OnApplicationPause(paused); });
}

void BehaviourRunner::ForEachStarted(void (*visit)(MonoBehaviour*, void*), void* context) {
    RunnerState& r = R();
    Pass pass;
    const std::size_t n = r.enabled.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Looked up again each time: a visit may disable later behaviours.
        MonoBehaviour* b = r.enabled[i];
        if (b != nullptr && b->started_) visit(b, context);
    }
}

bool BehaviourRunner::SendOnGUI(MonoBehaviour* behaviour) {
    // True means that nothing threw, which includes the case where nothing was sent.
    if (behaviour == nullptr || behaviour->runIndex_ < 0) return true;
    return InvokeGuarded("OnGUI", behaviour, [behaviour] { behaviour->OnGUI(); });
}

void BehaviourRunner::SendApplicationQuit() {
    SendToEnabled("OnApplicationQuit", false, [](MonoBehaviour* b) { b->OnApplicationQuit(); });
}

}  // namespace engine
