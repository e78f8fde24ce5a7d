/*
 * Passes a component's name, transform and cloning on to its game object, and keeps the enabled
 * flag of behaviours. Each of these lookups goes through gameObject(), which gives null once the
 * slot no longer holds an object. Without a game object the name falls back to the component's
 * own, while CloneObject throws.
 */
#include "engine/Component.h"

#include "engine/Behaviour.h"
#include "engine/GameObject.h"

namespace engine {

Component::Component() = default;
Component::Component(const Component& other) : Object(other) {}
Component::~Component() = default;

GameObject* Component::gameObject() const {
    return (gameObjectSlot_ && gameObjectSlot_->object != nullptr) ? gameObject_ : nullptr;
}

Transform* Component::transform() const {
    GameObject* go = gameObject();
    return go != nullptr ? go->transform() : nullptr;
}

const std::string& Component::name() const {
    GameObject* go = gameObject();
    return go != nullptr ? go->name() : Object::name();
}

void Component::set_name(std::string name) {
    if (GameObject* go = gameObject()) {
        go->set_name(std::move(name));
    } else {
        Object::set_name(std::move(name));
    }
}

void Component::OnDestroyObject() {
    GameObject* go = gameObject();
    if (go != nullptr && !go->destroying_) go->Detach(this);
}

Object* Component::CloneObject(Transform* parent, bool worldPositionStays) const {
    GameObject* go = gameObject();
    if (go == nullptr) throw MissingReferenceError("the component to instantiate has no game object");
    CloneMap map;
    go->Clone(parent, worldPositionStays, map);
    Object* self = const_cast<Component*>(this);
    Object* clone = map.Map(self);
    // Map returns its argument when it has no entry, so getting self back means this component was
    // left out of the clone.
    return clone == self ? nullptr : clone;
}

void Behaviour::set_enabled(bool value) {
    if (enabled_ == value) return;
    // Stored before the hook runs, so isActiveAndEnabled already answers with the new value there.
    enabled_ = value;
    HandleEnabledChanged();
}

bool Behaviour::isActiveAndEnabled() const {
    GameObject* go = gameObject();
    return enabled_ && go != nullptr && go->activeInHierarchy();
}

}  // namespace engine
