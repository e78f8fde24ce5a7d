/*
 * Chooses the material each pooled graphic draws with. Both graphics first update their stencil
 * depth, keep the base material at depth 0 or when their slot holds a mask, and otherwise build a
 * variant through the shared helper and register it with SetMaskMaterial.
 */
#include "presentation/StencilGraphics.h"

#include "engine/StencilMaterial.h"

namespace game {

engine::Material* StencilGraphics::Variant(engine::Material* base, std::int32_t stencilId,
                                           int depth) {
    constexpr int kAllChannels = 15;
    return engine::StencilMaterial::Add(base, stencilId, engine::StencilOp::Keep,
                                        engine::CompareFunction::Equal, kAllChannels,
                                        (1 << depth) - 1, 0);
}

engine::Material* StencilGraphicA::GetModifiedMaterial(engine::Material* baseMaterial) {
    // Runs before the early return, so the depth is updated even when the base material is kept.
    const int depth = UpdateStencilDepth();
    if (depth < 1 || m_materialSlot.m_slotMask != nullptr)
        return baseMaterial;
    engine::Material* variant = StencilGraphics::Variant(baseMaterial, m_stencilId, depth);
    SetMaskMaterial(variant);
    m_materialSlot.m_stencilMaterial = variant;
    return variant;
}

engine::Material* StencilGraphicB::GetModifiedMaterial(engine::Material* baseMaterial) {
    const int depth = UpdateStencilDepth();
    if (depth < 1 || m_materialSlot.m_slotMask != nullptr)
        return baseMaterial;
    engine::Material* variant = StencilGraphics::Variant(baseMaterial, m_stencilId, depth);
    SetMaskMaterial(variant);
    return variant;
}

}  // namespace game
