/*
 * Asks the installed shell on each call; the static empty handle keeps the returned reference
 * valid without one.
 */
#include "presentation/ShellServices.h"

#include "foundation/ShellServices.h"

namespace game {

const SpriteHandle& SharedSprites::Get(int number) {
    static const SpriteHandle none;
    const ISharedSprites* sprites = ShellService<ISharedSprites>::Get();
    return sprites != nullptr ? sprites->SharedSprite(number) : none;
}

}  // namespace game
