// A UI graphic showing a sprite: the sprite's rectangle of its texture
// stretched over the rect transform's rectangle, tinted by the colour.
// Without a sprite it draws the plain colour. Only the simple type is drawn;
// the other types and preserveAspect are kept for the code that sets them.
#pragma once

#include "engine/MaskableGraphic.h"
#include "engine/Sprite.h"

namespace engine {

class Image : public MaskableGraphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

    Image() = default;
    // For clones: sprite, type and flags as well as the graphic's fields.
    Image(const Image& other);

    Sprite* sprite() const { return sprite_.Get(); }
    void set_sprite(Sprite* sprite);
    Type type() const { return type_; }
    void set_type(Type type);
    bool preserveAspect() const { return preserveAspect_; }
    void set_preserveAspect(bool value) { preserveAspect_ = value; }

    // The sprite's texture; without a sprite (or once its texture is gone)
    // the material's main texture, else the white texture.
    Texture* mainTexture() const override;
    // Sizes the rect transform to the sprite's pixel size.
    void SetNativeSize();

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    Component* CreateClone() const override { return Object::New<Image>(*this); }

private:
    Ref<Sprite> sprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
};

}  // namespace engine
