/*
 * Lends each running Execute call its own component list from a stack indexed by nesting depth;
 * unique_ptr keeps the lent lists at fixed addresses while the stack grows.
 */
#include "engine/ExecuteEvents.h"

#include <memory>

namespace engine {
namespace {

struct ScratchStack {
    std::vector<std::unique_ptr<std::vector<Component*>>> lists;
    std::size_t depth = 0;
};

ScratchStack& Stack() {
    static ScratchStack stack;
    return stack;
}

}  // namespace

ExecuteEvents::Scratch::Scratch() {
    ScratchStack& s = Stack();
    if (s.depth == s.lists.size()) s.lists.push_back(std::make_unique<std::vector<Component*>>());
    list_ = s.lists[s.depth++].get();
}

ExecuteEvents::Scratch::~Scratch() {
    list_->clear();
    --Stack().depth;
}

}  // namespace engine
