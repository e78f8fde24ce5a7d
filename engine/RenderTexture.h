// A texture cameras draw into: a size, a depth-buffer size, a colour format
// and, while created, an RGBA colour buffer (bottom row first) for a renderer
// to fill. Release frees the buffer; the object stays usable and is created
// again on next use. Temporary render textures come from a pool: a released
// one is handed out again for the same size, depth and format. Main thread
// only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/Texture.h"

namespace engine {

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, Default = 7, RFloat = 14 };

class RenderTexture final : public Texture {
public:
    // Sizes below 1 become 1; depth is the depth buffer's bits (0, 16 or 24;
    // other values are taken as the next of these above them, 24 at most).
    RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::ARGB32);
    RenderTexture(const RenderTexture&) = delete;

    int width() const override { return width_; }
    int height() const override { return height_; }
    // Size changes are refused (logged) while the texture is created.
    void set_width(int width);
    void set_height(int height);
    int depth() const { return depth_; }
    void set_depth(int depth);
    RenderTextureFormat format() const { return format_; }

    // Allocates the colour buffer (cleared to transparent black); true when
    // it exists afterwards.
    bool Create();
    // Frees the colour buffer; the texture keeps its settings and name.
    void Release();
    bool IsCreated() const { return created_; }

    // The colour buffer, width * height * 4 bytes, created on first use.
    std::span<std::uint8_t> GetRawData();

    bool isTemporary() const { return temporary_; }

    // The render target drawing and ReadPixels use; null means the screen.
    static RenderTexture* active();
    static void set_active(RenderTexture* texture);

    // A created texture of that description from the pool of temporary
    // textures: a released one when there is one, otherwise a new one.
    // Released textures not handed out again within kTemporaryLifetimeFrames
    // frames are destroyed on a later call.
    static RenderTexture* GetTemporary(int width, int height, int depth = 0,
                                       RenderTextureFormat format = RenderTextureFormat::Default);
    // Gives a temporary texture back to the pool. A texture that is not a
    // temporary one, or was already given back, is refused with an error
    // line.
    static void ReleaseTemporary(RenderTexture* texture);
    // Temporary textures in the pool, in use or not (for tests).
    static int TemporaryCount();
    static constexpr int kTemporaryLifetimeFrames = 15;

private:
    static int NormalDepth(int depth);

    int width_;
    int height_;
    int depth_;
    RenderTextureFormat format_;
    bool created_ = false;
    bool temporary_ = false;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
