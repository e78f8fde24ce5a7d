// What a renderer draws a mesh with: a shader and its property values by id
// (colours, vectors, floats, textures). Copies are independent. A stencil
// variant (made by StencilMaterial) adds a stencil state to a base material
// and reads every property it does not set itself from the base, live: a
// tint or mask texture written on the base shows in the variant at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.h"
#include "engine/Object.h"
#include "engine/Shader.h"
#include "engine/Texture.h"
#include "engine/Vector4.h"

namespace engine {

// The engine's numbering of comparison functions and stencil operations.
enum class CompareFunction { Disabled = 0, Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5,
                             NotEqual = 6, GreaterEqual = 7, Always = 8 };
enum class StencilOp { Keep = 0, Zero = 1, Replace = 2, IncrementSaturate = 3, DecrementSaturate = 4,
                       Invert = 5, IncrementWrap = 6, DecrementWrap = 7 };
// Bits of a colour write mask.
namespace ColorWriteMask {
inline constexpr int Alpha = 1;
inline constexpr int Blue = 2;
inline constexpr int Green = 4;
inline constexpr int Red = 8;
inline constexpr int All = 15;
}  // namespace ColorWriteMask

// A pixel passes when (stencil & readMask) compare (ref & readMask); where it
// passes, op writes the buffer through writeMask and the colour is written
// through colorWriteMask. Disabled: no stencil test, all colours written.
struct StencilState {
    bool enabled = false;
    int ref = 0;
    StencilOp op = StencilOp::Keep;
    CompareFunction compare = CompareFunction::Always;
    int readMask = 255;
    int writeMask = 255;
    int colorWriteMask = ColorWriteMask::All;

    friend bool operator==(const StencilState&, const StencilState&) = default;
};

class StencilMaterial;
namespace detail {
// Only the stencil-material cache makes variants.
class StencilVariantKey {
    friend class engine::StencilMaterial;
    StencilVariantKey() = default;
};
}  // namespace detail

class Material final : public Object {
public:
    // A material of shader with the shader's default values (a null shader
    // gives a material without defaults).
    explicit Material(Shader* shader);
    // An independent copy: same shader, name and values; a stencil variant's
    // copy keeps the stencil state and takes the base's current values.
    Material(const Material& source);
    // A stencil variant of base (StencilMaterial::Add makes them).
    Material(detail::StencilVariantKey key, Material* base, const StencilState& stencil);

    Shader* shader() const;
    void set_shader(Shader* shader) { shader_ = shader; }

    // The "_Color" property.
    Color color() const { return GetColor(Shader::ColorId()); }
    void set_color(Color color) { SetColor(Shader::ColorId(), color); }
    // The "_MainTex" property.
    Texture* mainTexture() const { return GetTexture(Shader::MainTexId()); }
    void set_mainTexture(Texture* texture) { SetTexture(Shader::MainTexId(), texture); }

    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

    // A property that was never set reads as zero (a null texture).
    Color GetColor(int id) const { return Color(GetVector(id)); }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    void SetColor(int id, Color color) { SetValue(id, ShaderPropertyType::Color, color); }
    void SetColor(std::string_view name, Color color) { SetColor(Shader::PropertyToID(name), color); }
    Vector4 GetVector(int id) const;
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    void SetVector(int id, Vector4 value) { SetValue(id, ShaderPropertyType::Vector, value); }
    void SetVector(std::string_view name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
    float GetFloat(int id) const { return GetVector(id).x; }
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    void SetFloat(int id, float value) { SetValue(id, ShaderPropertyType::Float, {value, 0.0f, 0.0f, 0.0f}); }
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
    void SetInt(int id, int value) { SetFloat(id, static_cast<float>(value)); }
    Texture* GetTexture(int id) const;
    Texture* GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
    void SetTexture(int id, Texture* texture);
    void SetTexture(std::string_view name, Texture* texture) { SetTexture(Shader::PropertyToID(name), texture); }

    // True when a texture property of this material (or, for a variant, of
    // its base) holds texture.
    bool UsesTexture(const Texture* texture) const;

    // Takes every value of source (keeps this material's shader).
    void CopyPropertiesFromMaterial(const Material& source);

    // The stencil state of a variant; disabled for an ordinary material.
    const StencilState& stencil() const { return stencil_; }
    // The material a variant reads through to; null for an ordinary one.
    Material* baseMaterial() const { return base_.Get(); }

    // Goes up with every change of this material's own values.
    std::uint32_t version() const { return version_; }

private:
    struct Property {
        int id;
        ShaderPropertyType type;
        Vector4 value;
        Ref<Texture> texture;
    };
    const Property* Find(int id) const;
    Property& Writable(int id, ShaderPropertyType type);
    void SetValue(int id, ShaderPropertyType type, Vector4 value);
    // Every value as this material reads it, base values first.
    void Flatten(std::vector<Property>& out) const;

    Ref<Shader> shader_;
    std::vector<Property> properties_;
    Ref<Material> base_;
    StencilState stencil_;
    std::uint32_t version_ = 0;
};

}  // namespace engine
