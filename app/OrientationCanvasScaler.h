// A canvas scaler that follows the screen's height in landscape and its
// width in portrait (a square screen counts as portrait).
#pragma once

#include "engine/CanvasScaler.h"

namespace game {

class OrientationCanvasScaler : public engine::CanvasScaler {
public:
    // Match 1 (height) when the screen is wider than high, else 0 (width).
    void UpdateMatch();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
};

}  // namespace game
