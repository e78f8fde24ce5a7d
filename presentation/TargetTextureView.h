// Shows the render texture of one camera target slot in the raw image on its
// object, taking it again every frame, so a texture made anew after a screen
// size change shows from the next frame on. Slot None shows no texture.
#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/RawImage.h"
#include "presentation/CameraTargetSlot.h"

namespace game {

class TargetTextureView : public engine::MonoBehaviour {
public:
    void SetSlot(CameraTargetSlot::Slot slot) { m_slot = slot; }
    CameraTargetSlot::Slot GetSlot() const { return m_slot; }

protected:
    void Start() override;
    void Update() override;

private:
    void Show();

    CameraTargetSlot::Slot m_slot = CameraTargetSlot::None;
    engine::Ref<engine::RawImage> m_rawImage;
};

}  // namespace game
