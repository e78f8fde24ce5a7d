// Base of every picture a material, a raw image or a camera can use: the
// textures made from pixels (Texture2D) and the render targets cameras draw
// into (RenderTexture). Sizes are in pixels.
#pragma once

#include "engine/Object.h"
#include "engine/Vector2.h"

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
// How a pixel read outside the picture is mapped back into it.
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2 };

class Texture : public Object {
public:
    virtual int width() const = 0;
    virtual int height() const = 0;

    // How a renderer samples the texture.
    FilterMode filterMode() const { return filterMode_; }
    void set_filterMode(FilterMode mode) { filterMode_ = mode; }
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void set_wrapMode(TextureWrapMode mode) { wrapMode_ = mode; }
    // One texel in texture coordinates (1 / size); zero for an empty texture.
    Vector2 texelSize() const {
        const int w = width();
        const int h = height();
        return {w > 0 ? 1.0f / static_cast<float>(w) : 0.0f, h > 0 ? 1.0f / static_cast<float>(h) : 0.0f};
    }

protected:
    Texture() = default;
    Texture(const Texture& other) : Object(other), filterMode_(other.filterMode_), wrapMode_(other.wrapMode_) {}

private:
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
};

}  // namespace engine
