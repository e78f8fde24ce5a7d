// The single on-screen marker that the scene logic shows at a point (over a
// panel that cannot react yet): it fades in, stays a moment and fades out.
// The first indicator of the scene registers itself; any further one removes
// its own object.
#pragma once

#include <cstdint>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

class FadeIndicator : public engine::MonoBehaviour {
public:
    enum State : std::int32_t { Hidden = 0, FadingIn = 1, Shown = 2, FadingOut = 3 };

    // The registered indicator, or null.
    static FadeIndicator* Instance();

    // Class-wide: when an indicator is registered it fades in (from hidden or
    // from where its fade-out has got to), or stays shown with its hold
    // restarted; it moves to the point (world = screen pixels on the overlay
    // canvas) and in front of its siblings. The game manager's indicator
    // sound plays in every case.
    static void ShowAt(float x, float y);

    // 0 hides at once; 1 fades in (ignored while shown); 2 shows fully and
    // restarts the hold; 3 fades out (ignored while hidden). Other values are
    // stored and do nothing.
    void SetState(std::int32_t state);
    // The object's raw image, when it has one, is white with this alpha.
    void SetAlpha(float alpha);

    std::int32_t state() const { return m_state; }
    float timer() const { return m_timer; }
    float fadeTime() const { return m_fadeTime; }
    float holdTime() const { return m_holdTime; }

protected:
    void Awake() override;
    void Update() override;

private:
    static inline engine::Ref<FadeIndicator> s_instance;

    float m_fadeTime = 0.25f;
    float m_holdTime = 1.0f;
    std::int32_t m_state = Hidden;
    float m_timer = 0.0f;
};

}  // namespace game
