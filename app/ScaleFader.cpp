/*
 * Fades a button by moving a level between 0 and 1 and scaling its size and its colours' alpha by
 * one factor. SetVisible only picks the direction and wakes the object; Update moves the level and
 * ends each transition, and Apply writes the result. Awake has to come first, because Apply works
 * from the scale and colours it keeps.
 */
#include "app/ScaleFader.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace game {
namespace {

engine::Color WithAlphaTimes(engine::Color c, float f) { return {c.r, c.g, c.b, c.a * f}; }

}  // namespace

void ScaleFader::Awake() {
    m_baseScale = transform()->localScale();
    m_button = GetComponent<engine::Button>();
    if (engine::Button* button = m_button.Get()) {
        m_colors = button->colors();
        m_normalColor = m_colors.normalColor;
        m_highlightColor = m_colors.normalColor;
        m_pressedColor = m_colors.pressedColor;
    }
    SetChildrenActive(false);
    Apply();
}

void ScaleFader::SetVisible(bool show) {
    if (show) {
        if (m_state == Shown) return;
        // Showing again while hiding continues from the current level, so the size doesn't jump.
        m_state = Showing;
        gameObject()->SetActive(true);
    } else if (m_state != Hidden) {
        m_state = Hiding;
    }
}

engine::Graphic* ScaleFader::GetTargetGraphic() const {
    const engine::Button* button = m_button.Get();
    return button != nullptr ? button->targetGraphic() : nullptr;
}

void ScaleFader::SetChildrenActive(bool active) {
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(active);
}

void ScaleFader::Apply() {
    // Level 0 gives 0.5, level 0.5 gives 0.75 and level 1 gives 1.
    const float f = 0.5f + 0.5f * m_level;
    transform()->set_localScale({m_baseScale.x * f, m_baseScale.y * f, m_baseScale.z});
    engine::Button* button = m_button.Get();
    if (button == nullptr) return;
    // Scaled from the kept originals; scaling the last result instead would compound the factor at
    // each call.
    m_colors.normalColor = WithAlphaTimes(m_normalColor, f);
    m_colors.highlightedColor = WithAlphaTimes(m_highlightColor, f);
    m_colors.pressedColor = WithAlphaTimes(m_pressedColor, f);
    button->set_colors(m_colors);
}

void ScaleFader::Update() {
    const float before = m_level;
    // A frame of 0.05 s moves the level by 0.25, so a full fade takes four of them.
    const float step = engine::Time::deltaTime() / FadeSeconds;
    switch (m_state) {
        case Hidden:
            // Reached the update after hiding ends, once level 0 has been applied. The children
            // stay active until then.
            m_level = 0.0f;
            SetChildrenActive(false);
            gameObject()->SetActive(false);
            break;
        case Showing:
            m_level += step;
            if (m_level >= 1.0f) {
                m_level = 1.0f;
                m_state = Shown;
                SetChildrenActive(true);
            }
            break;
        case Shown:
            m_level = 1.0f;
            break;
        case Hiding:
            m_level -= step;
            if (m_level <= 0.0f) {
                m_level = 0.0f;
                m_state = Hidden;
            }
            break;
        default:
            break;
    }
    if (m_level != before) Apply();
}

}  // namespace game
