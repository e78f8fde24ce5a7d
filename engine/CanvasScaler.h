// Sets the scale factor of the canvas on its object: a constant pixel size,
// or scaled with the screen size against a reference resolution, matching
// width, height or a blend of both (in log space, so halving one side and
// doubling the other cancel out).
#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Vector2.h"

namespace engine {

class Canvas;

class CanvasScaler : public MonoBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    ScaleMode uiScaleMode() const { return scaleMode_; }
    void set_uiScaleMode(ScaleMode mode) { scaleMode_ = mode; }
    Vector2 referenceResolution() const { return referenceResolution_; }
    // Sides at or below 0 are refused (they would give an infinite scale).
    void set_referenceResolution(Vector2 resolution);
    // 0 follows the width, 1 the height; clamped to 0..1.
    float matchWidthOrHeight() const { return match_; }
    void set_matchWidthOrHeight(float match);
    float scaleFactor() const { return scaleFactor_; }
    void set_scaleFactor(float factor);

    // The factor this scaler gives for a screen of that size.
    float ComputeScale(float screenWidth, float screenHeight) const;

protected:
    void OnEnable() override { Handle(); }
    void Update() override { Handle(); }
    // Recomputes the canvas scale from the current screen size.
    void Handle();

private:
    ScaleMode scaleMode_ = ScaleMode::ConstantPixelSize;
    Vector2 referenceResolution_{800.0f, 600.0f};
    float match_ = 0.0f;
    float scaleFactor_ = 1.0f;
};

}  // namespace engine
