// Four numbered UI images of the scene set-up that the scene logic fills by
// number: the board graphic shows its four edge sprites on them. Each slot
// is a component beside an Image on an object placed (anchored) where its
// picture belongs; it registers itself under its number when it wakes or
// when its number is set. The class-wide operations do nothing for a number
// without a live slot, so the scene runs the same with or without them.
#pragma once

#include <array>

#include "drawing/SpriteHandle.h"
#include "engine/Image.h"
#include "engine/MonoBehaviour.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"

namespace game {

class OverlayImageSlot : public engine::MonoBehaviour {
public:
    static constexpr int SlotCount = 4;

    // -1 until set: a slot without a number is not registered.
    int slotIndex() const { return slotIndex_; }
    // Registers the slot under index (0 to 3), once it is awake, in place of
    // whatever held it; the slot leaves the index it held before. Another
    // index is logged as an error and changes nothing.
    void set_slotIndex(int index);

    // The live slot registered under index; null for none or an index
    // outside 0 to 3.
    static OverlayImageSlot* Get(int index);

    // The slot's image shows the handle's sprite; without a handle (null)
    // it shows none. The image is enabled while it has a sprite and its
    // alpha is above 0.
    static void SetSprite(int index, const SpriteHandle* handle);
    // The image's colour becomes white with alpha a; enabled as above.
    static void SetAlpha(int index, float alpha);
    // Anchored position (r.x, r.y) and size (r.width, r.height).
    static void SetRect(int index, engine::Rect rect);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static std::array<engine::Ref<OverlayImageSlot>, SlotCount>& Slots();
    // The image beside the slot, looked up again when none was there yet.
    engine::Image* GetImage();
    void UpdateEnabled();
    void Register();

    int slotIndex_ = -1;
    engine::Ref<engine::Image> image_;
    engine::Ref<engine::RectTransform> rect_;
};

}  // namespace game
