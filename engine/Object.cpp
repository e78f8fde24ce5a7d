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
    // Destroyed objects whose memory waits for the outermost FreeHold to end.
    std::vector<std::unique_ptr<Object>> graveyard;
    int holdDepth = 0;
};

Store& TheStore() {
    static Store* store = new Store();  // outlives every static destructor
    return *store;
}

std::atomic<int> g_nextInstanceId{1};

void FlushGraveyard() {
    for (;;) {
        std::vector<std::unique_ptr<Object>> dead;
        {
            Store& store = TheStore();
            std::lock_guard<std::mutex> lock(store.mutex);
            if (store.holdDepth > 0 || store.graveyard.empty()) return;
            dead.swap(store.graveyard);
        }
        // Destructors may destroy more objects; loop until none is left.
        dead.clear();
    }
}

}  // namespace

Object::Object()
    : instanceId_(g_nextInstanceId.fetch_add(1)),
      slot_(std::make_shared<detail::ObjectSlot>()) {
    slot_->object = this;
}

Object::Object(const Object& other) : Object() { name_ = other.name_; }

Object::~Object() { slot_->object = nullptr; }

Object* Object::CloneObject(Transform*, bool) const {
    Debug::LogError("the object '" + name() + "' cannot be instantiated");
    return nullptr;
}

Object::FreeHold::FreeHold() {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    ++store.holdDepth;
}

Object::FreeHold::~FreeHold() {
    {
        Store& store = TheStore();
        std::lock_guard<std::mutex> lock(store.mutex);
        --store.holdDepth;
    }
    FlushGraveyard();
}

void Object::Adopt(std::unique_ptr<Object> object) {
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    Object* raw = object.get();
    store.owned.emplace(raw, std::move(object));
}

void Object::Destroy(Object* object) {
    if (object == nullptr || !object->IsAlive() || object->destroyRequested_) return;
    if (!object->CanDestroy()) return;
    object->destroyRequested_ = true;
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.pending.emplace_back(object);
}

void Object::DestroyImmediate(Object* object) {
    if (object == nullptr || !object->IsAlive()) return;
    if (!object->CanDestroy()) return;
    object->destroyRequested_ = true;
    {
        // Dispose while still reachable, so the object can tear down what hangs
        // on it; the hold keeps what it destroys in memory until it returns.
        FreeHold hold;
        object->OnDestroyObject();
        object->slot_->object = nullptr;
        Store& store = TheStore();
        std::lock_guard<std::mutex> lock(store.mutex);
        auto it = store.owned.find(object);
        if (it != store.owned.end()) {
            store.graveyard.push_back(std::move(it->second));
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

void Object::DestroyAllObjects() {
    FreeHold hold;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<Ref<Object>> all;
        {
            Store& store = TheStore();
            std::lock_guard<std::mutex> lock(store.mutex);
            all.reserve(store.owned.size());
            for (auto& entry : store.owned) all.emplace_back(entry.first);
            store.pending.clear();
        }
        // First pass: objects that may go on their own (game objects take
        // their components and children with them); second pass: the rest.
        for (auto& ref : all) {
            Object* object = ref.Get();
            if (object == nullptr) continue;
            if (pass == 0 && !object->CanDestroy()) continue;
            if (pass == 1) {
                // Whatever still refuses (a transform whose game object is
                // gone) is released without its teardown message.
                object->destroyRequested_ = true;
                object->slot_->object = nullptr;
                Store& store = TheStore();
                std::lock_guard<std::mutex> lock(store.mutex);
                auto it = store.owned.find(object);
                if (it != store.owned.end()) {
                    store.graveyard.push_back(std::move(it->second));
                    store.owned.erase(it);
                }
                continue;
            }
            DestroyImmediate(object);
        }
    }
}

}  // namespace engine
