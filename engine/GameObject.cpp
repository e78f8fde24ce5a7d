/*
 * Keeps an object's components, transform and children consistent while messages run code that may
 * change them. Activity has two flags: the object's own, and a derived one that also needs active
 * ancestors; changes are pushed down the tree one message at a time. Destruction deactivates the
 * subtree, then destroys children, components and lastly the transform. Cloning builds an inactive
 * copy, places it, hands the finished clone map to the copies, and only then activates it. The
 * transform holds slot 0 of the component list, which the loops starting at 1 rely on.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Debug.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"

namespace engine {

GameObject::GameObject(detail::GameObjectKey) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return CreateInternal(std::move(name), parent, false, true);
}

GameObject* GameObject::CreateWithRect(std::string name, Transform* parent) {
    return CreateInternal(std::move(name), parent, true, true);
}

// A destroyed parent throws before anything is allocated, so a failed call leaves no half-built
// object behind.
GameObject* GameObject::CreateInternal(std::string name, Transform* parent, bool rect, bool active) {
    if (parent != nullptr && !parent->IsAlive()) {
        throw MissingReferenceError("the parent of a new game object was destroyed");
    }
    GameObject* go = Object::New<GameObject>(detail::GameObjectKey());
    go->set_name(std::move(name));
    Transform* t = rect ? Object::New<RectTransform>() : Object::New<Transform>();
    t->gameObject_ = go;
    t->gameObjectSlot_ = go->Slot();
    go->transform_ = t;
    go->components_.push_back(t);
    go->activeSelf_ = active;
    t->LinkUnder(parent);
    GameObject* parentObject = parent != nullptr ? parent->gameObject() : nullptr;
    // Set directly, without messages, as the transform is the only component yet. Active under an
    // inactive parent gives activeSelf true but activeInHierarchy false.
    go->activeInHierarchy_ = active && (parentObject == nullptr || parentObject->activeInHierarchy_);
    return go;
}

void GameObject::Attach(Component* component) {
    component->gameObject_ = this;
    component->gameObjectSlot_ = Slot();
    components_.push_back(component);
    if (activeInHierarchy_) {
        // Marked before the call, so that a state change made inside the handler does not deliver
        // the same activation again.
        component->activationDelivered_ = true;
        component->HandleActivation();
    }
}

void GameObject::Detach(Component* component) {
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it != components_.end()) components_.erase(it);
}

Transform* GameObject::AddRectTransform() {
    if (auto* existing = dynamic_cast<RectTransform*>(transform_)) return existing;
    Object::FreeHold hold;
    Transform* old = transform_;
    RectTransform* rect = Object::New<RectTransform>();
    rect->gameObject_ = this;
    rect->gameObjectSlot_ = Slot();
    // Children and local state must move over before the old transform is destroyed below. Copying
    // the delivered flag keeps DeliverActivation from sending the new transform a state the old
    // one already had.
    old->MoveInto(*rect);
    rect->activationDelivered_ = old->activationDelivered_;
    components_[0] = rect;
    transform_ = rect;
    Object::DestroyImmediate(old);
    return rect;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // During destruction only the flag is stored; no more messages go out.
    if (destroying_) return;
    Transform* parent = transform_->parent();
    GameObject* parentObject = parent != nullptr ? parent->gameObject() : nullptr;
    RefreshActiveInHierarchy(parentObject == nullptr || parentObject->activeInHierarchy_);
}

// Returns after a single message because the handler may have changed components_, which would
// invalidate the running loop; callers call again until it returns false. The flag is flipped
// first, so a rescan passes over components already told.
bool GameObject::DeliverActivation(bool active) {
    for (Component* c : components_) {
        if (c->activationDelivered_ == active) continue;
        c->activationDelivered_ = active;
        if (active) {
            c->HandleActivation();
        } else {
            c->HandleDeactivation();
        }
        return true;
    }
    return false;
}

void GameObject::RefreshActiveInHierarchy(bool parentActive) {
    if (destroying_) return;
    const bool now = activeSelf_ && parentActive;
    // An unchanged result ends the walk here: switching on an object below an inactive parent
    // changes only activeSelf_, and its descendants hear nothing.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Ref<GameObject> self(this);
    Object::FreeHold hold;
    // Messages may add, remove or destroy components and children, or change
    // this state again: deliver one change at a time, rescanning after each,
    // and stop as soon as the change no longer holds.
    for (;;) {
        if (!self.IsAlive() || destroying_ || activeInHierarchy_ != now) return;
        if (!DeliverActivation(now)) break;
    }
    // Searches from the first child again after each one handled, since messages may reorder or
    // remove siblings. When this object turns active, a child with activeSelf true and
    // activeInHierarchy false is stale, while a child with activeSelf false already agrees and is
    // skipped. The current activeInHierarchy_ is compared, not the value from the start, so a
    // later change is what gets passed down.
    for (;;) {
        if (!self.IsAlive() || destroying_) return;
        GameObject* stale = nullptr;
        for (Transform* child : transform_->children_) {
            GameObject* go = child->gameObject();
            if (go != nullptr && !go->destroying_ &&
                go->activeInHierarchy_ != (go->activeSelf_ && activeInHierarchy_)) {
                stale = go;
                break;
            }
        }
        if (stale == nullptr) return;
        stale->RefreshActiveInHierarchy(activeInHierarchy_);
    }
}

// Clears only the derived flag and leaves activeSelf_ alone. The object's own components are told
// before its children are visited, and the weak reference stops the walk if a handler destroyed
// this object.
void GameObject::DeactivateForDestroy() {
    Ref<GameObject> self(this);
    activeInHierarchy_ = false;
    while (self.IsAlive() && DeliverActivation(false)) {
    }
    if (!self.IsAlive()) return;
    for (std::size_t i = 0; i < transform_->children_.size(); ++i) {
        GameObject* child = transform_->children_[i]->gameObject();
        if (child != nullptr && !child->destroying_) child->DeactivateForDestroy();
    }
}

void GameObject::OnDestroyObject() {
    Object::FreeHold hold;
    // Every OnDisable of the subtree runs before any OnDestroy.
    DeactivateForDestroy();
    // Set only after the deactivation messages; from here on SetActive and
    // RefreshActiveInHierarchy send nothing for this object.
    destroying_ = true;
    // Children first, so that their OnDestroy still finds this object whole.
    while (!transform_->children_.empty()) {
        // Takes the last child each time, so siblings go in reverse order. Each pass must shorten
        // the list or the loop would not end, hence the unlink below for a child still present.
        Transform* child = transform_->children_.back();
        GameObject* childObject = child->gameObject();
        if (childObject != nullptr && childObject->IsAlive()) {
            Object::DestroyImmediate(childObject);
        }
        if (!transform_->children_.empty() && transform_->children_.back() == child) {
            child->Unlink();  // not an engine-owned object: just let it go
        }
    }
    // The transform in slot 0 is left for last, so the other components can still reach it while
    // they are destroyed.
    for (std::size_t i = 1; i < components_.size(); ++i) Object::DestroyImmediate(components_[i]);
    Object::DestroyImmediate(transform_);
    components_.clear();
}

Component* GameObject::FindInChildren(ComponentTest test, bool includeInactive) const {
    // An inactive object cannot have active descendants, so the whole branch is skipped at once.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    for (Component* c : components_) {
        if (c->IsAlive() && test(c)) return c;
    }
    for (Transform* child : transform_->children_) {
        GameObject* go = child->gameObject();
        if (go == nullptr) continue;
        if (Component* found = go->FindInChildren(test, includeInactive)) return found;
    }
    return nullptr;
}

Component* GameObject::FindInParents(ComponentTest test) const {
    for (const Transform* t = transform_; t != nullptr; t = t->parent()) {
        GameObject* go = t->gameObject();
        // Skips just this object and goes on upwards, as an inactive object may have active
        // ancestors: a search from an inactive child still finds a component on its active root.
        if (go == nullptr || !go->activeInHierarchy_) continue;
        for (Component* c : go->components_) {
            if (c->IsAlive() && test(c)) return c;
        }
    }
    return nullptr;
}

// Copies the subtree depth-first and records each original with its copy in the map. Descendants
// keep their own activeSelf_, but under the inactive top their derived flag is true && false =
// false, so Attach sends them no activation.
GameObject* GameObject::CloneTree(Transform* parent, CloneMap& map) const {
    const bool rect = dynamic_cast<RectTransform*>(transform_) != nullptr;
    // The top of the clone is made inactive, so that no message runs before
    // the whole clone exists.
    GameObject* clone = CreateInternal(name(), parent, rect, parent == nullptr ? false : activeSelf_);
    map.Add(this, clone);
    map.Add(transform_, clone->transform_);
    clone->transform_->CopyLocalState(*transform_);
    for (std::size_t i = 1; i < components_.size(); ++i) {
        const Component* original = components_[i];
        Component* copy = original->CreateClone();
        if (copy == nullptr) {
            Debug::LogWarning("a component of '" + name() + "' cannot be cloned; the clone goes without it");
            continue;
        }
        clone->Attach(copy);
        map.Add(original, copy);
    }
    for (Transform* child : transform_->children_) {
        if (GameObject* go = child->gameObject()) go->CloneTree(clone->transform_, map);
    }
    return clone;
}

// The order matters: build at top level, place, reparent, call OnCloned throughout, then activate.
// With a parent and worldPositionStays false, the copied local values are kept as they are.
GameObject* GameObject::Clone(Transform* parent, bool worldPositionStays, CloneMap& map) const {
    Object::FreeHold hold;
    GameObject* clone = CloneTree(nullptr, map);
    clone->set_name(name() + "(Clone)");
    Transform* t = clone->transform_;
    if (parent == nullptr || worldPositionStays) {
        // The clone has no parent yet, so its local scale must carry the whole world scale: a
        // local scale of 3 under a parent scaled by 2 becomes 6.
        t->set_localScale(transform_->lossyScale());
        t->set_rotation(transform_->rotation());
        t->set_position(transform_->position());
        // At the top level a stretched rect would shrink to its size delta;
        // it keeps the original's size instead, so the keep-world move below
        // keeps the original's rectangle.
        auto* rectClone = dynamic_cast<RectTransform*>(t);
        auto* rectOriginal = dynamic_cast<const RectTransform*>(transform_);
        if (rectClone != nullptr && rectOriginal != nullptr) {
            rectClone->set_sizeDelta(rectOriginal->rect().size());
            rectClone->set_position(transform_->position());
        }
    }
    if (parent != nullptr) t->SetParent(parent, worldPositionStays);
    // Every clone gets OnCloned before any Awake of the clone runs.
    struct Walk {
        static void Run(GameObject* go, const CloneMap& m) {
            // Iterates the live lists directly, so OnCloned must not add or remove components or
            // children.
            for (Component* c : go->components_) c->OnCloned(m);
            for (Transform* child : go->transform_->children_) {
                if (GameObject* c = child->gameObject()) Run(c, m);
            }
        }
    };
    Walk::Run(clone, map);
    // Does nothing for an inactive original. Otherwise activation runs through the whole clone,
    // unless its new parent is inactive, in which case just the flag is set.
    clone->SetActive(activeSelf_);
    return clone;
}

Object* GameObject::CloneObject(Transform* parent, bool worldPositionStays) const {
    // A fresh map for each call, so lookups find copies from this clone alone.
    CloneMap map;
    return Clone(parent, worldPositionStays, map);
}

}  // namespace engine
