// The mouse cursor's visibility. Without a window it is only a flag; a window
// installs a hook that shows or hides the system cursor.
#pragma once

#include <functional>

namespace engine {

class Cursor {
public:
    static bool visible();
    static void set_visible(bool visible);

    // Called with every change of visible (empty: none); returns the
    // previous hook.
    using VisibilityHook = std::function<void(bool visible)>;
    static VisibilityHook SetVisibilityHook(VisibilityHook hook);
};

}  // namespace engine
