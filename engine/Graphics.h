// Drawing outside the cameras' passes: Graphics::Blit copies a texture into a
// render texture (or onto the screen) through a material, and makes the
// destination the active render target, as ReadPixels then reads it.
//
// The work goes to the installed graphics device (the GL renderer installs
// itself while it lives). Without one, the headless twin does it on the
// render textures' own colour buffers: a point-sampled copy (the material is
// not applied), and ReadPixels reads those buffers; there is no screen to
// blit to or read from then (logged). Main thread only.
#pragma once

#include <cstdint>
#include <span>

namespace engine {

class Material;
class RenderTexture;
class Texture;

// What a renderer backend does for Blit and ReadPixels.
class GraphicsDevice {
public:
    virtual ~GraphicsDevice() = default;
    // Draws source over the whole of destination (null: the screen),
    // replacing its pixels (the GL renderer copies; materials are not
    // applied yet).
    virtual void Blit(Texture& source, RenderTexture* destination, const Material* material) = 0;
    // Reads the block (x, y, width, height) of source (null: the screen) into
    // out, RGBA8 bottom row first; false (logged) when it cannot.
    virtual bool ReadPixels(RenderTexture* source, int x, int y, int width, int height,
                            std::span<std::uint8_t> out) = 0;
};

class Graphics {
public:
    static void Blit(Texture* source, RenderTexture* destination);
    static void Blit(Texture* source, RenderTexture* destination, Material* material);

    // Reads a block of the active render target (RenderTexture::active(),
    // null: the screen) as RGBA8 rows from the bottom; false (logged) when
    // the block is not inside the target or nothing can read it.
    static bool ReadActiveTarget(int x, int y, int width, int height, std::span<std::uint8_t> out);

    static GraphicsDevice* device();
    // Installs the backend (null: the headless twin); returns the previous.
    static GraphicsDevice* SetDevice(GraphicsDevice* device);
};

}  // namespace engine
