// A UI graphic showing a whole texture (a render texture, typically): the
// uvRect part of it (all of it by default) stretched over the rect, tinted by
// the colour.
#pragma once

#include "engine/MaskableGraphic.h"

namespace engine {

class RawImage : public MaskableGraphic {
public:
    RawImage() = default;
    // For clones: texture and uv rectangle as well as the graphic's fields.
    RawImage(const RawImage& other) : MaskableGraphic(other), texture_(other.texture_), uvRect_(other.uvRect_) {}

    Texture* texture() const { return texture_.Get(); }
    void set_texture(Texture* texture);
    Rect uvRect() const { return uvRect_; }
    void set_uvRect(Rect rect);

    // The texture; without one the material's main texture, else white.
    Texture* mainTexture() const override;
    // Sizes the rect transform to the texture's pixels covered by uvRect.
    void SetNativeSize();

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    Component* CreateClone() const override { return Object::New<RawImage>(*this); }

private:
    Ref<Texture> texture_;
    Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
