// A graphic that masks can clip. Its stencil depth is the number of enabled
// masks between it and its root canvas (MaskUtilities); inside d > 0 masks it
// draws with a stencil variant of its material that passes only where the
// stencil holds all d bits, unless it is itself a mask's graphic (the mask
// gives it its own variant). The depth is recomputed when masking may have
// changed: a mask above was enabled, disabled, added or destroyed, the
// graphic was moved to another parent, or it was enabled.
#pragma once

#include "engine/Graphic.h"

namespace engine {

class MaskableGraphic : public Graphic, public IMaterialModifier {
public:
    ~MaskableGraphic() override;

    bool maskable() const { return maskable_; }
    void set_maskable(bool value);
    // An enabled mask on the graphic's own object.
    bool isMaskingGraphic() const;
    // The depth last computed (it is brought up to date when the material is
    // rebuilt).
    int stencilDepth() const { return stencilValue_; }

    Material* GetModifiedMaterial(Material* baseMaterial) override;
    // Forgets the stencil variant and the depth and marks the material dirty.
    virtual void RecalculateMasking();
    // Rectangle clipping does not exist here; kept for the callers that ask
    // for it after a change of masks.
    virtual void RecalculateClipping() {}

protected:
    MaskableGraphic() = default;
    MaskableGraphic(const MaskableGraphic& other) : Graphic(other), maskable_(other.maskable_) {}

    bool shouldRecalculateStencil() const { return shouldRecalculateStencil_; }
    // Recomputes the depth when it is flagged (clearing the flag) and
    // returns it; a graphic that is not maskable has depth 0.
    int UpdateStencilDepth();
    // Keeps variant as the graphic's stencil material, giving the previous
    // one back to the cache (null gives it back and keeps none).
    void SetMaskMaterial(Material* variant);
    Material* maskMaterial() const { return maskMaterial_.Get(); }

    void OnGraphicEnabled() override;
    void OnGraphicDisabled() override;
    void HandleTransformParentChanged() override;

private:
    bool maskable_ = true;
    bool shouldRecalculateStencil_ = true;
    int stencilValue_ = 0;
    Ref<Material> maskMaterial_;
};

}  // namespace engine
