/*
 * Keeps one process-wide cursor state, built on first use; set_visible stores the flag before it
 * calls the hook, so a hook that reads visible() gets the new value.
 */
#include "engine/Cursor.h"

#include <utility>

namespace engine {
namespace {

struct CursorState {
    bool visible = true;
    Cursor::VisibilityHook hook;
};

CursorState& TheCursor() {
    static CursorState s;
    return s;
}

}  // namespace

bool Cursor::visible() { return TheCursor().visible; }

void Cursor::set_visible(bool visible) {
    CursorState& s = TheCursor();
    s.visible = visible;
    if (s.hook) s.hook(visible);
}

Cursor::VisibilityHook Cursor::SetVisibilityHook(VisibilityHook hook) {
    return std::exchange(TheCursor().hook, std::move(hook));
}

}  // namespace engine
