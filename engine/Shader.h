// Shaders are named built-in kinds the renderer knows how to draw; materials
// name one. Material properties are addressed by integer ids that
// PropertyToID hands out per name, the same id for the same name for the
// life of the process (any thread).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Vector4.h"

namespace engine {

enum class ShaderKind {
    // "UI/Default": main texture x vertex colour x _Color; a stencil writer
    // drops pixels whose alpha is almost 0.
    UiDefault,
    // "Sprites/Default": the same for sprites outside the canvas.
    SpritesDefault,
    // "Unlit/Color": _Color only.
    UnlitColor,
    // "Unlit/Texture": main texture only.
    UnlitTexture,
    // "UI/Tint and Mask": main texture x vertex colour x _Color, its colour
    // then moved toward _Tint's by _Tint's alpha (transparent black: no tint,
    // opaque black: a shadow), its alpha times the alpha of _MaskTex when
    // one is set (same texture coordinates).
    UiTintMask,
    // "Hidden/Blur": the blur the nested-view cameras apply to their image
    // (CameraBlur); a material of it draws as Unlit/Texture.
    Blur,
    // "UI/Screen Overlay": a full-screen iris. With d the distance of the
    // texture coordinate from _Center.xy, its axes scaled by _Center.zw
    // (aspect), the overlay is _Color x vertex colour x the main texture
    // tiled by _Scale (uv x _Scale.zw + _Scale.xy); it is clear inside the
    // radius _Radius and covers outside it (a soft edge of two pixels),
    // and _Fade (1 .. 0) closes the clear hole as it goes to 0.
    ScreenOverlay,
};

enum class ShaderPropertyType { Color, Vector, Float, Texture };

class Shader final : public Object {
public:
    struct PropertyDefault {
        int id;
        ShaderPropertyType type;
        Vector4 value;  // colours, vectors and floats (x); textures start empty
    };

    // The built-in shader of that name; null, with a warning line, for a name
    // that names none. The same object while it lives.
    static Shader* Find(std::string_view name);
    static int PropertyToID(std::string_view name);
    // The name an id was made for; empty for an id never handed out.
    static std::string PropertyName(int id);

    // The ids of the two properties every UI shader has.
    static int ColorId();
    static int MainTexId();

    // Use Shader::Find; public for Object::New.
    Shader(ShaderKind kind, std::string_view name);

    ShaderKind kind() const { return kind_; }
    bool isSupported() const { return true; }
    // The values a new material of this shader starts with.
    const std::vector<PropertyDefault>& defaults() const { return defaults_; }

private:
    ShaderKind kind_;
    std::vector<PropertyDefault> defaults_;
};

}  // namespace engine
