// Clips the graphics below its object to the shape of the graphic on it: the
// graphic is drawn into the stencil buffer (and, with showMaskGraphic, also
// in colour), everything below it tests the stencil, and once the subtree is
// drawn the graphic's "pop" draw takes the mark away (MaskUtilities has the
// rule). Enabling, disabling, adding or destroying a mask makes every
// maskable graphic below it recompute its stencil state. A mask does nothing
// without a graphic on its object.
#pragma once

#include "engine/Graphic.h"
#include "engine/MonoBehaviour.h"

namespace engine {

class Mask : public MonoBehaviour, public IMaterialModifier, public ICanvasRaycastFilter {
public:
    Mask() = default;
    // For clones: the showMaskGraphic flag and the enabled state.
    Mask(const Mask& other) : MonoBehaviour(other), showMaskGraphic_(other.showMaskGraphic_) {}
    ~Mask() override;

    bool showMaskGraphic() const { return showMaskGraphic_; }
    void set_showMaskGraphic(bool value);
    Graphic* graphic() const { return GetComponent<Graphic>(); }
    RectTransform* rectTransform() const;

    // Enabled, active and with a graphic on its object.
    virtual bool MaskEnabled() const;
    Material* GetModifiedMaterial(Material* baseMaterial) override;
    // Raycasts hit what the mask clips only inside its rectangle.
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

    // The largest number of masks that can nest (the stencil buffer has 8
    // bits); a mask deeper than that is ignored with a warning.
    static constexpr int kMaxDepth = 8;

protected:
    Component* CreateClone() const override { return Object::New<Mask>(*this); }
    void HandleActivation() override;
    void HandleDeactivation() override;
    void HandleEnabledChanged() override;
    void OnDestroyObject() override;
    void HandleTransformParentChanged() override;

private:
    void UpdateEnabledState();
    void OnMaskEnabled();
    void OnMaskDisabled();
    void ReleaseMaterials();

    bool showMaskGraphic_ = true;
    bool enabledState_ = false;
    bool destroying_ = false;
    Ref<Material> maskMaterial_;
    Ref<Material> unmaskMaterial_;
};

}  // namespace engine
