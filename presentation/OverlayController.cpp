/*
 * Stores images and strength; the effect is looked up at each strength change, never cached.
 */
#include "presentation/OverlayController.h"

#include "presentation/ScreenOverlayEffect.h"
#include "presentation/ViewServices.h"

namespace game {

void OverlayController::SetPrimarySprite(SpriteHandle* handle) {
    m_primary = handle;
    // The other two sprite setters leave this list as it is.
    m_sprites.clear();
    if (handle != nullptr) m_sprites.assign(3, handle);
}

void OverlayController::SetStrength(float strength) {
    m_strength = strength;
    if (ScreenOverlayEffect* effect = ViewServices::OverlayEffect()) effect->Show(strength);
}

}  // namespace game
