/*
 * Keeps a list of plain objects and updates them in the order they were added. Awake empties the
 * list and makes this component the current instance, replacing an earlier one.
 */
#include "foundation/UpdateRegistry.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Time.h"

namespace game {
namespace {

engine::Ref<UpdateRegistry>& CurrentInstance() {
    static engine::Ref<UpdateRegistry> instance;
    return instance;
}

}  // namespace

UpdateRegistry* UpdateRegistry::Instance() { return CurrentInstance().Get(); }

void UpdateRegistry::Awake() {
    items_.clear();
    CurrentInstance() = engine::Ref<UpdateRegistry>(this);
}

void UpdateRegistry::Add(IUpdatable* item) {
    if (item != nullptr) items_.push_back(item);
}

void UpdateRegistry::Remove(IUpdatable* item) {
    // Takes out one entry; an object added twice stays registered once.
    auto found = std::find(items_.begin(), items_.end(), item);
    if (found != items_.end()) items_.erase(found);
}

void UpdateRegistry::Update() {
    // Read once, so each object in the pass gets the same time.
    const float dt = engine::Time::unscaledDeltaTime();
    // By index: an object may add or remove objects while it is updated.
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->OnUpdate(dt);
}

}  // namespace game
