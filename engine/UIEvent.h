// The events widgets raise (a button's click, a toggle's new state, a
// slider's new value): an ordered list of listeners, each called in the
// order it was added. UIEvent<> takes no argument, UIEvent<T> one. A
// listener that throws is logged and ends only its own call; the others
// still run. Listeners added or removed while the event is being invoked
// take effect from the next invocation. Main thread only.
//
//   button->onClick().AddListener([menu = Ref<GameMenu>(menu)] { menu->Open(); });
//   toggle->onValueChanged().AddListener([](bool on) { ... });
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Guarded.h"

namespace engine {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        const int id = nextId_++;
        entries_.push_back(Entry{id, std::move(listener), false});
        return id;
    }
    void RemoveListener(int id) {
        for (Entry& e : entries_) {
            if (e.id == id) e.removed = true;
        }
        Compact();
    }
    void RemoveAllListeners() {
        for (Entry& e : entries_) e.removed = true;
        Compact();
    }
    int listenerCount() const {
        int n = 0;
        for (const Entry& e : entries_) n += e.removed ? 0 : 1;
        return n;
    }

    void Invoke(Args... args) {
        ++invoking_;
        const std::size_t count = entries_.size();  // later additions wait for the next call
        for (std::size_t i = 0; i < count; ++i) {
            if (entries_[i].removed) continue;
            // A copy: the listener may remove itself, or add others, while it runs.
            Listener call = entries_[i].listener;
            InvokeGuarded("in a UI event listener", nullptr, [&] { call(args...); });
        }
        --invoking_;
        Compact();
    }

private:
    struct Entry {
        int id;
        Listener listener;
        bool removed;
    };
    void Compact() {
        if (invoking_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }

    std::vector<Entry> entries_;
    int nextId_ = 1;
    int invoking_ = 0;
};

}  // namespace engine
