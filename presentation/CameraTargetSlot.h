// Binds the camera on its object to render-target slot 0 (the scene camera:
// the scene logic converts the world corners of its panels to screen points
// with it) or 1 (the menu's camera). The slot is given by the scene data
// before the component starts. At start it registers its camera and makes
// the slot's screen-sized render texture (24-bit depth, named after the
// slot), which the camera draws into; on the first frame after the screen
// size changed it makes a new one. Others show the texture (TargetTextureView,
// the page book). A component on slot None does nothing.
#pragma once

#include <string_view>

#include "engine/Camera.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/RenderTexture.h"
#include "engine/Texture.h"

namespace game {

class CameraTargetSlot : public engine::MonoBehaviour {
public:
    enum Slot { None = -1, Scene = 0, Menu = 1 };
    static constexpr int SlotCount = 2;
    // The slots' texture names, by slot.
    static constexpr std::string_view SlotNames[SlotCount] = {"Scene", "Menu"};

    void SetSlot(Slot slot) { m_slot = slot; }
    Slot GetSlot() const { return m_slot; }

    // The camera registered for slot 0 or 1; none for any other index, for
    // a slot whose component has not started, and once the camera or its
    // component is gone.
    static engine::Camera* CameraAt(int slot);
    // The slot's render texture; none as CameraAt gives none.
    static engine::RenderTexture* RenderTextureAt(int slot);
    static engine::Texture* TextureAt(int slot) { return RenderTextureAt(slot); }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static engine::Ref<engine::Camera>* TargetCamera(int slot);
    static engine::Ref<engine::RenderTexture>* TargetTexture(int slot);
    // A screen-sized texture for the slot, the camera's target.
    void MakeTexture(engine::Camera* camera, engine::Ref<engine::RenderTexture>& texture);

    Slot m_slot = None;
};

}  // namespace game
