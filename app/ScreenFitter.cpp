/*
 * Sets the raw image's texture rectangle to the screen size divided by the texture size: a screen
 * 1920 pixels wide over a texture 256 wide gives 7.5 repeats.
 */
#include "app/ScreenFitter.h"

#include "engine/Screen.h"
#include "engine/Texture.h"

namespace game {

void ScreenFitter::Start() {
    m_rawImage = GetComponent<engine::RawImage>();
    Fit();
}

void ScreenFitter::Fit() {
    engine::RawImage* image = m_rawImage.Get();
    if (image == nullptr)
        return;
    const engine::Texture* texture = image->texture();
    // The size test keeps the divisions below from dividing by zero.
    if (texture == nullptr || texture->width() <= 0 || texture->height() <= 0)
        return;
    image->set_uvRect(
        {0.0f, 0.0f,
         static_cast<float>(engine::Screen::width()) / static_cast<float>(texture->width()),
         static_cast<float>(engine::Screen::height()) / static_cast<float>(texture->height())});
}

}  // namespace game
