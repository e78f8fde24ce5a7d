// A camera image effect that blurs what its camera rendered into its target
// texture, after the camera's pass: more with a larger blur size and more
// iterations, not at all while disabled. The renderer draws it (the pass
// carries its settings, RenderFrame); without a renderer it is settings only.
// The blur halves the image `downsample` times, runs `blurIterations`
// separable Gaussian passes whose taps lie blurSize x (1 + iteration) texels
// of the small image apart, and scales the result back up. A camera that
// draws onto the screen is not blurred.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace engine {

class Shader;

class CameraBlur final : public Behaviour {
public:
    CameraBlur() = default;
    CameraBlur(const CameraBlur& other) = default;

    // The blur's shader ("Hidden/Blur"); the renderer draws the built-in
    // blur whatever is set.
    Shader* blurShader() const { return blurShader_.Get(); }
    void set_blurShader(Shader* shader) { blurShader_ = shader; }
    // Values are kept as set; the renderer takes them within its ranges.
    // Tap spacing in texels of the downsampled image, drawn within 0 .. 10.
    float blurSize() const { return blurSize_; }
    void set_blurSize(float size) { blurSize_ = size; }
    // Gaussian passes, drawn within 1 .. 4.
    int blurIterations() const { return blurIterations_; }
    void set_blurIterations(int iterations) { blurIterations_ = iterations; }
    // Halvings before blurring, drawn within 0 .. 2.
    int downsample() const { return downsample_; }
    void set_downsample(int steps) { downsample_ = steps; }

protected:
    Component* CreateClone() const override { return Object::New<CameraBlur>(*this); }

private:
    Ref<Shader> blurShader_;
    float blurSize_ = 3.0f;
    int blurIterations_ = 2;
    int downsample_ = 1;
};

}  // namespace engine
