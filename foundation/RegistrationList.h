// An ordered list of registered objects (listeners, running tweens) that can
// be walked while entries are added and removed, without copying it and
// without allocating: a per-frame notification costs nothing but the calls.
//
// Two kinds of walk:
//   ForEachLive     visits entries added during the walk too, in the same
//                   walk (the list as it is at each step).
//   ForEachAsBegun  visits only the entries present when the walk began
//                   (entries added meanwhile wait for the next walk), which is
//                   what a copy of the list would give.
// In both, an entry removed during the walk is not visited after its
// removal, and no entry is visited twice. A removed object may therefore be
// deleted by the callback that removes it. Nested walks of one list are
// allowed. The owner of the list must outlive its walks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace game {

template <class T>
class RegistrationList {
public:
    RegistrationList() = default;
    RegistrationList(const RegistrationList&) = delete;
    RegistrationList& operator=(const RegistrationList&) = delete;

    void Add(T* item) { items_.push_back(item); }

    // Removes the first occurrence; false when the item is not in the list.
    bool Remove(T* item) {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end()) return false;
        const std::size_t index = static_cast<std::size_t>(it - items_.begin());
        items_.erase(it);
        for (Walk* w = innermost_; w != nullptr; w = w->outer) {
            if (index < w->next) --w->next;
            if (w->end != kToTheEnd && index < w->end) --w->end;
        }
        return true;
    }

    bool Contains(const T* item) const {
        return std::find(items_.begin(), items_.end(), item) != items_.end();
    }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* operator[](std::size_t index) const { return items_[index]; }
    void Reserve(std::size_t capacity) { items_.reserve(capacity); }

    template <class F>
    void ForEachLive(F&& f) {
        Walk walk(*this, kToTheEnd);
        while (walk.next < items_.size()) {
            T* item = items_[walk.next++];
            f(item);
        }
    }

    template <class F>
    void ForEachAsBegun(F&& f) {
        Walk walk(*this, items_.size());
        while (walk.next < walk.end && walk.next < items_.size()) {
            T* item = items_[walk.next++];
            f(item);
        }
    }

private:
    static constexpr std::size_t kToTheEnd = std::numeric_limits<std::size_t>::max();

    // One walk in progress; lives on the walking call's stack, so walks cost
    // no allocation, and unlinks itself also when a callback throws.
    struct Walk {
        Walk(RegistrationList& list, std::size_t endIndex)
            : owner(list), end(endIndex), outer(list.innermost_) {
            owner.innermost_ = this;
        }
        ~Walk() { owner.innermost_ = outer; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

        RegistrationList& owner;
        std::size_t next = 0;  // index of the next entry to visit
        std::size_t end;       // one past the last entry to visit, or kToTheEnd
        Walk* outer;
    };

    std::vector<T*> items_;
    Walk* innermost_ = nullptr;
};

}  // namespace game
