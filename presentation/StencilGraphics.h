// The pooled graphics of a panel's view that draw only where the stencil
// buffer holds their stencil reference inside nested masks: StencilGraphicA
// (an image; sprite items), StencilMeshGraphic (the same class for mesh
// items) and StencilGraphicB (a raw image; nested views). Outside any mask,
// or while the view has put a mask of their own on their object, they draw
// with their base material; inside d masks with a stencil variant that
// passes where the stencil's low d bits equal the reference and writes
// nothing.
#pragma once

#include <cstdint>

#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/RawImage.h"
#include "presentation/MaterialSlot.h"

namespace game {

class StencilGraphicA : public engine::Image {
public:
    StencilGraphicA() = default;

    engine::Material* GetModifiedMaterial(engine::Material* baseMaterial) override;

    std::int32_t m_stencilId = 0;
    MaterialSlot& GetMaterialSlot() { return m_materialSlot; }

protected:
    MaterialSlot m_materialSlot;
};

// Mesh items: the graphic stays disabled and its object's canvas renderer
// shows the item's mesh.
class StencilMeshGraphic : public StencilGraphicA {
public:
    StencilMeshGraphic() = default;
};

class StencilGraphicB : public engine::RawImage {
public:
    StencilGraphicB() = default;

    // As StencilGraphicA's, except that the variant is not recorded in the
    // slot.
    engine::Material* GetModifiedMaterial(engine::Material* baseMaterial) override;

    std::int32_t m_stencilId = 0;
    MaterialSlot& GetMaterialSlot() { return m_materialSlot; }

protected:
    MaterialSlot m_materialSlot;
};

namespace StencilGraphics {
// The stencil variant of base for a graphic at depth d >= 1: reference
// stencilId, keep, equal, all colour channels, read mask (1 << d) - 1, write
// mask 0.
engine::Material* Variant(engine::Material* base, std::int32_t stencilId, int depth);
}  // namespace StencilGraphics

}  // namespace game
