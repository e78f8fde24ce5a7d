// The in-game menu's screen, laid out in code: the page buttons, the
// options (the hints option, full screen, the music and effects volumes),
// the chapter page with its row of chapters and the finale, the list page
// with its two template slot buttons, the game's own buttons (resume, new
// game, credits, language, quit), the dialog with OK and cancel and the
// language picker, which names each language in itself. Every control is
// wired to its handler on the menu or the game manager, and drawn with the
// menu's pictures from data/resources/menu/ (scripts/make-menu-sprites.sh).
#pragma once

#include "engine/Vector2.h"

namespace game {

class GameMenu;

// Builds the screen under the menu's object (a rect transform `size` large)
// and hands the menu its references.
void BuildGameMenuScreen(GameMenu* menu, engine::Vector2 size);

}  // namespace game
