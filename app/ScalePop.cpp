/*
 * Drives a pulse from one timer that runs from minus the pause up to the period and wraps. Update
 * advances it and Apply derives the scale from it. ShowAt restarts the cycle only on an inactive
 * object, so calling it repeatedly just moves the point.
 */
#include "app/ScalePop.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace game {

void ScalePop::Awake() {
    m_timer = 0.0f;
    m_position = transform()->position();
}

void ScalePop::ShowAt(float x, float y, float z) {
    if (!gameObject()->activeSelf()) {
        gameObject()->SetActive(true);
        m_timer = 0.0f;
    }
    m_position = {x, y, z};
    Apply();
}

void ScalePop::Hide() {
    m_timer = 0.0f;
    transform()->set_localScale(engine::Vector3::zero());
    gameObject()->SetActive(false);
}

void ScalePop::Update() {
    m_timer += engine::Time::deltaTime();
    if (m_timer >= m_period) m_timer = -m_pause;
    Apply();
}

void ScalePop::Apply() {
    transform()->set_position(m_position);
    float s = 0.0f;
    if (m_timer > 0.0f) {
        const float t = m_timer / m_period;
        // Halfway through the period t is 0.5, the eased value 0.5 and the scale 0.125.
        s = m_amplitude * (3.0f * t * t - 2.0f * t * t * t);
    }
    transform()->set_localScale({s, s, s});
}

}  // namespace game
