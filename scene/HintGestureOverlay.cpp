#include "scene/HintGestureOverlay.h"

namespace game {

void HintGestureOverlay::Stop() {
    SetProgress(0.0f);
    Tween::Stop();
}

}  // namespace game
