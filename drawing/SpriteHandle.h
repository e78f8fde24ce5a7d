// A plain holder of one engine sprite that reports the sprite's size. The
// game manager's shared sprites, the content's image references and the
// screen overlay keep their sprites in handles. A missing or destroyed
// sprite reads as size 0; a handle never fails.
//
// Header-only: the content root keeps handles, and the content library sits
// below the presentation library.
#pragma once

#include "engine/Object.h"
#include "engine/Sprite.h"

namespace game {

class SpriteHandle {
public:
    // No sprite.
    SpriteHandle() = default;
    // The sprite as given, null allowed.
    explicit SpriteHandle(engine::Sprite* sprite) : m_sprite(sprite) {}

    // The width and height of the sprite's rectangle; 0 without a live
    // sprite.
    float Width() const {
        const engine::Sprite* sprite = m_sprite.Get();
        return sprite != nullptr ? sprite->rect().width : 0.0f;
    }
    float Height() const {
        const engine::Sprite* sprite = m_sprite.Get();
        return sprite != nullptr ? sprite->rect().height : 0.0f;
    }

    // The sprite as stored: a handle that reads as null once the sprite is
    // destroyed.
    engine::Ref<engine::Sprite> GetSprite() const { return m_sprite; }

private:
    engine::Ref<engine::Sprite> m_sprite;
};

}  // namespace game
