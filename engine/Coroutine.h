// Coroutines: long operations written as C++ coroutines returning
// IEnumerator, started on a MonoBehaviour and resumed by the frame loop.
//
//     IEnumerator Fade() {
//         co_yield nullptr;                     // the next frame
//         co_yield WaitForSeconds(1.0f);        // scaled time
//         co_yield WaitForSecondsRealtime(10);  // real time
//         co_yield WaitForEndOfFrame();         // after this frame's rendering
//         co_yield StartCoroutine(Other());     // until that coroutine ends
//         co_yield Other();                     // runs it nested, until it ends
//         co_yield request;                     // until an AsyncOperation is done
//     }
//
// Nothing runs until the first MoveNext, which StartCoroutine calls at once:
// the body runs up to its first yield inside StartCoroutine. Every wait
// resumes in a later frame than the one it was yielded in (the end-of-frame
// wait excepted, which resumes at the end of the same frame).
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "engine/AsyncOperation.h"

namespace engine {

class Enumerator;
class MonoBehaviour;

namespace detail {
struct CoroutineRecord;
class CoroutineFrame;
}  // namespace detail

// Raised by operations an enumerator does not support (Reset of a coroutine).
class NotSupportedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};

// Waits in real time: unaffected by the time scale and by the frame delta cap.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};

struct WaitForEndOfFrame {};

// A started coroutine, as StartCoroutine returns it. A default handle is
// none; a handle stays non-null after its coroutine has ended (IsRunning
// tells), and stopping an ended one does nothing.
class Coroutine {
public:
    Coroutine() = default;
    bool IsRunning() const;
    explicit operator bool() const { return record_ != nullptr; }
    friend bool operator==(const Coroutine& a, std::nullptr_t) { return a.record_ == nullptr; }
    friend bool operator==(const Coroutine& a, const Coroutine& b) {
        return a.record_ == b.record_ && a.serial_ == b.serial_;
    }

    // Engine side: the handle of a scheduler record.
    static Coroutine FromRecord(detail::CoroutineRecord* record);

private:
    friend class CoroutineScheduler;
    Coroutine(detail::CoroutineRecord* record, std::uint64_t serial) : record_(record), serial_(serial) {}
    detail::CoroutineRecord* record_ = nullptr;
    std::uint64_t serial_ = 0;
};

// What a coroutine step yielded: the wait before its next step.
struct YieldInstruction {
    enum class Kind { NextFrame, Seconds, SecondsRealtime, EndOfFrame, Coroutine, Routine, AsyncOperation };
    Kind kind = Kind::NextFrame;
    float seconds = 0.0f;
    Coroutine coroutine;
    std::shared_ptr<Enumerator> routine;
    std::shared_ptr<AsyncOperation> operation;

    void Clear(Kind k) {
        kind = k;
        seconds = 0.0f;
        coroutine = Coroutine();
        routine = nullptr;
        operation = nullptr;
    }
};

// An enumerator the frame loop can run as a coroutine. C++ coroutines
// returning IEnumerator are one kind; a hand-written state machine can derive
// from this class and be wrapped in an IEnumerator too.
class Enumerator {
public:
    virtual ~Enumerator() = default;
    // Runs to the next yield; false once the routine has ended.
    virtual bool MoveNext() = 0;
    // The wait of the last yield.
    virtual const YieldInstruction& Current() const = 0;
    // Ends the routine; a later MoveNext returns false.
    virtual void Dispose() {}
    virtual void Reset() { throw NotSupportedError("this enumerator cannot be reset"); }
};

// The handle game code keeps and passes around; copies share one routine.
class IEnumerator {
public:
    struct promise_type;

    IEnumerator() = default;
    explicit IEnumerator(std::shared_ptr<Enumerator> enumerator) : impl_(std::move(enumerator)) {}

    bool MoveNext() { return impl_ && impl_->MoveNext(); }
    const YieldInstruction& Current() const;
    // Ends the routine now: its locals are destroyed (at once, or after its
    // current step when it disposes itself), and a scheduler running it
    // drops it.
    void Dispose() {
        if (impl_) impl_->Dispose();
    }
    void Reset() {
        if (impl_) impl_->Reset();
    }

    explicit operator bool() const { return impl_ != nullptr; }
    const std::shared_ptr<Enumerator>& get() const { return impl_; }
    friend bool operator==(const IEnumerator& a, const IEnumerator& b) { return a.impl_ == b.impl_; }

private:
    std::shared_ptr<Enumerator> impl_;
};

struct IEnumerator::promise_type {
    YieldInstruction current;
    std::exception_ptr error;

    IEnumerator get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t) {
        current.Clear(YieldInstruction::Kind::NextFrame);
        return {};
    }
    std::suspend_always yield_value(WaitForSeconds wait) {
        current.Clear(YieldInstruction::Kind::Seconds);
        current.seconds = wait.seconds;
        return {};
    }
    std::suspend_always yield_value(WaitForSecondsRealtime wait) {
        current.Clear(YieldInstruction::Kind::SecondsRealtime);
        current.seconds = wait.seconds;
        return {};
    }
    std::suspend_always yield_value(WaitForEndOfFrame) {
        current.Clear(YieldInstruction::Kind::EndOfFrame);
        return {};
    }
    std::suspend_always yield_value(Coroutine coroutine) {
        current.Clear(YieldInstruction::Kind::Coroutine);
        current.coroutine = coroutine;
        return {};
    }
    std::suspend_always yield_value(IEnumerator routine) {
        current.Clear(YieldInstruction::Kind::Routine);
        current.routine = routine.get();
        return {};
    }
    template <class T, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, T>>>
    std::suspend_always yield_value(const std::shared_ptr<T>& operation) {
        current.Clear(YieldInstruction::Kind::AsyncOperation);
        current.operation = operation;
        return {};
    }
};

namespace detail {

// The Enumerator of a C++ coroutine: owns its frame.
class CoroutineFrame final : public Enumerator {
public:
    using Handle = std::coroutine_handle<IEnumerator::promise_type>;
    explicit CoroutineFrame(Handle handle) : handle_(handle) {}
    ~CoroutineFrame() override;
    CoroutineFrame(const CoroutineFrame&) = delete;
    CoroutineFrame& operator=(const CoroutineFrame&) = delete;

    bool MoveNext() override;
    const YieldInstruction& Current() const override;
    void Dispose() override;
    void Reset() override;

private:
    void DestroyFrame();
    Handle handle_;
    bool running_ = false;
    bool disposePending_ = false;
};

}  // namespace detail

inline IEnumerator IEnumerator::promise_type::get_return_object() {
    return IEnumerator(std::make_shared<detail::CoroutineFrame>(
        std::coroutine_handle<promise_type>::from_promise(*this)));
}

// The frame loop's side of coroutines. Game code uses MonoBehaviour's
// StartCoroutine / StopCoroutine / StopAllCoroutines instead.
class CoroutineScheduler {
public:
    enum class Phase { Update, EndOfFrame };

    static Coroutine Start(MonoBehaviour* owner, IEnumerator routine);
    static void Stop(const MonoBehaviour* owner, const Coroutine& coroutine);
    static void Stop(const MonoBehaviour* owner, const IEnumerator& routine);
    static void StopAll(const MonoBehaviour* owner);
    // Resumes every coroutine whose wait is over in this phase.
    static void Resume(Phase phase);
    static int RunningCount();
    // Drops every coroutine (between tests).
    static void Reset();
};

}  // namespace engine
