#include "engine/Object.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/Debug.h"

namespace engine {
namespace {

struct Store {
    std::mutex mutex;
    std::unordered_map<Object*, std::unique_ptr<Object>> owned;
    std::vector<Ref<Object>> pending;
};

Store& TheStore() {
    static Store* store = new Store();  // outlives every static destructor
    return *store;
}

std::atomic<int> g_nextInstanceId{1};

}  // namespace

Object::Object()
    : instanceId_(g_nextInstanceId.fetch_add(1)),
      slot_(std::make_shared<detail::ObjectSlot>()) {
    slot_->object = this;
}

Object::~Object() { slot_->object = nullptr; }

void Object::Adopt(std::unique_ptr<Object> object) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    Object* raw = object.get();
    store.owned.emplace(raw, std::move(object));
}

void Object::Destroy(Object* object) {
    if (object == nullptr || !object->IsAlive() || object->destroyRequested_) return;
    object->destroyRequested_ = true;
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.pending.emplace_back(object);
}

void Object::DestroyImmediate(Object* object) {
    if (object == nullptr || !object->IsAlive()) return;
    object->destroyRequested_ = true;
    // Dispose while still reachable, so the object can tear down what hangs on it.
    object->OnDestroyObject();
    object->slot_->object = nullptr;
    std::unique_ptr<Object> owned;
    {
        Store& store = TheStore();
        std::lock_guard<std::mutex> lock(store.mutex);
        auto it = store.owned.find(object);
        if (it != store.owned.end()) {
            owned = std::move(it->second);
            store.owned.erase(it);
        }
    }
    // Objects not created through New (members, stack objects in tests) are
    // only marked dead; their owner frees them.
}

void Object::ProcessPendingDestroys() {
    for (;;) {
        std::vector<Ref<Object>> batch;
        {
            Store& store = TheStore();
            std::lock_guard<std::mutex> lock(store.mutex);
            batch.swap(store.pending);
        }
        if (batch.empty()) return;
        // Destroying one object may request more destroys: loop until none is left.
        for (auto& ref : batch) DestroyImmediate(ref.Get());
    }
}

std::size_t Object::LiveObjectCount() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.owned.size();
}

}  // namespace engine
