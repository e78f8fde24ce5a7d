// The in-game menu's screen, laid out in code: the page buttons, the
// options page (option and full-screen toggles), the chapter page with its
// row, the list page with its two template slot buttons, the dialog with OK
// and cancel and the language picker with one button per language. Every
// control is wired to its handler on the menu.
#pragma once

#include "engine/Vector2.h"

namespace game {

class GameMenu;

// Builds the screen under the menu's object (a rect transform `size` large)
// and hands the menu its references.
void BuildGameMenuScreen(GameMenu* menu, engine::Vector2 size);

}  // namespace game
