// Shows and hides a button (the menu button) by growing it from half size to
// full size over 0.2 s while its colours fade in, and the reverse; its
// children are shown only once it is fully grown. States: 0 hidden (the
// object and its children inactive), 1 showing, 2 shown, 3 hiding.
// Start-up (Awake) keeps the local scale and the button's colours (the
// highlighted colour starts as the normal one), hides the children and
// applies level 0.
#pragma once

#include <cstdint>

#include "engine/Button.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Vector3.h"

namespace game {

class ScaleFader : public engine::MonoBehaviour {
public:
    enum State : std::int32_t { Hidden = 0, Showing = 1, Shown = 2, Hiding = 3 };
    static constexpr float FadeSeconds = 0.2f;

    // Show: unless shown, showing (and the object active). Hide: unless
    // hidden, hiding.
    void SetVisible(bool show);
    // The button's target graphic; null without a button.
    engine::Graphic* GetTargetGraphic() const;
    // Every child object active or not.
    void SetChildrenActive(bool active);
    // Scale by 0.5 + 0.5 x level (z kept) and the colours' alpha with it.
    void Apply();

    std::int32_t state() const { return m_state; }
    float level() const { return m_level; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Button> m_button;
    float m_level = 0.0f;
    std::int32_t m_state = Hidden;
    engine::Color m_normalColor;
    engine::Color m_highlightColor;
    engine::Color m_pressedColor;
    engine::ColorBlock m_colors;
    engine::Vector3 m_baseScale = engine::Vector3::one();
};

}  // namespace game
