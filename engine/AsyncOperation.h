// An operation that completes on a later frame (an asynchronous resource
// load, for instance); coroutines can wait for one.
#pragma once

#include <memory>

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation();

    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }

    // Called by the frame loop once per frame, before coroutines resume:
    // every operation started before this frame gets one Advance. An
    // operation that finishes marks itself done; it then stops being advanced.
    static void AdvanceAll();

protected:
    AsyncOperation();
    // Does one frame's work; returns true once the operation is complete.
    virtual bool Advance() = 0;
    // For operations that must be finished at once (a synchronous load of the
    // same resource, for instance).
    void MarkDone() { done_ = true; }

private:
    bool done_ = false;
};

// Operations are shared between their starter and the frame loop.
template <class T>
using AsyncHandle = std::shared_ptr<T>;

namespace detail {
void RegisterAsyncOperation(std::shared_ptr<AsyncOperation> op);
}

// Creates an operation and hands it to the frame loop.
template <class T, class... Args>
std::shared_ptr<T> StartAsyncOperation(Args&&... args) {
    auto op = std::make_shared<T>(std::forward<Args>(args)...);
    detail::RegisterAsyncOperation(op);
    return op;
}

}  // namespace engine
