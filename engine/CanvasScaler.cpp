/*
 * Works out a scale factor from the settings and the screen size, and hands it to the root canvas
 * on the same object whenever Handle runs.
 */
#include "engine/CanvasScaler.h"

#include <cmath>

#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/Mathf.h"
#include "engine/Screen.h"

namespace engine {

void CanvasScaler::set_referenceResolution(Vector2 resolution) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(resolution.x > 0.0f) || !(resolution.y > 0.0f)) {
        Debug::LogWarning("CanvasScaler: a reference resolution needs two positive sides");
        return;
    }
    referenceResolution_ = resolution;
}

void CanvasScaler::set_matchWidthOrHeight(float match) { match_ = Mathf::Clamp01(match); }

void CanvasScaler::set_scaleFactor(float factor) {
    if (factor > 0.0f) scaleFactor_ = factor;
}

float CanvasScaler::ComputeScale(float screenWidth, float screenHeight) const {
    if (scaleMode_ == ScaleMode::ConstantPixelSize) return scaleFactor_;
    double logWidth = std::log2(static_cast<double>(screenWidth) / referenceResolution_.x);
    double logHeight = std::log2(static_cast<double>(screenHeight) / referenceResolution_.y);
    // For a 1600x600 screen, an 800x600 reference and a match of 0.5, the logs are 1 and 0, the
    // blend is 0.5 and the scale is about 1.41.
    double weighted = logWidth + (logHeight - logWidth) * match_;
    return static_cast<float>(std::pow(2.0, weighted));
}

void CanvasScaler::Handle() {
    Canvas* canvas = gameObject()->GetComponent<Canvas>();
    if (canvas == nullptr || !canvas->isRootCanvas()) return;
    float scale = ComputeScale(static_cast<float>(Screen::width()),
                               static_cast<float>(Screen::height()));
    // When scaling with the screen, a side of 0 gives 0 or NaN; both fail the first test and the
    // canvas keeps its factor.
    if (scale > 0.0f && scale != canvas->scaleFactor()) canvas->set_scaleFactor(scale);
}

}  // namespace engine
