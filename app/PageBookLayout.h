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
// book is interactable; its start-up runs with the next frame.
PageBook* BuildPageBook(engine::Transform* parent, engine::Vector2 centre, engine::Vector2 size,
                        GameManager* gameManager, engine::Canvas* canvas);

}  // namespace game
