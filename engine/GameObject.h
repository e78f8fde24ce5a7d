// A scene object: a name, an active flag, a transform and an ordered list of
// components. Game objects own their components and, through their
// transform, their children: destroying one destroys all of them.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class Transform;
class RectTransform;

namespace detail {
// Only the engine constructs game objects (GameObject::Create).
class GameObjectKey {
    friend class engine::GameObject;
    GameObjectKey() = default;
};
}  // namespace detail

class GameObject final : public Object {
public:
    // Creates an active game object with a plain transform, as the last child
    // of parent (a top-level object when parent is null), with identity local
    // values.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // The same with a RectTransform in place of the plain transform.
    static GameObject* CreateWithRect(std::string name, Transform* parent = nullptr);

    explicit GameObject(detail::GameObjectKey key);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;  // clone with Object::Instantiate

    Transform* transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active. Only such objects get
    // messages.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    // Adds a component and, when the object is active in the hierarchy, runs
    // its Awake (and OnEnable) before returning. Returns null when the
    // component destroyed itself meanwhile. Adding a RectTransform replaces
    // the plain transform (the plain one is destroyed; its children, sibling
    // position and local values move over).
    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a component type");
        if constexpr (std::is_base_of_v<Transform, T>) {
            static_assert(std::is_same_v<T, RectTransform>, "only a RectTransform can be added");
            return static_cast<T*>(AddRectTransform());
        } else {
            Object::FreeHold hold;
            T* component = Object::New<T>();
            Attach(component);
            return component->IsAlive() ? component : nullptr;
        }
    }

    // The first component of type T (in the order they were added), or null.
    template <class T>
    T* GetComponent() const {
        for (Component* c : components_) {
            if (auto* t = dynamic_cast<T*>(c); t != nullptr && c->IsAlive()) return t;
        }
        return nullptr;
    }
    // Appends every component of type T to out (out is not cleared).
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (Component* c : components_) {
            if (auto* t = dynamic_cast<T*>(c); t != nullptr && c->IsAlive()) out.push_back(t);
        }
    }
    // Depth-first over this object and its descendants in sibling order;
    // objects not active in the hierarchy are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return dynamic_cast<T*>(FindInChildren(
            [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }, includeInactive));
    }
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        return dynamic_cast<T*>(FindInParents([](Component* c) { return dynamic_cast<T*>(c) != nullptr; }));
    }

    // Every live component, the transform first.
    const std::vector<Component*>& components() const { return components_; }

protected:
    void OnDestroyObject() override;
    Object* CloneObject(Transform* parent, bool worldPositionStays) const override;

private:
    friend class Transform;
    friend class Component;

    using ComponentTest = bool (*)(Component*);
    static GameObject* CreateInternal(std::string name, Transform* parent, bool rect, bool active);
    void Attach(Component* component);
    void Detach(Component* component);
    Transform* AddRectTransform();
    Component* FindInChildren(ComponentTest test, bool includeInactive) const;
    Component* FindInParents(ComponentTest test) const;
    // Recomputes activeInHierarchy below a parent whose state is
    // parentActive, sending activation messages where it changes.
    void RefreshActiveInHierarchy(bool parentActive);
    // Sends one component whose activation state differs from active its
    // change; false when none is left.
    bool DeliverActivation(bool active);
    // Tells every behaviour of the subtree that it is going away (OnDisable),
    // before any OnDestroy of the subtree runs.
    void DeactivateForDestroy();
    GameObject* CloneTree(Transform* parent, CloneMap& map) const;
    GameObject* Clone(Transform* parent, bool worldPositionStays, CloneMap& map) const;

    Transform* transform_ = nullptr;
    std::vector<Component*> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
};

template <class T>
T* Component::GetComponent() const {
    GameObject* go = gameObject();
    return go != nullptr ? go->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    GameObject* go = gameObject();
    return go != nullptr ? go->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    GameObject* go = gameObject();
    return go != nullptr ? go->GetComponentInParent<T>() : nullptr;
}
template <class T>
void Component::GetComponents(std::vector<T*>& out) const {
    if (GameObject* go = gameObject()) go->GetComponents<T>(out);
}

}  // namespace engine
