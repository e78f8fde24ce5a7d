/*
 * Lets scene logic drive four scene images by number through one static table of slots. A slot
 * enters the table from Awake or, once awake, from its index setter, and leaves it on destruction
 * or a change of number. The static setters look the slot up and change its image or rectangle;
 * after a new sprite or alpha they also work out again whether the image is enabled.
 */
#include "presentation/OverlayImageSlot.h"

#include <string>

#include "engine/Debug.h"

namespace game {

std::array<engine::Ref<OverlayImageSlot>, OverlayImageSlot::SlotCount>& OverlayImageSlot::Slots() {
    static std::array<engine::Ref<OverlayImageSlot>, SlotCount> slots;
    return slots;
}

OverlayImageSlot* OverlayImageSlot::Get(int index) {
    if (index < 0 || index >= SlotCount) return nullptr;
    return Slots()[static_cast<std::size_t>(index)].Get();
}

void OverlayImageSlot::Awake() {
    image_ = GetComponent<engine::Image>();
    rect_ = dynamic_cast<engine::RectTransform*>(transform());
    Register();
}

void OverlayImageSlot::OnDestroy() {
    // Another slot may have taken this number since, so the entry is cleared only while it is
    // still this one. An unset index of -1 fails the test, as Get returns null for it.
    if (Get(slotIndex_) == this) Slots()[static_cast<std::size_t>(slotIndex_)].Reset();
}

void OverlayImageSlot::set_slotIndex(int index) {
    if (index < 0 || index >= SlotCount) {
        engine::Debug::LogError("OverlayImageSlot: slot index " + std::to_string(index) + " is not 0 to 3");
        return;
    }
    // A slot that another has displaced does not stop here, so setting the same number again takes
    // the entry back.
    if (index == slotIndex_ && Get(index) == this) return;
    if (Get(slotIndex_) == this) Slots()[static_cast<std::size_t>(slotIndex_)].Reset();
    slotIndex_ = index;
    // Before Awake the number is only stored; Awake registers it.
    if (IsAwake()) Register();
}

void OverlayImageSlot::Register() {
    if (slotIndex_ >= 0 && slotIndex_ < SlotCount) Slots()[static_cast<std::size_t>(slotIndex_)] = this;
}

engine::Image* OverlayImageSlot::GetImage() {
    if (image_ == nullptr) image_ = GetComponent<engine::Image>();
    return image_.Get();
}

void OverlayImageSlot::UpdateEnabled() {
    engine::Image* image = GetImage();
    if (image != nullptr) image->set_enabled(image->sprite() != nullptr && image->color().a > 0.0f);
}

void OverlayImageSlot::SetSprite(int index, const SpriteHandle* handle) {
    OverlayImageSlot* slot = Get(index);
    if (slot == nullptr) return;
    engine::Image* image = slot->GetImage();
    if (image == nullptr) return;
    image->set_sprite(handle != nullptr ? handle->GetSprite().Get() : nullptr);
    slot->UpdateEnabled();
}

void OverlayImageSlot::SetAlpha(int index, float alpha) {
    OverlayImageSlot* slot = Get(index);
    if (slot == nullptr) return;
    engine::Image* image = slot->GetImage();
    if (image == nullptr) return;
    // Alpha 0 keeps the sprite, so a later alpha above 0 shows it again.
    image->set_color(engine::Color(1.0f, 1.0f, 1.0f, alpha));
    slot->UpdateEnabled();
}

void OverlayImageSlot::SetRect(int index, engine::Rect rect) {
    OverlayImageSlot* slot = Get(index);
    if (slot == nullptr) return;
    if (slot->rect_ == nullptr) slot->rect_ = dynamic_cast<engine::RectTransform*>(slot->transform());
    engine::RectTransform* rt = slot->rect_.Get();
    if (rt == nullptr) return;
    rt->set_anchoredPosition(rect.position());
    rt->set_sizeDelta(rect.size());
}

}  // namespace game
