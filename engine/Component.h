// Base of everything attached to a game object: transforms, behaviours, UI
// graphics. Components are engine objects; their game object owns them and
// destroys them with itself.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace engine {

class GameObject;
class Transform;

// While a game object is cloned, maps each original object of the cloned
// hierarchy (game objects and components) to its clone, so that a cloned
// component can point its references at the clone's own parts.
class CloneMap {
public:
    void Add(const Object* original, Object* clone) { pairs_.emplace_back(original, clone); }
    // The clone of original when it lies in the cloned hierarchy, otherwise
    // original itself (references outside the hierarchy are kept).
    template <class T>
    T* Map(T* original) const {
        for (const auto& [from, to] : pairs_) {
            if (from == original) return dynamic_cast<T*>(to);
        }
        return original;
    }
    template <class T>
    Ref<T> Map(const Ref<T>& original) const {
        return Ref<T>(Map(original.Get()));
    }

private:
    std::vector<std::pair<const Object*, Object*>> pairs_;
};

class Component : public Object {
public:
    ~Component() override;

    // The game object this component is attached to; null once it is gone.
    GameObject* gameObject() const;
    Transform* transform() const;

    // A component's name is its game object's name.
    const std::string& name() const override;
    void set_name(std::string name) override;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;

protected:
    Component();
    // A copy for cloning: a new engine object, not yet attached, with the
    // fields of the original (the lifecycle state starts afresh).
    Component(const Component& other);

    // Engine hooks, not script messages. The game object calls them:
    // HandleActivation when the component is attached to an object that is
    // active in the hierarchy, or when its object becomes active;
    // HandleDeactivation when its object stops being active.
    virtual void HandleActivation() {}
    virtual void HandleDeactivation() {}
    // Called after a SetParent moved this component's transform or one of
    // its ancestors (UI graphics recompute their masking here).
    virtual void HandleTransformParentChanged() {}

    // Clone support: a component class that can be cloned returns a copy of
    // itself here (usually `return Object::New<MyType>(*this);`). Components
    // that return null are left out of the clone with a warning.
    virtual Component* CreateClone() const { return nullptr; }
    // Called on the clone once the whole hierarchy is cloned and before its
    // Awake, to redirect references into the cloned hierarchy.
    virtual void OnCloned(const CloneMap& map) { (void)map; }

    void OnDestroyObject() override;
    Object* CloneObject(Transform* parent, bool worldPositionStays) const override;

private:
    friend class GameObject;
    friend class Transform;
    GameObject* gameObject_ = nullptr;
    // The activation state last delivered to this component, so that a
    // message that adds or removes components cannot make one miss a change.
    bool activationDelivered_ = false;
    // The game object's slot, so that gameObject() never dangles.
    std::shared_ptr<detail::ObjectSlot> gameObjectSlot_;
};

}  // namespace engine
