#include "presentation/CameraTargetSlot.h"

namespace game {

engine::Ref<engine::Camera>* CameraTargetSlot::TargetCamera(int slot) {
    static engine::Ref<engine::Camera> cameras[SlotCount];
    if (slot < 0 || slot >= SlotCount) return nullptr;
    return &cameras[slot];
}

engine::Camera* CameraTargetSlot::CameraAt(int slot) {
    engine::Ref<engine::Camera>* camera = TargetCamera(slot);
    return camera != nullptr ? camera->Get() : nullptr;
}

void CameraTargetSlot::Start() {
    if (engine::Ref<engine::Camera>* camera = TargetCamera(m_slot)) *camera = GetComponent<engine::Camera>();
}

void CameraTargetSlot::OnDestroy() {
    // The slot lives as long as its component: a camera that outlives it is
    // no longer the slot's.
    engine::Ref<engine::Camera>* camera = TargetCamera(m_slot);
    if (camera != nullptr && camera->Get() != nullptr && camera->Get() == GetComponent<engine::Camera>()) {
        camera->Reset();
    }
}

}  // namespace game
