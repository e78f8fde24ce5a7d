/*
 * Runs coroutines in step with the frame loop. Start takes a pooled record and steps it to its
 * first yield; Step resumes the routine and hands what it yielded to BeginWait, which stores the
 * wait that Ready tests in later Resume passes. Finish ends a record together with the routines
 * nested in it. They share one SchedulerState, whose passDepth must be above zero while records
 * are stepped or ended, so that Compact cannot recycle them under a running loop.
 */
#include "engine/Coroutine.h"

#include <memory>
#include <vector>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Guarded.h"
#include "engine/MonoBehaviour.h"
#include "engine/Time.h"

namespace engine {

namespace {

// A static object, because Current returns a reference; its default kind makes an empty or ended
// routine read as a next-frame wait.
const YieldInstruction& NoInstruction() {
    static const YieldInstruction none;
    return none;
}

}  // namespace

const YieldInstruction& IEnumerator::Current() const { return impl_ ? impl_->Current() : NoInstruction(); }

// ---------------------------------------------------------------------------
// The frame of a C++ coroutine.

namespace detail {

CoroutineFrame::~CoroutineFrame() { DestroyFrame(); }

void CoroutineFrame::DestroyFrame() {
    if (handle_) {
        Handle h = handle_;
        // Cleared before destroy, since destructors of the frame's locals may call Dispose or
        // MoveNext on this same object and must find no frame.
        handle_ = nullptr;
        h.destroy();
    }
}

bool CoroutineFrame::MoveNext() {
    if (!handle_ || handle_.done()) return false;
    // Resuming a coroutine that is not suspended is undefined in C++, so a body that calls its own
    // MoveNext gets an exception instead.
    if (running_) throw std::logic_error("a coroutine cannot resume itself");
    running_ = true;
    handle_.resume();
    running_ = false;
    // The promise lives inside the frame, so the error is taken out before DestroyFrame and
    // rethrown after it.
    if (std::exception_ptr error = std::exchange(handle_.promise().error, nullptr)) {
        DestroyFrame();
        std::rethrow_exception(error);
    }
    if (disposePending_ || handle_.done()) {
        // Ended: free its locals now rather than when the last handle goes.
        DestroyFrame();
        return false;
    }
    return true;
}

const YieldInstruction& CoroutineFrame::Current() const {
    return handle_ ? handle_.promise().current : NoInstruction();
}

void CoroutineFrame::Dispose() {
    if (running_) {
        // A frame cannot be destroyed while its body runs; MoveNext does it once the body
        // suspends.
        disposePending_ = true;
    } else {
        DestroyFrame();
    }
}

void CoroutineFrame::Reset() { throw NotSupportedError("a coroutine cannot be reset"); }

// ---------------------------------------------------------------------------
// Scheduler records, pooled: a steady frame allocates nothing.

struct CoroutineRecord {
    std::uint64_t serial = 0;
    Ref<MonoBehaviour> owner;
    const MonoBehaviour* ownerKey = nullptr;
    std::shared_ptr<Enumerator> routine;
    // The wait of the last yield.
    YieldInstruction::Kind wait = YieldInstruction::Kind::NextFrame;
    float deadline = 0.0f;
    std::uint64_t yieldFrame = 0;
    std::uint64_t yieldTick = 0;
    Coroutine awaited;
    std::shared_ptr<AsyncOperation> operation;
    // Set for a routine started because its parent yielded it: it ends with
    // the parent.
    CoroutineRecord* parent = nullptr;
    std::uint64_t parentSerial = 0;
    bool running = false;
    bool stopRequested = false;
    bool done = true;
};

}  // namespace detail

using detail::CoroutineRecord;

namespace {

struct SchedulerState {
    // Owns the records and never shrinks, so the raw pointers in old Coroutine handles stay
    // readable.
    std::vector<std::unique_ptr<CoroutineRecord>> storage;
    std::vector<CoroutineRecord*> free;
    // Live records in start order; ended ones are removed when no pass runs.
    std::vector<CoroutineRecord*> active;
    std::uint64_t nextSerial = 1;
    // Counts phase passes, so that an end-of-frame wait yielded during an
    // end-of-frame pass waits for the next frame's.
    std::uint64_t tick = 0;
    int passDepth = 0;
    bool finishedDuringPass = false;
};

SchedulerState& S() {
    static SchedulerState* s = new SchedulerState();
    return *s;
}

CoroutineRecord* Acquire() {
    SchedulerState& s = S();
    if (s.free.empty()) {
        s.storage.push_back(std::make_unique<CoroutineRecord>());
        s.free.push_back(s.storage.back().get());
    }
    CoroutineRecord* r = s.free.back();
    s.free.pop_back();
    r->serial = s.nextSerial++;
    r->done = false;
    r->running = false;
    r->stopRequested = false;
    r->parent = nullptr;
    r->parentSerial = 0;
    r->wait = YieldInstruction::Kind::NextFrame;
    r->deadline = 0.0f;
    r->yieldFrame = 0;
    r->yieldTick = 0;
    r->awaited = Coroutine();
    s.active.push_back(r);
    return r;
}

// Moves the live records to the front in place, keeping start order: A, ended B, C becomes A, C,
// and B goes to the free list.
void Compact() {
    SchedulerState& s = S();
    if (s.passDepth > 0) return;
    std::size_t out = 0;
    for (CoroutineRecord* r : s.active) {
        if (r->done) {
            r->owner.Reset();
            r->ownerKey = nullptr;
            s.free.push_back(r);
        } else {
            s.active[out++] = r;
        }
    }
    s.active.resize(out);
}

void Finish(CoroutineRecord* r);

void Stop(CoroutineRecord* r) {
    if (r->done) return;
    if (r->running) {
        r->stopRequested = true;
    } else {
        Finish(r);
    }
}

void Finish(CoroutineRecord* r) {
    if (r->done) return;
    // Set first, so that a destructor run below which stops this same record returns at once
    // instead of ending it twice.
    r->done = true;
    SchedulerState& s = S();
    s.finishedDuringPass = true;
    r->awaited = Coroutine();
    r->operation = nullptr;
    // Releasing the routine may free its frame and run its locals'
    // destructors; hold freed objects until it is done.
    {
        Object::FreeHold hold;
        std::shared_ptr<Enumerator> routine = std::move(r->routine);
        routine.reset();
    }
    // Nested routines end with their parent.
    for (std::size_t i = 0; i < s.active.size(); ++i) {
        CoroutineRecord* child = s.active[i];
        if (!child->done && child->parent == r && child->parentSerial == r->serial) Stop(child);
    }
    Compact();
}

void Step(CoroutineRecord* r);

void BeginWait(CoroutineRecord* r, const YieldInstruction& y) {
    r->yieldFrame = Time::frameSerial();
    r->yieldTick = S().tick;
    r->wait = y.kind;
    switch (y.kind) {
        case YieldInstruction::Kind::NextFrame:
        case YieldInstruction::Kind::EndOfFrame:
            break;
        // Deadlines are single precision, like the times game code reads: a
        // wait of 0.05 s at 60 frames a second ends on the third frame.
        case YieldInstruction::Kind::Seconds:
            r->deadline = Time::time() + y.seconds;
            break;
        case YieldInstruction::Kind::SecondsRealtime:
            r->deadline = Time::realtimeSinceStartup() + y.seconds;
            break;
        case YieldInstruction::Kind::Coroutine:
            r->awaited = y.coroutine;
            break;
        case YieldInstruction::Kind::AsyncOperation:
            r->operation = y.operation;
            if (!r->operation) r->wait = YieldInstruction::Kind::NextFrame;
            break;
        case YieldInstruction::Kind::Routine: {
            std::shared_ptr<Enumerator> nested = y.routine;
            if (!nested) {
                r->wait = YieldInstruction::Kind::NextFrame;
                break;
            }
            // Runs to its first yield now; the parent waits until it ends.
            CoroutineRecord* child = Acquire();
            child->owner = r->owner;
            child->ownerKey = r->ownerKey;
            child->routine = std::move(nested);
            child->parent = r;
            child->parentSerial = r->serial;
            // Recorded before the child steps: that step runs game code which may end the parent,
            // and a wait written afterwards would put back what Finish cleared.
            r->wait = YieldInstruction::Kind::Coroutine;
            r->awaited = Coroutine::FromRecord(child);
            Step(child);
            break;
        }
    }
}

// Resumes the routine once, then either finishes the record or stores its next wait. Callers keep
// passDepth above zero, as r is still used after game code has run.
void Step(CoroutineRecord* r) {
    if (r->done || r->running) return;
    MonoBehaviour* owner = r->owner.Get();
    if (owner == nullptr) {
        Finish(r);
        return;
    }
    // Keeps the routine alive through the step: a CoroutineScheduler::Reset called from inside it
    // finishes even this running record and drops the record's own reference. The check of done
    // below catches that case.
    std::shared_ptr<Enumerator> routine = r->routine;
    r->running = true;
    bool more = false;
    {
        // Covers the catch block as well, where owner is used as a raw pointer although the
        // routine may have destroyed it.
        Object::FreeHold hold;
        try {
            more = routine->MoveNext();
        } catch (...) {
            LogCurrentException("a coroutine", owner);
            more = false;
        }
    }
    r->running = false;
    if (r->done) return;
    // A routine that yielded still ends if it was stopped, or its owner destroyed, during the
    // step.
    if (!more || r->stopRequested || !r->owner.IsAlive()) {
        Finish(r);
        return;
    }
    BeginWait(r, routine->Current());
}

bool Ready(const CoroutineRecord* r, CoroutineScheduler::Phase phase, std::uint64_t passTick) {
    using Kind = YieldInstruction::Kind;
    const bool update = phase == CoroutineScheduler::Phase::Update;
    // Judged by pass, not by frame: a wait yielded in Update pass 7 resumes in end-of-frame pass
    // 8, while one yielded during pass 8 fails 8 < 8 and waits for the next end-of-frame pass.
    if (r->wait == Kind::EndOfFrame) return !update && r->yieldTick < passTick;
    // Holds the other waits to a later frame, even those already met: WaitForSeconds(0) yielded in
    // frame 12 resumes in frame 13 at the earliest.
    if (r->yieldFrame >= Time::frameSerial()) return false;
    switch (r->wait) {
        case Kind::NextFrame:
            return update;
        case Kind::Seconds:
            return update && Time::time() >= r->deadline;
        case Kind::SecondsRealtime:
            return update && Time::realtimeSinceStartup() >= r->deadline;
        case Kind::AsyncOperation:
            return update && r->operation->isDone();
        case Kind::Coroutine:
            // Whatever the phase: a parent goes on as soon as its child ends.
            return !r->awaited.IsRunning();
        case Kind::Routine:
        case Kind::EndOfFrame:
            break;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------

bool Coroutine::IsRunning() const {
    // For a handle of serial 7 whose record was reused under serial 12, the numbers differ and the
    // result is false, though the record itself is running.
    return record_ != nullptr && record_->serial == serial_ && !record_->done;
}

Coroutine Coroutine::FromRecord(detail::CoroutineRecord* record) { return Coroutine(record, record->serial); }

// A destroyed owner throws; an empty routine or an inactive game object only logs an error and
// gives a null handle. The returned handle may already have ended, when the routine finishes in
// its first step.
Coroutine CoroutineScheduler::Start(MonoBehaviour* owner, IEnumerator routine) {
    if (owner == nullptr || !owner->IsAlive()) {
        throw MissingReferenceError("a coroutine cannot be started on a destroyed behaviour");
    }
    if (!routine) {
        Debug::LogError("StartCoroutine was given no routine on '" + owner->name() + "'");
        return {};
    }
    GameObject* go = owner->gameObject();
    if (go == nullptr || !go->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" + owner->name() +
                        "' is inactive!");
        return {};
    }
    CoroutineRecord* r = Acquire();
    r->owner = owner;
    r->ownerKey = owner;
    r->routine = routine.get();
    Coroutine handle = Coroutine::FromRecord(r);
    S().passDepth++;
    Step(r);
    S().passDepth--;
    Compact();
    return handle;
}

void CoroutineScheduler::Stop(const MonoBehaviour* owner, const Coroutine& coroutine) {
    if (!coroutine.IsRunning() || coroutine.record_->ownerKey != owner) return;
    S().passDepth++;
    engine::Stop(coroutine.record_);
    S().passDepth--;
    Compact();
}

void CoroutineScheduler::Stop(const MonoBehaviour* owner, const IEnumerator& routine) {
    if (!routine) return;
    SchedulerState& s = S();
    s.passDepth++;
    for (std::size_t i = 0; i < s.active.size(); ++i) {
        CoroutineRecord* r = s.active[i];
        // No early exit, since one IEnumerator may have been started more than once.
        if (!r->done && r->ownerKey == owner && r->routine == routine.get()) engine::Stop(r);
    }
    s.passDepth--;
    Compact();
}

void CoroutineScheduler::StopAll(const MonoBehaviour* owner) {
    SchedulerState& s = S();
    s.passDepth++;
    for (std::size_t i = 0; i < s.active.size(); ++i) {
        CoroutineRecord* r = s.active[i];
        if (!r->done && r->ownerKey == owner) engine::Stop(r);
    }
    s.passDepth--;
    Compact();
}

void CoroutineScheduler::Resume(Phase phase) {
    SchedulerState& s = S();
    const std::uint64_t passTick = ++s.tick;
    s.passDepth++;
    // A coroutine that ends during a pass may release a parent the pass has
    // already gone by: go round again until nothing ends.
    do {
        // A parent at index 0 waiting for a child at index 1 is passed before the child ends; the
        // flag then brings a second round, which resumes the parent in the same pass.
        s.finishedDuringPass = false;
        // Records started during a round lie beyond n. A further round visits them, but Ready
        // holds their new waits back for a later frame or pass.
        const std::size_t n = s.active.size();
        for (std::size_t i = 0; i < n && i < s.active.size(); ++i) {
            CoroutineRecord* r = s.active[i];
            if (r->done || r->running) continue;
            if (!r->owner.IsAlive()) {
                Finish(r);
                continue;
            }
            if (Ready(r, phase, passTick)) Step(r);
        }
    } while (s.finishedDuringPass);
    s.passDepth--;
    Compact();
}

int CoroutineScheduler::RunningCount() {
    int n = 0;
    // Ended records stay listed until Compact, so they are skipped; nested routines count on their
    // own.
    for (const CoroutineRecord* r : S().active) n += r->done ? 0 : 1;
    return n;
}

void CoroutineScheduler::Reset() {
    SchedulerState& s = S();
    s.passDepth++;
    // Finish rather than Stop, so a running record ends too. The size is read again each time,
    // which also catches coroutines started by destructors.
    for (std::size_t i = 0; i < s.active.size(); ++i) Finish(s.active[i]);
    s.passDepth--;
    Compact();
}

}  // namespace engine
