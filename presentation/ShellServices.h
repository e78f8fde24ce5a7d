// What the views ask of the shell above them (see
// foundation/ShellServices.h for how it is installed): the scene's eight
// shared sprites, which draw the hotspot indicators.
#pragma once

#include "drawing/SpriteHandle.h"

namespace game {

class ISharedSprites {
public:
    virtual ~ISharedSprites() = default;
    // Shared sprite 1 to 8 (GameManager::SharedSprite1 ... 8).
    virtual const SpriteHandle& SharedSprite(int number) const = 0;
};

class SharedSprites {
public:
    // An empty handle without a shell.
    static const SpriteHandle& Get(int number);
};

}  // namespace game
