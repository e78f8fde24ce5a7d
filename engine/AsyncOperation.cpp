/*
 * Keeps started operations in one locked list and advances them once per pass. A pass takes the
 * whole list, works on it unlocked, then puts the unfinished ones back ahead of those registered
 * meanwhile.
 */
#include "engine/AsyncOperation.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {

struct Running {
    std::mutex mutex;
    std::vector<std::shared_ptr<AsyncOperation>> ops;
};

Running& TheRunning() {
    // Never freed, so it stays usable while other statics are destroyed.
    static Running* r = new Running();
    return *r;
}

}  // namespace

AsyncOperation::AsyncOperation() = default;
AsyncOperation::~AsyncOperation() = default;

void detail::RegisterAsyncOperation(std::shared_ptr<AsyncOperation> op) {
    Running& r = TheRunning();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.ops.push_back(std::move(op));
}

void AsyncOperation::AdvanceAll() {
    std::vector<std::shared_ptr<AsyncOperation>> batch;
    {
        Running& r = TheRunning();
        std::lock_guard<std::mutex> lock(r.mutex);
        // Advance must run unlocked: it may start another operation, which locks this same
        // non-recursive mutex.
        batch.swap(r.ops);
    }
    std::vector<std::shared_ptr<AsyncOperation>> still;
    for (auto& op : batch) {
        // One finished early through MarkDone is not advanced, only dropped from the list.
        if (!op->done_ && op->Advance()) op->done_ = true;
        if (!op->done_) still.push_back(std::move(op));
    }
    Running& r = TheRunning();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Operations started during this pass wait for the next frame.
    still.insert(still.end(), r.ops.begin(), r.ops.end());
    r.ops.swap(still);
}

}  // namespace engine
