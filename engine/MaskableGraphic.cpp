/*
 * Gives a graphic below masks a material that draws only where the stencil holds the bits of the
 * masks around it. Changes to masking raise a flag, and the depth is counted later, when
 * GetModifiedMaterial runs. The variant in use is held in maskMaterial_ and goes back to the
 * StencilMaterial cache through SetMaskMaterial.
 */
#include "engine/MaskableGraphic.h"

#include "engine/GameObject.h"
#include "engine/Mask.h"
#include "engine/MaskUtilities.h"
#include "engine/StencilMaterial.h"

namespace engine {

MaskableGraphic::~MaskableGraphic() = default;

void MaskableGraphic::set_maskable(bool value) {
    if (maskable_ == value) return;
    maskable_ = value;
    shouldRecalculateStencil_ = true;
    SetMaterialDirty();
}

bool MaskableGraphic::isMaskingGraphic() const {
    GameObject* go = gameObject();
    if (go == nullptr) return false;
    for (Component* c : go->components()) {
        if (auto* mask = dynamic_cast<Mask*>(c); mask != nullptr && c->IsAlive() && mask->MaskEnabled()) return true;
    }
    return false;
}

int MaskableGraphic::UpdateStencilDepth() {
    if (shouldRecalculateStencil_) {
        const Transform* t = transform();
        // A graphic that is not maskable gets depth 0, which later selects the plain base
        // material.
        stencilValue_ = maskable_ ? MaskUtilities::GetStencilDepth(t, MaskUtilities::FindRootSortOverrideCanvas(t)) : 0;
        shouldRecalculateStencil_ = false;
    }
    return stencilValue_;
}

void MaskableGraphic::SetMaskMaterial(Material* variant) {
    // Add before Remove: a shared variant handed out again must not be
    // destroyed and made anew in between.
    Material* previous = maskMaterial_.Get();
    maskMaterial_ = variant;
    StencilMaterial::Remove(previous);
}

Material* MaskableGraphic::GetModifiedMaterial(Material* baseMaterial) {
    const int depth = UpdateStencilDepth();
    if (depth > 0 && !isMaskingGraphic() && baseMaterial != nullptr) {
        // One bit for each enclosing mask: depth 2 gives (1 << 2) - 1 = 3, so bits 0 and 1 must
        // both be set. Keep and the write mask 0 leave the stencil as it is for whatever draws
        // next.
        const int ref = (1 << depth) - 1;
        Material* variant = StencilMaterial::Add(baseMaterial, ref, StencilOp::Keep, CompareFunction::Equal,
                                                 ColorWriteMask::All, ref, 0);
        SetMaskMaterial(variant);
        return variant;
    }
    // Outside masks, or on a mask's own object, a variant left from an earlier call is given back.
    SetMaskMaterial(nullptr);
    return baseMaterial;
}

void MaskableGraphic::RecalculateMasking() {
    SetMaskMaterial(nullptr);
    shouldRecalculateStencil_ = true;
    SetMaterialDirty();
}

void MaskableGraphic::OnGraphicEnabled() {
    shouldRecalculateStencil_ = true;
    Graphic::OnGraphicEnabled();
}

void MaskableGraphic::OnGraphicDisabled() {
    Graphic::OnGraphicDisabled();
    shouldRecalculateStencil_ = true;
    SetMaskMaterial(nullptr);
}

void MaskableGraphic::HandleTransformParentChanged() { RecalculateMasking(); }

}  // namespace engine
