// Dims an image in while the menu is open and out when it closes, at
// 0.6 alpha per 0.1 s (engine time; the menu pauses game time). The image's
// red, green and blue stay; it is disabled once faded out.
#pragma once

#include "engine/Image.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

class AlphaFader : public engine::MonoBehaviour {
public:
    float targetAlpha() const { return m_targetAlpha; }
    float fadeTime() const { return m_fadeTime; }

protected:
    void Awake() override;
    void Update() override;

private:
    float m_targetAlpha = 0.6f;
    float m_fadeTime = 0.1f;
    engine::Ref<engine::Image> m_image;
};

}  // namespace game
