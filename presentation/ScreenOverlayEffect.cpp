/*
 * Drives the overlay material from two values: the strength passed to Show and the fade that
 * Update counts down after FadeOut. Both end in Apply, which Update repeats every frame, so a
 * changed screen size shows without a further call. Show may come before Start: Apply does nothing
 * until Start has found the image, then Start applies the stored strength.
 */
#include "presentation/ScreenOverlayEffect.h"

#include <algorithm>

#include "content/DocumentElement.h"
#include "engine/Mathf.h"
#include "engine/Screen.h"
#include "engine/Shader.h"
#include "engine/Time.h"
#include "engine/Vector4.h"
#include "foundation/MathUtil.h"

namespace game {

int ScreenOverlayEffect::RadiusId() {
    static const int id = engine::Shader::PropertyToID("_Radius");
    return id;
}
int ScreenOverlayEffect::CenterAspectId() {
    static const int id = engine::Shader::PropertyToID("_Center");
    return id;
}
int ScreenOverlayEffect::ScaleId() {
    static const int id = engine::Shader::PropertyToID("_Scale");
    return id;
}
int ScreenOverlayEffect::FadeId() {
    static const int id = engine::Shader::PropertyToID("_Fade");
    return id;
}

void ScreenOverlayEffect::Show(float strength) {
    // The credits start the fade-out while the scene may still be opening
    // the overlay (its first step sets the strength it already has, then
    // higher ones); only a falling strength, the scene leaving the ending,
    // ends a fade-out, or the ending would never darken.
    if (strength < m_strength) {
        // Refilled together with the flag, otherwise the iris would reopen at the darkness the
        // fade-out had reached.
        m_fading = false;
        m_fade = FadeSeconds;
    }
    m_strength = strength;
    Apply();
    // Comes after Apply, so the object appears with current values. At strength 0 Apply returns
    // early and the hidden material keeps its last ones.
    gameObject()->SetActive(strength != 0.0f);
}

void ScreenOverlayEffect::FadeOut() {
    m_fading = true;
    // A second call during a fade-out starts it again from full.
    m_fade = FadeSeconds;
}

void ScreenOverlayEffect::Start() {
    m_image = GetComponent<engine::Image>();
    if (engine::Image* image = m_image.Get()) {
        if (image->material() == engine::Graphic::defaultGraphicMaterial()) {
            image->set_material(engine::Object::New<engine::Material>(engine::Shader::Find("UI/Screen Overlay")));
        }
    }
    Apply();
}

void ScreenOverlayEffect::Update() {
    // The flag stays set once the fade reaches 0, which keeps the picture dark until Show gets a
    // lower strength.
    if (m_fading && m_fade > 0.0f) m_fade = std::max(m_fade - engine::Time::deltaTime(), 0.0f);
    Apply();
}

void ScreenOverlayEffect::Apply() {
    engine::Image* image = m_image.Get();
    if (image == nullptr || m_strength == 0.0f) return;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    engine::Vector4 centre;
    engine::Vector4 scale;
    float shortSide = 0.0f;
    float longSide = 0.0f;
    if (h < w) {
        // On 1920 x 1080, a is 1.78, the centre's aspect part (1.78, 1) and the scale (5.33, 3). A
        // square screen takes the other branch with a = 1.
        const float a = w / h;
        centre = {0.5f, 0.5f, a, 1.0f};
        scale = {0.0f, 0.0f, 3.0f * a, 3.0f};
        shortSide = h;
        longSide = w;
    } else {
        const float a = h / w;
        centre = {0.5f, 0.5f, 1.0f, a};
        scale = {0.0f, 0.0f, 3.0f, 3.0f * a};
        shortSide = w;
        longSide = h;
    }
    const float v = static_cast<float>(DocumentElement::ViewSize);
    const float r = v * 0.707f;
    // k divides the full radius r: about 7.07 at the closed end, which leaves a tenth of the view
    // size, and 1 from strength 0.75 on.
    float k = MathUtil::Lerp(m_strength * 1600.0f / 1200.0f, r / (v / 10.0f), 1.0f);
    // Keeps the radius r / k from exceeding the long side.
    k = std::max(k, r / longSide);

    engine::Material* material = image->material();
    material->SetFloat(RadiusId(), r / k / shortSide);
    material->SetVector(CenterAspectId(), centre);
    material->SetVector(ScaleId(), scale);
    material->SetFloat(FadeId(), m_fade * 2.0f);
    // Halfway through the fade, at 0.25 s, the grey is 0.6875.
    const float g = engine::Mathf::Lerp(0.375f, 1.0f, m_fade * 2.0f);
    const float alpha = engine::Mathf::Clamp01(m_strength * 1600.0f / 200.0f);
    material->set_color(engine::Color(g, g, g, alpha));
}

}  // namespace game
