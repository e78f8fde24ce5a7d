/*
 * Forwards each facade call to whatever implementation sits in the matching ShellService slot, or
 * gives a fixed fallback while that slot is empty. Every call reads the slot once into a local and
 * tests that same pointer, so an install or uninstall takes effect from the next call on.
 */
#include "foundation/ShellServices.h"

namespace game {

bool SettingsValues::GetOption() {
    const ISettingsValues* settings = ShellService<ISettingsValues>::Get();
    // The null test must stay on the left: || stops there with true, so GetOption is not called
    // through a null pointer.
    return settings == nullptr || settings->GetOption();
}

void HapticCues::ImpactLight() {
    if (IHapticCues* cues = ShellService<IHapticCues>::Get()) cues->ImpactLight();
}

std::int32_t ActionCounter::ActionCount() {
    const IActionCounter* counter = ShellService<IActionCounter>::Get();
    return counter != nullptr ? counter->ActionCount() : 0;
}

void ActionCounter::SetActionCount(std::int32_t count) {
    if (IActionCounter* counter = ShellService<IActionCounter>::Get()) counter->SetActionCount(count);
}

void ActionCounter::IncrementActionCount() {
    if (IActionCounter* counter = ShellService<IActionCounter>::Get()) counter->IncrementActionCount();
}

engine::Transform* SceneObjects::RootTransform() {
    const ISceneObjects* objects = ShellService<ISceneObjects>::Get();
    return objects != nullptr ? objects->RootTransform() : nullptr;
}

engine::Transform* SceneObjects::LayoutRoot() {
    const ISceneObjects* objects = ShellService<ISceneObjects>::Get();
    return objects != nullptr ? objects->LayoutRoot() : nullptr;
}

engine::Transform* SceneObjects::LayoutExtra() {
    const ISceneObjects* objects = ShellService<ISceneObjects>::Get();
    return objects != nullptr ? objects->LayoutExtra() : nullptr;
}

engine::GameObject* SceneObjects::HintMarker() {
    const ISceneObjects* objects = ShellService<ISceneObjects>::Get();
    // Null can mean no installed service or a service without this optional object.
    return objects != nullptr ? objects->HintMarker() : nullptr;
}

}  // namespace game
