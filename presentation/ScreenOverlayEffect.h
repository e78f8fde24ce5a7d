// The full-screen overlay the ending shows: an image over the whole screen
// whose material draws an iris from four values, a radius (in fractions of
// the screen's short side), a centre and aspect, a scale and a fade. The
// scene's overlay strength (OverlayController) opens it: 0 hides the object,
// the iris widens from 0 to 0.75 and the image is opaque from 0.125 on. A
// fade-out, when the ending credits start, takes the fade from 1 to 0 and the
// grey of the image from white to 0.375 over 0.5 s of frame time.
//
// The image is given a material of its own at start when it has none, so the
// overlay never writes the UI's shared default material.
#pragma once

#include "engine/Image.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

class ScreenOverlayEffect : public engine::MonoBehaviour {
public:
    static constexpr float FadeSeconds = 0.5f;

    // Writes the material and shows the object exactly when strength is not
    // 0. A strength below the current one ends any fade-out and fills the
    // fade again; the same or a higher one leaves a fade-out running.
    void Show(float strength);
    void FadeOut();
    // The material's values for the current screen, strength and fade;
    // nothing without an image or at strength 0.
    void Apply();

    float GetStrength() const { return m_strength; }
    float GetFade() const { return m_fade; }
    bool IsFading() const { return m_fading; }

    // The material's property ids: "_Radius" (float), "_Center"
    // (vector), "_Scale" (vector), "_Fade" (float).
    static int RadiusId();
    static int CenterAspectId();
    static int ScaleId();
    static int FadeId();

protected:
    void Start() override;
    void Update() override;

private:
    float m_strength = 0.0f;
    engine::Ref<engine::Image> m_image;
    float m_fade = FadeSeconds;
    bool m_fading = false;
};

}  // namespace game
