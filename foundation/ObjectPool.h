// Pools for per-frame objects, so that a steady frame allocates nothing.
//
// ObjectPool<T> hands out engine components (the UI objects and cameras of a
// panel's view) in a fixed order every pass; what a pass did not use is
// deactivated and parked on a free stack that every pool of that component
// type shares, so objects can move from one view to another and are never
// destroyed by the pool.
//
//   T* image = pool.Get();
//   if (image == nullptr) {
//       image = engine::GameObject::Create("image", parent)->AddComponent<T>();
//       pool.TryAdd(image);
//   }
//   ...
//   pool.ReleaseUnused();   // once, at the end of the frame
#pragma once

#include <cxxabi.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace game {

namespace ObjectPoolNames {
// Parked objects are renamed to this prefix and their component type's name
// ("pooled:StencilGraphic").
inline constexpr std::string_view ParkedPrefix = "pooled:";
}  // namespace ObjectPoolNames

template <class T>
class ObjectPool {
    static_assert(std::is_base_of_v<engine::Component, T>, "ObjectPool holds engine components");

public:
    static constexpr int Capacity = 1000;

    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // The pass's next object in the order the objects were added. Past the
    // last one, a live object from the type's free stack, which joins the
    // pool. Null when neither has one (or the pool is full): the caller makes
    // a new object and adds it with TryAdd.
    T* Get() {
        if (next_ < count_) return items_[next_++].Get();
        engine::Ref<T> parked = Pop();
        if (parked == nullptr) return nullptr;
        T* object = parked.Get();
        // A full pool cannot track it: back to the stack, so that it is not
        // handed out where no pass would ever release it.
        if (!TryAdd(object)) {
            Push(object);
            return nullptr;
        }
        return object;
    }

    // Appends an object; everything in the pool counts as used this pass.
    // False when the pool holds Capacity objects.
    bool TryAdd(T* item) {
        if (count_ == Capacity) return false;
        items_[count_] = item;
        ++count_;
        next_ = count_;
        return true;
    }

    // Ends a pass: the objects it did not hand out are deactivated and
    // parked on the free stack (one the stack refuses stays deactivated
    // where it is); the pool keeps the used ones, in order, for the next
    // pass.
    void ReleaseUnused() {
        const int used = next_;
        for (int i = used; i < count_; ++i) {
            if (T* object = items_[i].Get()) {
                if (engine::GameObject* go = object->gameObject()) go->SetActive(false);
                Push(object);
            }
            items_[i].Reset();
        }
        count_ = used;
        next_ = 0;
    }

    // Parks every object of the pool, then detaches, keeping their world
    // placement, the parked objects that lie under root, and gives every
    // parked object its pool name: a view that goes calls this with its own
    // roots so that its objects survive it.
    void ReclaimFrom(const engine::Transform* root) { ReclaimFrom(root, nullptr); }
    void ReclaimFrom(const engine::Transform* root1, const engine::Transform* root2) {
        next_ = 0;
        ReleaseUnused();
        auto& stack = FreeStack();
        for (int i = 0; i < FreeCount(); ++i) {
            T* object = stack[i].Get();
            if (object == nullptr) continue;
            engine::Transform* t = object->transform();
            if (t != nullptr && ((root1 != nullptr && t->IsChildOf(root1)) ||
                                 (root2 != nullptr && t->IsChildOf(root2)))) {
                t->SetParent(nullptr, true);
            }
            object->set_name(ParkedName());
        }
    }

    int Count() const { return count_; }
    int Next() const { return next_; }

    // ---- The type's free stack ---------------------------------------------

    // The top object, its slot cleared; null when the stack is empty (or the
    // top object was destroyed meanwhile).
    static engine::Ref<T> Pop() {
        int& free = FreeCountRef();
        if (free == 0) return nullptr;
        --free;
        engine::Ref<T> top = FreeStack()[free];
        FreeStack()[free].Reset();
        return top;
    }

    // Parks an object under its pool name; false when the stack already holds
    // Capacity objects.
    static bool Push(T* item) {
        int& free = FreeCountRef();
        if (free == Capacity) return false;
        FreeStack()[free] = item;
        ++free;
        if (item != nullptr) item->set_name(ParkedName());
        return true;
    }

    static int FreeCount() { return FreeCountRef(); }
    // Forgets every parked object without touching it (between tests).
    static void ClearFreeStack() {
        for (auto& slot : FreeStack()) slot.Reset();
        FreeCountRef() = 0;
    }

    // The name parked objects get.
    static const std::string& ParkedName() {
        static const std::string name = std::string(ObjectPoolNames::ParkedPrefix) + TypeName();
        return name;
    }

private:
    using Stack = std::array<engine::Ref<T>, Capacity>;

    static Stack& FreeStack() {
        static Stack stack;
        return stack;
    }
    static int& FreeCountRef() {
        static int count = 0;
        return count;
    }
    // T's class name without its namespaces.
    static std::string TypeName() {
        const char* mangled = typeid(T).name();
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
        std::string name = status == 0 && demangled ? demangled.get() : mangled;
        std::size_t colon = name.rfind("::");
        return colon == std::string::npos ? name : name.substr(colon + 2);
    }

    // Made once, with the pool; never grows.
    std::unique_ptr<Stack> itemsStorage_ = std::make_unique<Stack>();
    Stack& items_ = *itemsStorage_;
    int next_ = 0;
    int count_ = 0;
};

}  // namespace game
