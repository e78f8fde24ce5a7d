/*
 * Keeps one camera reference and one texture reference per slot in function-local statics, so
 * other code can look them up by index without having the component. Start fills the slot, Update
 * replaces a texture whose size no longer matches the screen, and OnDestroy empties the slot if it
 * is still this component's. An index out of range gives null, which is how a component on slot
 * None, -1, does nothing.
 */
#include "presentation/CameraTargetSlot.h"

#include <string>

#include "engine/Screen.h"

namespace game {

engine::Ref<engine::Camera>* CameraTargetSlot::TargetCamera(int slot) {
    static engine::Ref<engine::Camera> cameras[SlotCount];
    if (slot < 0 || slot >= SlotCount) return nullptr;
    return &cameras[slot];
}

engine::Ref<engine::RenderTexture>* CameraTargetSlot::TargetTexture(int slot) {
    static engine::Ref<engine::RenderTexture> textures[SlotCount];
    if (slot < 0 || slot >= SlotCount) return nullptr;
    return &textures[slot];
}

engine::Camera* CameraTargetSlot::CameraAt(int slot) {
    engine::Ref<engine::Camera>* camera = TargetCamera(slot);
    return camera != nullptr ? camera->Get() : nullptr;
}

engine::RenderTexture* CameraTargetSlot::RenderTextureAt(int slot) {
    engine::Ref<engine::RenderTexture>* texture = TargetTexture(slot);
    return texture != nullptr ? texture->Get() : nullptr;
}

void CameraTargetSlot::MakeTexture(engine::Camera* camera, engine::Ref<engine::RenderTexture>& texture) {
    auto* made = engine::Object::New<engine::RenderTexture>(engine::Screen::width(), engine::Screen::height(), 24);
    // Needs a slot of 0 or 1. Both callers have returned by now for any other.
    made->set_name(std::string(SlotNames[m_slot]));
    texture = made;
    if (camera != nullptr) camera->set_targetTexture(made);
}

void CameraTargetSlot::Start() {
    engine::Ref<engine::Camera>* camera = TargetCamera(m_slot);
    if (camera == nullptr) return;
    *camera = GetComponent<engine::Camera>();
    // TargetTexture accepts the same indexes as TargetCamera, so the check above covers this one
    // too.
    MakeTexture(camera->Get(), *TargetTexture(m_slot));
}

void CameraTargetSlot::Update() {
    engine::Ref<engine::RenderTexture>* texture = TargetTexture(m_slot);
    if (texture == nullptr) return;
    engine::RenderTexture* current = texture->Get();
    // A missing texture counts as a wrong size and is made below.
    if (current != nullptr && current->width() == engine::Screen::width() &&
        current->height() == engine::Screen::height()) {
        return;
    }
    engine::Camera* camera = CameraAt(m_slot);
    // The camera lets go of the old texture before it is released.
    if (camera != nullptr) camera->set_targetTexture(nullptr);
    // Released, not destroyed: a page image may still show it this frame.
    if (current != nullptr) current->Release();
    MakeTexture(camera, *texture);
}

void CameraTargetSlot::OnDestroy() {
    // The slot lives as long as its component: a camera that outlives it is
    // no longer the slot's.
    engine::Ref<engine::Camera>* camera = TargetCamera(m_slot);
    // If another component has since registered its camera in this slot, that entry must stay.
    if (camera != nullptr && camera->Get() != nullptr && camera->Get() == GetComponent<engine::Camera>()) {
        camera->Reset();
        TargetTexture(m_slot)->Reset();
    }
}

}  // namespace game
