/*
 * Clips what lies below a graphic by writing the graphic's shape into the stencil buffer.
 * GetModifiedMaterial derives two materials from the base one: the first marks the shape in a bit
 * for this nesting depth, the second is handed to the canvas renderer as its pop material and
 * removes the mark. The Handle methods and OnDestroyObject lead to UpdateEnabledState, which sets
 * up or tears down once per real change.
 */
#include "engine/Mask.h"

#include <string>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/MaskUtilities.h"
#include "engine/RectTransformUtility.h"
#include "engine/StencilMaterial.h"

namespace engine {

Mask::~Mask() = default;

RectTransform* Mask::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Mask::set_showMaskGraphic(bool value) {
    if (showMaskGraphic_ == value) return;
    showMaskGraphic_ = value;
    if (Graphic* g = graphic()) g->SetMaterialDirty();
}

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
    // A disabled mask does not clip, so it must not block hits outside its rectangle either.
    if (!MaskEnabled()) return true;
    return RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}

bool Mask::MaskEnabled() const { return !destroying_ && isActiveAndEnabled() && graphic() != nullptr; }

Material* Mask::GetModifiedMaterial(Material* baseMaterial) {
    if (!MaskEnabled() || baseMaterial == nullptr) return baseMaterial;
    const Transform* t = transform();
    const int depth = MaskUtilities::GetStencilDepth(t, MaskUtilities::FindRootSortOverrideCanvas(t));
    if (depth >= kMaxDepth) {
        Debug::LogWarning("Mask on \"" + name() + "\": " + std::to_string(depth) +
                          " masks above it are more than the stencil buffer holds; it does not clip");
        return baseMaterial;
    }
    // With no colour channels written the graphic is invisible but still marks the stencil.
    const int colorMask = showMaskGraphic_ ? ColorWriteMask::All : 0;
    Material* mask = nullptr;
    Material* unmask = nullptr;
    // The outermost mask needs no test: it writes 1 wherever it draws, and its pop material writes
    // 0 there.
    if (depth == 0) {
        mask = StencilMaterial::Add(baseMaterial, 1, StencilOp::Replace, CompareFunction::Always, colorMask);
        unmask = StencilMaterial::Add(baseMaterial, 1, StencilOp::Zero, CompareFunction::Always, 0);
    } else {
        // A nested mask draws only where all masks above it have marked. At depth 2, bit is 4: the
        // test compares the low bits with 3, then 7 is written. The pop material passes the same
        // test and writes 3 back, clearing only this mask's bit.
        const int bit = 1 << depth;
        mask = StencilMaterial::Add(baseMaterial, bit | (bit - 1), StencilOp::Replace, CompareFunction::Equal,
                                    colorMask, bit - 1, bit | (bit - 1));
        unmask = StencilMaterial::Add(baseMaterial, bit - 1, StencilOp::Replace, CompareFunction::Equal, 0, bit - 1,
                                      bit | (bit - 1));
    }
    // The new pair is taken before the old one is given back, so a material that is in both keeps
    // a user throughout.
    Material* previousMask = maskMaterial_.Get();
    Material* previousUnmask = unmaskMaterial_.Get();
    maskMaterial_ = mask;
    unmaskMaterial_ = unmask;
    StencilMaterial::Remove(previousMask);
    StencilMaterial::Remove(previousUnmask);
    if (Graphic* g = graphic()) {
        CanvasRenderer* renderer = g->canvasRenderer();
        renderer->set_hasPopInstruction(true);
        renderer->set_popMaterialCount(1);
        renderer->SetPopMaterial(unmask, 0);
    }
    return mask;
}

void Mask::ReleaseMaterials() {
    Material* mask = maskMaterial_.Get();
    Material* unmask = unmaskMaterial_.Get();
    maskMaterial_.Reset();
    unmaskMaterial_.Reset();
    StencilMaterial::Remove(mask);
    StencilMaterial::Remove(unmask);
}

void Mask::OnMaskEnabled() {
    if (Graphic* g = graphic()) {
        g->canvasRenderer()->set_hasPopInstruction(true);
        g->SetMaterialDirty();
    }
    MaskUtilities::NotifyStencilStateChanged(transform());
}

void Mask::OnMaskDisabled() {
    if (Graphic* g = graphic()) {
        g->SetMaterialDirty();
        if (GameObject* go = gameObject()) {
            // The renderer may already be gone during teardown, hence the check.
            if (auto* renderer = go->GetComponent<CanvasRenderer>()) {
                renderer->set_hasPopInstruction(false);
                renderer->set_popMaterialCount(0);
            }
        }
    }
    ReleaseMaterials();
    MaskUtilities::NotifyStencilStateChanged(transform());
}

// Acts only when the wanted state differs from the recorded one, so overlapping notifications
// cannot enable or disable twice in a row.
void Mask::UpdateEnabledState() {
    const bool want = !destroying_ && IsAlive() && isActiveAndEnabled();
    if (want == enabledState_) return;
    enabledState_ = want;
    if (want) {
        OnMaskEnabled();
    } else {
        OnMaskDisabled();
    }
}

void Mask::HandleActivation() {
    // The base call may run code that destroys this mask; the handle tells whether members may
    // still be touched.
    Ref<Mask> self(this);
    MonoBehaviour::HandleActivation();
    if (self.IsAlive()) UpdateEnabledState();
}

void Mask::HandleDeactivation() {
    MonoBehaviour::HandleDeactivation();
    UpdateEnabledState();
}

void Mask::HandleEnabledChanged() {
    Ref<Mask> self(this);
    MonoBehaviour::HandleEnabledChanged();
    if (self.IsAlive()) UpdateEnabledState();
}

void Mask::OnDestroyObject() {
    MonoBehaviour::OnDestroyObject();
    // Set before the update so that the wanted state is false even if the object still counts as
    // active, which releases the materials.
    destroying_ = true;
    UpdateEnabledState();
}

// A new parent can change how many masks lie above, and with it the stencil bits in the material.
void Mask::HandleTransformParentChanged() {
    if (Graphic* g = graphic()) g->SetMaterialDirty();
}

}  // namespace engine
