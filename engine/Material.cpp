/*
 * Stores property values in a list per material and resolves reads along the base_ chain. Find
 * returns the nearest entry, so a variant's own value hides its base's, while writes go through
 * Writable into the material's own list alone. Flatten turns the chain into one plain list, which
 * copying uses to cut the tie to the base.
 */
#include "engine/Material.h"

namespace engine {

Material::Material(Shader* shader) : shader_(shader) {
    if (shader == nullptr) return;
    set_name(shader->name());
    for (const Shader::PropertyDefault& d : shader->defaults()) {
        properties_.push_back({d.id, d.type, d.value, Ref<Texture>()});
    }
}

Material::Material(const Material& source) : Object(source), shader_(source.shader_), stencil_(source.stencil_) {
    // base_ stays null: the flattened list already holds the base's values, so later writes to the
    // base do not reach the copy.
    source.Flatten(properties_);
}

// base must not be null. properties_ starts empty, so at first every value is read from base.
Material::Material(detail::StencilVariantKey, Material* base, const StencilState& stencil)
    : shader_(base->shader_), base_(base), stencil_(stencil) {
    set_name(base->name());
}

Shader* Material::shader() const {
    if (Shader* own = shader_.Get()) return own;
    const Material* base = base_.Get();
    return base != nullptr ? base->shader() : nullptr;
}

const Material::Property* Material::Find(int id) const {
    for (const Material* m = this; m != nullptr; m = m->base_.Get()) {
        for (const Property& p : m->properties_) {
            if (p.id == id) return &p;
        }
    }
    return nullptr;
}

// The returned reference points into properties_ and holds only until the list next grows.
Material::Property& Material::Writable(int id, ShaderPropertyType type) {
    for (Property& p : properties_) {
        if (p.id == id) {
            p.type = type;
            return p;
        }
    }
    properties_.push_back({id, type, Vector4::zero(), Ref<Texture>()});
    return properties_.back();
}

bool Material::HasProperty(int id) const { return Find(id) != nullptr; }

Vector4 Material::GetVector(int id) const {
    const Property* p = Find(id);
    return p != nullptr ? p->value : Vector4::zero();
}

Texture* Material::GetTexture(int id) const {
    const Property* p = Find(id);
    return p != nullptr ? p->texture.Get() : nullptr;
}

void Material::SetValue(int id, ShaderPropertyType type, Vector4 value) {
    Writable(id, type).value = value;
    ++version_;
}

void Material::SetTexture(int id, Texture* texture) {
    Writable(id, ShaderPropertyType::Texture).texture = texture;
    ++version_;
}

bool Material::UsesTexture(const Texture* texture) const {
    if (texture == nullptr) return false;
    for (const Material* m = this; m != nullptr; m = m->base_.Get()) {
        for (const Property& p : m->properties_) {
            if (p.type == ShaderPropertyType::Texture && p.texture.Get() == texture) return true;
        }
    }
    return false;
}

void Material::Flatten(std::vector<Property>& out) const {
    // Base values go in first so that nearer ones replace them: base {1: a, 2: b} under variant
    // {2: c, 3: d} gives {1: a, 2: c, 3: d}.
    if (const Material* base = base_.Get()) base->Flatten(out);
    for (const Property& p : properties_) {
        bool replaced = false;
        for (Property& q : out) {
            if (q.id == p.id) {
                q = p;
                replaced = true;
                break;
            }
        }
        if (!replaced) out.push_back(p);
    }
}

void Material::CopyPropertiesFromMaterial(const Material& source) {
    if (&source == this) return;
    // Built aside before the list is replaced, because source may be a variant that reads through
    // this material. Own ids that source lacks are dropped.
    std::vector<Property> values;
    source.Flatten(values);
    properties_ = std::move(values);
    ++version_;
}

}  // namespace engine
