// The OpenGL 3.3 core renderer of a RenderFrame (functions through libepoxy),
// on whatever GL context is current (Window makes one; only the application
// joins the two). It reads the frame's passes and draw commands, never the
// scene's objects.
//
// Does:
//   - one pass per camera into its target texture (a framebuffer with depth
//     and stencil) or onto the screen, cleared by the camera's clear flags
//     within its pixel rect, then the overlay pass onto the screen;
//   - straight-alpha blending (colour: src alpha, 1 - src alpha; alpha: 1,
//     1 - src alpha, so a see-through target keeps the coverage it got),
//     the stencil state and colour write mask of every command, masks'
//     alpha clip (a stencil writer drops pixels of alpha below 0.001);
//   - every shader kind (Shader.h): UI and sprite default, unlit colour and
//     texture, tint with mask texture, the screen overlay, the camera blur
//     (CameraBlur) after a camera's pass;
//   - textures uploaded when first drawn and when their updateCount changes,
//     freed when the texture is destroyed; render textures sampled as the
//     colour of their framebuffer;
//   - consecutive commands with the same texture, material and stencil state
//     in one draw call, each pass's vertices uploaded once into buffers that
//     only grow: a steady frame allocates nothing;
//   - Blit and ReadPixels for Graphics (it installs itself as the device
//     while it lives), and the screenshot ScreenCapture asked for.
// Does not (yet): depth testing (nothing in the UI is depth-tested), world-
// space canvases, mipmaps, multisampling.
//
// GL failures are ordinary paths: a failure is logged once and the frame goes
// on without that drawing. Device objects are made in CreateDeviceObjects and
// dropped in DestroyDeviceObjects, rebuilt from the engine's CPU data (after a
// lost context: InvalidateDeviceObjects, then the next Render remakes them).
// Main thread only, with the context current.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/Graphics.h"

namespace engine {

class Material;
class RenderFrame;
class RenderTexture;
class Texture;

struct RenderStats {
    int passes = 0;
    int drawCalls = 0;
    int textureBinds = 0;
    // Runs of consecutive commands sharing texture, material and stencil
    // state: the most draw calls the command lists need.
    int stateRuns = 0;
    // Engine textures with a GL side after the frame.
    int textures = 0;
};

class GlRenderer final : public GraphicsDevice {
public:
    // Needs a current OpenGL 3.3 core context; null (logged) without one or
    // when the shaders do not build.
    static std::unique_ptr<GlRenderer> Create();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws the frame. Passes onto the screen go to screenTarget when one is
    // given (tests and captures), else to the default framebuffer.
    void Render(const RenderFrame& frame, RenderTexture* screenTarget = nullptr);

    // Waits until GL has carried out everything asked of it (benchmarks).
    void Finish();

    // The figures of the last Render.
    const RenderStats& stats() const;

    bool CreateDeviceObjects();
    void DestroyDeviceObjects();
    // Forgets every GL object without deleting it (the context that held
    // them is gone); the next Render makes them again.
    void InvalidateDeviceObjects();
    // Forgets the cached GL state, so the next draw sets all of it.
    void InvalidateState();

    // GraphicsDevice
    void Blit(Texture& source, RenderTexture* destination, const Material* material) override;
    bool ReadPixels(RenderTexture* source, int x, int y, int width, int height,
                    std::span<std::uint8_t> out) override;

    struct Impl;

private:
    GlRenderer();
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
