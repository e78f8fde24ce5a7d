// Exception containment for everything the engine calls into game code: a
// message, a coroutine step, a UI callback. What is thrown is logged at error
// level with its text and ends only that call; the frame goes on.
#pragma once

#include <string_view>
#include <utility>

#include "engine/Object.h"

namespace engine {

// Logs the exception being handled (call it from a catch block) as one error
// line: its text, then where it was raised, e.g. "in Update of Board".
void LogCurrentException(std::string_view message, const Object* target) noexcept;

// Runs f, containing anything it throws; returns false when it threw. The
// call holds freed memory back (Object::FreeHold), so f may destroy its own
// object immediately.
template <class F>
bool InvokeGuarded(std::string_view message, const Object* target, F&& f) noexcept {
    Object::FreeHold hold;
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        LogCurrentException(message, target);
        return false;
    }
}

}  // namespace engine
