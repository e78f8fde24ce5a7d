/*
 * Sets the match value ahead of each base-class call it overrides, so the scaler works with the
 * current orientation from the start and follows a rotation at its next update.
 */
#include "app/OrientationCanvasScaler.h"

#include "engine/Screen.h"

namespace game {

void OrientationCanvasScaler::UpdateMatch() {
    set_matchWidthOrHeight(engine::Screen::height() < engine::Screen::width() ? 1.0f : 0.0f);
}

void OrientationCanvasScaler::Awake() {
    UpdateMatch();
    CanvasScaler::Awake();
}

void OrientationCanvasScaler::OnEnable() {
    UpdateMatch();
    CanvasScaler::OnEnable();
}

void OrientationCanvasScaler::Start() {
    UpdateMatch();
    CanvasScaler::Start();
}

void OrientationCanvasScaler::Update() {
    UpdateMatch();
    CanvasScaler::Update();
}

}  // namespace game
