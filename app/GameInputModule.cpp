#include "app/GameInputModule.h"

#include "engine/Input.h"

namespace game {

bool GameInputModule::GetMouseButtonDown(int button) {
    return engine::Input::GetMouseButtonDown(button);
}

bool GameInputModule::GetMouseButtonUp(int button) {
    return engine::Input::GetMouseButtonUp(button);
}

bool GameInputModule::GetMouseButton(int button) {
    return engine::Input::GetMouseButton(button);
}

engine::Vector2 GameInputModule::MousePosition() {
    const engine::Vector3 p = engine::Input::mousePosition();
    return {p.x, p.y};
}

GameInputModule* GameInputModule::Current() {
    return s_current.Get();
}

engine::Vector2 GameInputModule::PointerPosition() {
    if (GameInputModule* current = s_current.Get())
        return current->m_mousePosition;
    return MousePosition();
}

void GameInputModule::SetPointerOverride(float x, float y) {
    if (GameInputModule* current = s_current.Get())
        current->m_mousePosition = {x, y};
}

void GameInputModule::Activate() {
    s_current = this;
    m_mousePosition = MousePosition();
    m_lastMousePosition = m_mousePosition;
}

void GameInputModule::Deactivate() {
    if (s_current.Get() == this)
        s_current = nullptr;
}

void GameInputModule::RefreshPointer() {
    m_lastMousePosition = m_mousePosition;
    m_mousePosition = MousePosition();
}

}  // namespace game
