/*
 * Forwards the scene's static calls to the services the shell has registered. Each call looks its
 * service up again and keeps no pointer, so the answer follows whatever is registered at that
 * moment. Where a service is absent, the save and shell calls give neutral answers, while the
 * pointer calls read the engine's input instead.
 */
#include "scene/ShellServices.h"

#include "engine/Input.h"
#include "foundation/ShellServices.h"

namespace game {

std::string SaveStore::SaveFolder() {
    const ISaveStore* store = ShellService<ISaveStore>::Get();
    return store != nullptr ? store->SaveFolder() : std::string();
}

bool SaveStore::FileExists(std::string_view name) {
    const ISaveStore* store = ShellService<ISaveStore>::Get();
    return store != nullptr && store->FileExists(name);
}

// Without a store the right-hand side is not evaluated, so the caller's text stays untouched.
bool SaveStore::TryReadText(std::string_view name, std::string& text) {
    const ISaveStore* store = ShellService<ISaveStore>::Get();
    return store != nullptr && store->TryReadText(name, text);
}

// False covers both a missing store and a store that did not replace the file; the caller cannot
// tell them apart.
bool SaveStore::WriteText(std::string_view name, std::string_view text) {
    ISaveStore* store = ShellService<ISaveStore>::Get();
    return store != nullptr && store->WriteText(name, text);
}

std::string SaveStore::LocationOf(std::string_view name) {
    const ISaveStore* store = ShellService<ISaveStore>::Get();
    return store != nullptr ? store->LocationOf(name) : std::string(name);
}

ISceneShell* SceneShell::Get() { return ShellService<ISceneShell>::Get(); }

game::ScreenLayout* SceneShell::ScreenLayout() {
    const ISceneShell* shell = Get();
    return shell != nullptr ? shell->ScreenLayout() : nullptr;
}

void SceneShell::ShowFadeIndicator(float x, float y) {
    if (ISceneShell* shell = Get()) shell->ShowFadeIndicator(x, y);
}

void SceneShell::NotifyNoOp(int kind) {
    if (ISceneShell* shell = Get()) shell->NotifyNoOp(kind);
}

// The engine is asked only when no service is registered. A registered service that answers false
// is final, so it can hold back a press the engine did see.
bool PointerInput::GetMouseButtonDown(int button) {
    const IPointerInput* input = ShellService<IPointerInput>::Get();
    return input != nullptr ? input->GetMouseButtonDown(button) : engine::Input::GetMouseButtonDown(button);
}

bool PointerInput::GetMouseButtonUp(int button) {
    const IPointerInput* input = ShellService<IPointerInput>::Get();
    return input != nullptr ? input->GetMouseButtonUp(button) : engine::Input::GetMouseButtonUp(button);
}

bool PointerInput::GetMouseButton(int button) {
    const IPointerInput* input = ShellService<IPointerInput>::Get();
    return input != nullptr ? input->GetMouseButton(button) : engine::Input::GetMouseButton(button);
}

// The engine reports three components; the third is dropped.
engine::Vector2 PointerInput::PointerPosition() {
    if (const IPointerInput* input = ShellService<IPointerInput>::Get()) return input->PointerPosition();
    const engine::Vector3 p = engine::Input::mousePosition();
    return {p.x, p.y};
}

}  // namespace game
