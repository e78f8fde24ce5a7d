#include "presentation/OverlayController.h"

namespace game {

void OverlayController::SetPrimarySprite(SpriteHandle* handle) {
    m_primary = handle;
    m_sprites.clear();
    if (handle != nullptr) m_sprites.assign(3, handle);
}

void OverlayController::SetStrength(float strength) { m_strength = strength; }

}  // namespace game
