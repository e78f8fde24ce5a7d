// Shows the immediate-mode GUI's draw items: one overlay canvas above every
// other, with pooled UI objects (a raw image per fill or picture, a masked
// clip object per scroll view, a UI text per text) placed from the items
// each frame and the rest deactivated, so a steady GUI frame makes nothing
// new. The canvas is made on the first frame that draws something.
#pragma once

#include <vector>

#include "engine/Gui.h"

namespace engine {

class GuiOverlay {
public:
    // The canvas's sorting order: above the game's canvases.
    static constexpr int kSortingOrder = 30000;

    static void Show(const std::vector<GuiDrawItem>& items);
    // Drops the canvas and its pools (tests; the objects go with Player::Reset).
    static void Reset();
};

}  // namespace engine
