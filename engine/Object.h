// Base of every engine object (scene objects, components, assets) and Ref<T>,
// the handle game code keeps: it reads as null once its object is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

class Object;
class Transform;

namespace detail {
// Shared between an object and every handle to it; the object clears it when
// it is destroyed, so handles never dangle.
struct ObjectSlot {
    Object* object = nullptr;
};
}  // namespace detail

// Raised when game code uses a handle whose object was destroyed.
class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object& operator=(const Object&) = delete;

    // Virtual so that a component can read and write its game object's name,
    // as the engine's components do.
    virtual const std::string& name() const { return name_; }
    virtual void set_name(std::string name) { name_ = std::move(name); }
    int GetInstanceID() const { return instanceId_; }

    // True from the moment Destroy was called (the object may still be in
    // memory until the end of the update phase).
    bool IsDestroyRequested() const { return destroyRequested_; }
    bool IsAlive() const { return slot_->object != nullptr; }

    // Destroys the object at the end of the current update phase, as the
    // engine does; outside a running frame loop the next call of
    // ProcessPendingDestroys does it.
    static void Destroy(Object* object);
    // Destroys the object now: it reads as null to every handle at once.
    static void DestroyImmediate(Object* object);
    // Destroys every object whose Destroy was requested; the frame loop calls
    // it after the update phase.
    static void ProcessPendingDestroys();
    static std::size_t LiveObjectCount();
    // Destroys every engine object at once (game objects first, so that their
    // components and children go with them); tests use it to start clean.
    static void DestroyAllObjects();

    // Clones an object: a game object with its components and children, or a
    // component together with its game object (the clone's matching component
    // is returned). Without a parent the clone is a root object at the
    // original's world placement; with one, worldPositionStays chooses between
    // keeping the original's local values and its world placement.
    template <class T>
    static T* Instantiate(const T* original, Transform* parent = nullptr,
                          bool worldPositionStays = false) {
        static_assert(std::is_base_of_v<Object, T>);
        if (original == nullptr || !original->IsAlive()) {
            throw MissingReferenceError("the object to instantiate is null or destroyed");
        }
        return dynamic_cast<T*>(static_cast<const Object*>(original)->CloneObject(parent, parent == nullptr || worldPositionStays));
    }

    // Creates an engine-owned object. The engine keeps it until it is
    // destroyed; callers keep a Ref or a raw pointer for the current call.
    template <class T, class... Args>
    static T* New(Args&&... args) {
        static_assert(std::is_base_of_v<Object, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Adopt(std::move(owned));
        return raw;
    }

    const std::shared_ptr<detail::ObjectSlot>& Slot() const { return slot_; }

    // While held (the frame loop holds it around every message it sends), an
    // immediate destroy still makes the object read as destroyed at once, but
    // its memory is kept until the outermost hold ends: a component that
    // destroys itself, or its game object, from inside its own message never
    // runs on freed memory.
    class FreeHold {
    public:
        FreeHold();
        ~FreeHold();
        FreeHold(const FreeHold&) = delete;
        FreeHold& operator=(const FreeHold&) = delete;
    };

protected:
    // For clones: a new object (own instance id, own handles) with the name
    // of the original.
    Object(const Object& other);

    // Called once, just before the object leaves memory, while every handle
    // still sees it alive: a game object destroys its components and
    // children here.
    virtual void OnDestroyObject() {}
    // Asked before any destroy; an object that must not be destroyed on its
    // own (a transform, which goes with its game object) logs and says no.
    virtual bool CanDestroy() const { return true; }
    // Makes the clone for Instantiate; objects that cannot be cloned log an
    // error and return null.
    virtual Object* CloneObject(Transform* parent, bool worldPositionStays) const;

private:
    static void Adopt(std::unique_ptr<Object> object);

    std::string name_;
    int instanceId_;
    bool destroyRequested_ = false;
    std::shared_ptr<detail::ObjectSlot> slot_;
};

// Weak handle to an engine object. Compares equal to nullptr once the object
// is destroyed (never a dangling pointer); operator-> on such a handle raises
// MissingReferenceError, which the frame loop logs like the engine does.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT(google-explicit-constructor): handles convert like pointers
        if (object != nullptr) {
            slot_ = object->Slot();
            ptr_ = object;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The object, or nullptr when there is none or it was destroyed.
    T* Get() const { return (slot_ && slot_->object != nullptr) ? ptr_ : nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsAlive(); }

    T* operator->() const {
        T* p = Get();
        if (p == nullptr) throw MissingReferenceError("the object of this reference was destroyed or never set");
        return p;
    }
    T& operator*() const { return *operator->(); }

    void Reset() {
        slot_.reset();
        ptr_ = nullptr;
    }

    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.IsAlive(); }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    std::shared_ptr<detail::ObjectSlot> slot_;
    T* ptr_ = nullptr;
};

// Engine-style cast of a handle: null when the object is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace engine
