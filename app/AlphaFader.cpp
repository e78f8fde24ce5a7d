#include "app/AlphaFader.h"

#include <algorithm>

#include "app/GameManager.h"
#include "engine/Time.h"

namespace game {

void AlphaFader::Awake() { m_image = GetComponent<engine::Image>(); }

void AlphaFader::Update() {
    engine::Image* image = m_image.Get();
    if (image == nullptr) return;
    const float rate = m_targetAlpha / m_fadeTime;
    const float delta = engine::Time::deltaTime();
    engine::Color c = image->color();
    if (GameManager::IsMenuOpen()) {
        image->set_enabled(true);
        if (c.a < m_targetAlpha) {
            c.a = std::min(c.a + rate * delta, m_targetAlpha);
            image->set_color(c);
        }
    } else if (c.a > 0.0f) {
        c.a -= rate * delta;
        // At 0 as well as below: an enabled image, even an invisible one,
        // would still take the pointer's hits from what lies under it.
        if (c.a <= 0.0f) {
            image->set_enabled(false);
            c.a = 0.0f;
        }
        image->set_color(c);
    }
}

}  // namespace game
