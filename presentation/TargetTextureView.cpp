/*
 * Looks up the slot's texture at start and on every update, and hands it to the raw image found in
 * Start.
 */
#include "presentation/TargetTextureView.h"

namespace game {

void TargetTextureView::Start() {
    m_rawImage = GetComponent<engine::RawImage>();
    Show();
}

void TargetTextureView::Update() { Show(); }

void TargetTextureView::Show() {
    engine::RawImage* image = m_rawImage.Get();
    if (image == nullptr) return;
    engine::Texture* texture = CameraTargetSlot::TextureAt(m_slot);
    // Assigns only a changed texture, so an ordinary frame leaves the image alone.
    if (image->texture() != texture) image->set_texture(texture);
}

}  // namespace game
