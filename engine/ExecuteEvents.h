// Sends a UI event to the handlers of an object, or of the nearest object up
// its hierarchy that has one. A handler is a live component of the object
// that implements the interface and, when it is a behaviour, is enabled and
// active. Every handler call runs guarded: what it throws is logged and ends
// only that call. The components are taken when the call begins, so a
// handler may add or remove components (or destroy the object) safely;
// handlers removed meanwhile are not called. Sends may nest. A steady frame
// allocates nothing here (the scratch lists keep their memory).
//
//   ExecuteEvents::Execute(target, pointerData, &IPointerDownHandler::OnPointerDown);
//   GameObject* took = ExecuteEvents::ExecuteHierarchy(over, pointerData,
//                                                      &IPointerClickHandler::OnPointerClick);
#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/EventHandlers.h"
#include "engine/GameObject.h"
#include "engine/Guarded.h"
#include "engine/Transform.h"

namespace engine {

class ExecuteEvents {
public:
    template <class Handler, class Data>
    using Method = void (Handler::*)(Data&);

    // Calls the method on every handler of target; true when there was one.
    template <class Handler, class Data, class Sent>
    static bool Execute(GameObject* target, Sent& data, Method<Handler, Data> method) {
        static_assert(std::is_base_of_v<Data, Sent>);
        if (target == nullptr || !target->IsAlive()) return false;
        // Components a handler destroys stay in memory until the walk ends.
        Object::FreeHold hold;
        Scratch scratch;
        std::vector<Component*>& list = scratch.list();
        list = target->components();
        bool any = false;
        for (Component* c : list) {
            if (!IsLiveHandler(c)) continue;
            auto* handler = dynamic_cast<Handler*>(c);
            if (handler == nullptr) continue;
            any = true;
            Data& base = data;
            InvokeGuarded("in a UI event handler", c, [&] { (handler->*method)(base); });
        }
        return any;
    }

    // The object that handled the event: target or its nearest ancestor with
    // a handler; null when none had one.
    template <class Handler, class Data, class Sent>
    static GameObject* ExecuteHierarchy(GameObject* target, Sent& data, Method<Handler, Data> method) {
        for (Transform* t = target != nullptr ? target->transform() : nullptr; t != nullptr; t = t->parent()) {
            GameObject* go = t->gameObject();
            if (Execute(go, data, method)) return go;
        }
        return nullptr;
    }

    // Whether the object has a live handler of that kind.
    template <class Handler>
    static bool CanHandle(const GameObject* object) {
        if (object == nullptr || !object->IsAlive()) return false;
        for (Component* c : object->components()) {
            if (IsLiveHandler(c) && dynamic_cast<Handler*>(c) != nullptr) return true;
        }
        return false;
    }

    // The object itself or its nearest ancestor that can handle the event.
    template <class Handler>
    static GameObject* GetEventHandler(GameObject* object) {
        for (Transform* t = object != nullptr ? object->transform() : nullptr; t != nullptr; t = t->parent()) {
            if (CanHandle<Handler>(t->gameObject())) return t->gameObject();
        }
        return nullptr;
    }

private:
    static bool IsLiveHandler(Component* c) {
        if (c == nullptr || !c->IsAlive()) return false;
        const auto* behaviour = dynamic_cast<const Behaviour*>(c);
        return behaviour == nullptr || behaviour->isActiveAndEnabled();
    }

    // One component list per nesting level, kept between calls.
    class Scratch {
    public:
        Scratch();
        ~Scratch();
        Scratch(const Scratch&) = delete;
        Scratch& operator=(const Scratch&) = delete;
        std::vector<Component*>& list() { return *list_; }

    private:
        std::vector<Component*>* list_;
    };
};

}  // namespace engine
