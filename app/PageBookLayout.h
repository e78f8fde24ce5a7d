// The page book's screen, laid out in code: the book panel centred on its
// parent with both page images, the two fold clips and the turn shadows.
#pragma once

#include "engine/Vector2.h"

namespace engine {
class Canvas;
class Transform;
}  // namespace engine

namespace game {

class GameManager;
class PageBook;

// Builds the book under the parent (a canvas mapping world units to pixels),
// the panel `size` pixels large and centred at `centre` in world units. The
// page images stretch over their half of the panel and show that half of
// their texture, so a spread of two pages showing one screen-sized render
// target shows the whole of it. The book is interactable; its start-up runs
// with the next frame. Nothing of it takes the pointer: presses reach it
// through the handlers the caller wires.
PageBook* BuildPageBook(engine::Transform* parent, engine::Vector2 centre, engine::Vector2 size,
                        GameManager* gameManager, engine::Canvas* canvas);

}  // namespace game
