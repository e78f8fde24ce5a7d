/*
 * Keeps the two material lists of a canvas renderer, which grow on demand when set and answer null
 * when read out of range.
 */
#include "engine/CanvasRenderer.h"

#include <algorithm>

namespace engine {

// A negative count is treated as 0; shrinking drops the materials at the end.
void CanvasRenderer::set_materialCount(int count) { materials_.resize(static_cast<std::size_t>(std::max(count, 0))); }

void CanvasRenderer::SetMaterial(Material* material, Texture* texture) {
    if (materials_.empty()) materials_.resize(1);
    materials_[0] = material;
    texture_ = texture;
}

void CanvasRenderer::SetMaterial(Material* material, int index) {
    if (index < 0) return;
    // Setting index 2 on an empty list makes the count 3 and leaves slots 0 and 1 without a
    // material.
    if (static_cast<std::size_t>(index) >= materials_.size()) materials_.resize(static_cast<std::size_t>(index) + 1);
    materials_[static_cast<std::size_t>(index)] = material;
}

Material* CanvasRenderer::GetMaterial(int index) const {
    // The draw list relies on this null: a renderer without material 0 simply gives no command.
    if (index < 0 || static_cast<std::size_t>(index) >= materials_.size()) return nullptr;
    return materials_[static_cast<std::size_t>(index)].Get();
}

void CanvasRenderer::set_popMaterialCount(int count) {
    popMaterials_.resize(static_cast<std::size_t>(std::max(count, 0)));
}

// Follows the same growth rule as SetMaterial, on the separate pop list.
void CanvasRenderer::SetPopMaterial(Material* material, int index) {
    if (index < 0) return;
    if (static_cast<std::size_t>(index) >= popMaterials_.size()) {
        popMaterials_.resize(static_cast<std::size_t>(index) + 1);
    }
    popMaterials_[static_cast<std::size_t>(index)] = material;
}

Material* CanvasRenderer::GetPopMaterial(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= popMaterials_.size()) return nullptr;
    return popMaterials_[static_cast<std::size_t>(index)].Get();
}

}  // namespace engine
