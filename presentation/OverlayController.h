// The scene controller's holder of the screen-overlay strength and of the
// level's three overlay images. The scene modes set the strength (1 in the
// ending, 0 otherwise, values between while they fade); every change goes
// on to the game manager's screen overlay effect (ViewServices); without one
// the strength is only stored.
#pragma once

#include <vector>

#include "drawing/SpriteHandle.h"

namespace game {

class OverlayController {
public:
    OverlayController() = default;

    // Keeps the handle as primary; the sprite list becomes three copies of
    // it, or empty without one.
    void SetPrimarySprite(SpriteHandle* handle);
    void SetSecondarySprite(SpriteHandle* handle) { m_secondary = handle; }
    void SetTertiarySprite(SpriteHandle* handle) { m_tertiary = handle; }
    void SetStrength(float strength);

    SpriteHandle* GetPrimarySprite() const { return m_primary; }
    SpriteHandle* GetSecondarySprite() const { return m_secondary; }
    SpriteHandle* GetTertiarySprite() const { return m_tertiary; }
    float GetStrength() const { return m_strength; }
    const std::vector<SpriteHandle*>& GetSprites() const { return m_sprites; }

private:
    // Owned by the level document, which outlives the level's play.
    SpriteHandle* m_primary = nullptr;
    SpriteHandle* m_secondary = nullptr;
    SpriteHandle* m_tertiary = nullptr;
    float m_strength = 0.0f;
    std::vector<SpriteHandle*> m_sprites;
};

}  // namespace game
