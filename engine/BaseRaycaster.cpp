/*
 * Keeps the class-wide list of raycasters in step with enabling and disabling. registered_ guards
 * both directions, so a repeated enable adds no duplicate and the destructor after OnDisable does
 * nothing.
 */
#include "engine/BaseRaycaster.h"

#include <algorithm>
#include <climits>

namespace engine {
namespace {

std::vector<BaseRaycaster*>& Registry() {
    static std::vector<BaseRaycaster*> registry;
    return registry;
}

}  // namespace

BaseRaycaster::~BaseRaycaster() { Unregister(); }

// The lowest int ranks a raycaster without an override behind those that give a real order.
int BaseRaycaster::sortOrderPriority() const { return INT_MIN; }
int BaseRaycaster::renderOrderPriority() const { return INT_MIN; }

const std::vector<BaseRaycaster*>& BaseRaycaster::all() { return Registry(); }

void BaseRaycaster::OnEnable() {
    if (registered_) return;
    Registry().push_back(this);
    registered_ = true;
}

void BaseRaycaster::OnDisable() { Unregister(); }

void BaseRaycaster::Unregister() {
    if (!registered_) return;
    std::erase(Registry(), this);
    registered_ = false;
}

}  // namespace engine
