// Binds the camera on its object to render-target slot 0 (the scene camera:
// the scene logic converts the world corners of its panels to screen points
// with it) or 1 (the menu's camera). The slot is given by the scene data
// before the component starts; it registers its camera at start.
//
// Still to come with the page book and the menu: the screen-sized render
// texture each slot camera draws into (made at start with a 24-bit depth
// buffer and named after the slot, made again on the first frame after the
// screen size changed), RenderTextureAt and TextureAt, and the views that
// show a slot's texture.
#pragma once

#include "engine/Camera.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

class CameraTargetSlot : public engine::MonoBehaviour {
public:
    enum Slot { None = -1, Scene = 0, Menu = 1 };
    static constexpr int SlotCount = 2;

    void SetSlot(Slot slot) { m_slot = slot; }
    Slot GetSlot() const { return m_slot; }

    // The camera registered for slot 0 or 1; none for any other index, for
    // a slot whose component has not started, and once the camera or its
    // component is gone.
    static engine::Camera* CameraAt(int slot);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static engine::Ref<engine::Camera>* TargetCamera(int slot);

    Slot m_slot = None;
};

}  // namespace game
