// What a canvas draws for one object: a mesh in the object's local space,
// the material(s) and texture to draw it with, and the "pop" materials a mask
// draws once the object's children are drawn (they undo its stencil). It is
// drawn whenever it holds a mesh and a material and its object is active,
// whether or not a graphic on the object is enabled. The mesh is held by
// reference: changes to it show without a new SetMesh.
#pragma once

#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/Texture.h"

namespace engine {

class CanvasRenderer final : public Component {
public:
    CanvasRenderer() = default;
    // For clones: the same mesh, materials and texture.
    CanvasRenderer(const CanvasRenderer& other) = default;

    void SetMesh(Mesh* mesh) { mesh_ = mesh; }
    Mesh* GetMesh() const { return mesh_.Get(); }
    // Drops the mesh (the materials stay): nothing is drawn until a new one
    // is set.
    void Clear() { mesh_.Reset(); }

    int materialCount() const { return static_cast<int>(materials_.size()); }
    void set_materialCount(int count);
    // Material 0 and the texture it draws with; the count becomes at least 1.
    void SetMaterial(Material* material, Texture* texture);
    // Grows the count when index lies beyond it.
    void SetMaterial(Material* material, int index);
    Material* GetMaterial(int index = 0) const;
    void SetTexture(Texture* texture) { texture_ = texture; }
    Texture* GetTexture() const { return texture_.Get(); }

    int popMaterialCount() const { return static_cast<int>(popMaterials_.size()); }
    void set_popMaterialCount(int count);
    void SetPopMaterial(Material* material, int index);
    Material* GetPopMaterial(int index) const;
    // Set by a mask on the object: its pop materials are drawn after the
    // object's children.
    bool hasPopInstruction() const { return hasPopInstruction_; }
    void set_hasPopInstruction(bool value) { hasPopInstruction_ = value; }

    // A tint over the vertex colours (white); alpha is its fourth channel.
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float GetAlpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    // A culled renderer is not drawn.
    bool cull() const { return cull_; }
    void set_cull(bool value) { cull_ = value; }

protected:
    Component* CreateClone() const override { return Object::New<CanvasRenderer>(*this); }

private:
    Ref<Mesh> mesh_;
    std::vector<Ref<Material>> materials_;
    Ref<Texture> texture_;
    std::vector<Ref<Material>> popMaterials_;
    bool hasPopInstruction_ = false;
    Color color_ = Color::white();
    bool cull_ = false;
};

}  // namespace engine
