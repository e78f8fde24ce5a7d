// A stack of reusable plain objects: Take hands out a parked object or a new
// one from the subclass's Create, Return parks it again up to the capacity
// (one beyond is dropped). A pool made with prefill holds capacity objects
// before its first Take.
//
//   class HandlePool final : public PrefilledPool<SpriteHandle> {
//   public:
//       HandlePool() : PrefilledPool(64, true) {}
//   protected:
//       std::unique_ptr<SpriteHandle> Create() override { return std::make_unique<SpriteHandle>(); }
//   };
#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

namespace game {

template <class T>
class PrefilledPool {
public:
    virtual ~PrefilledPool() = default;
    PrefilledPool(const PrefilledPool&) = delete;
    PrefilledPool& operator=(const PrefilledPool&) = delete;

    std::unique_ptr<T> Take() {
        FillOnce();
        if (stack_.empty()) return Create();
        std::unique_ptr<T> top = std::move(stack_.back());
        stack_.pop_back();
        return top;
    }

    // A null item raises std::invalid_argument naming the parameter.
    void Return(std::unique_ptr<T> item) {
        if (item == nullptr) throw std::invalid_argument("PrefilledPool::Return: item is null");
        FillOnce();
        if (static_cast<int>(stack_.size()) >= capacity_) return;
        stack_.push_back(std::move(item));
    }

    // Objects parked now.
    int Count() {
        FillOnce();
        return static_cast<int>(stack_.size());
    }
    int Capacity() const { return capacity_; }

protected:
    PrefilledPool(int capacity, bool prefill)
        : capacity_(capacity < 0 ? 0 : capacity), fillPending_(prefill) {
        stack_.reserve(static_cast<std::size_t>(capacity_));
    }

    // A new object for the pool.
    virtual std::unique_ptr<T> Create() = 0;

private:
    // A base constructor cannot reach the subclass's Create, so the prefill
    // runs on the pool's first use instead.
    void FillOnce() {
        if (!fillPending_) return;
        fillPending_ = false;
        for (int i = 0; i < capacity_; ++i) stack_.push_back(Create());
    }

    std::vector<std::unique_ptr<T>> stack_;
    int capacity_;
    bool fillPending_;
};

}  // namespace game
