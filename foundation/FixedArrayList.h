// A list over an array whose capacity is fixed when it is made: the rules
// engine and the panel requests clear and refill one every frame without
// allocating. Clear keeps the old values in their slots until they are
// overwritten.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace game {

template <class T>
class FixedArrayList {
public:
    explicit FixedArrayList(int capacity)
        : items_(static_cast<std::size_t>(capacity < 0 ? 0 : capacity)) {}

    // Raises std::out_of_range when the list is full.
    void Add(const T& item) {
        if (count_ >= Capacity()) {
            throw std::out_of_range("FixedArrayList: full at " + std::to_string(Capacity()) +
                                    " items");
        }
        items_[static_cast<std::size_t>(count_)] = item;
        ++count_;
    }
    // Adds the item unless one of the current items is equal to it (the same
    // object, for pointers).
    void AddUnique(const T& item) {
        for (int i = 0; i < count_; ++i) {
            if (items_[static_cast<std::size_t>(i)] == item) return;
        }
        Add(item);
    }
    void Clear() { count_ = 0; }

    int Count() const { return count_; }
    int Capacity() const { return static_cast<int>(items_.size()); }
    // The item at index, or T's default (null) at or past the count. A
    // negative index raises std::out_of_range.
    T Get(int index) const {
        if (index < 0) throw std::out_of_range("FixedArrayList: negative index");
        return index < count_ ? items_[static_cast<std::size_t>(index)] : T();
    }

private:
    std::vector<T> items_;
    int count_ = 0;
};

}  // namespace game
