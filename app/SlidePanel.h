// Slides a panel out of its parent's rectangle and back: the menu pages, the
// game manager's menu panel and the credits roll use it. Shown (0) puts the
// panel in its place at once, beneath its siblings; hiding (1) slides it
// diagonally towards the lower left by the full size of the parent, easing in
// and out over the duration (scaled time), above its siblings; hidden (2)
// leaves it a full parent size away and, by default, deactivates the object,
// so nothing runs until it is shown again. A hiding request on a hidden panel
// is ignored. Any other state is stored and does nothing.
//
// Start-up (when the component wakes): the state is hidden with no time left,
// then the initial state is requested; since hidden ignores a hiding request,
// an initial state of 1 leaves the panel where it is, active, reporting 2.
#pragma once

#include <cstdint>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"

namespace game {

class SlidePanel : public engine::MonoBehaviour {
public:
    enum State : std::int32_t { Shown = 0, Hiding = 1, Hidden = 2 };

    void SetState(std::int32_t state);
    std::int32_t GetState() const { return m_state; }

    // --- scene set-up
    float duration() const { return m_duration; }
    void set_duration(float seconds) { m_duration = seconds; }
    std::int32_t initialState() const { return m_initialState; }
    // Set once the component is awake, the start-up runs again with it, as
    // if it had been set before.
    void set_initialState(std::int32_t state);
    bool deactivateWhenHidden() const { return m_deactivateWhenHidden; }
    void set_deactivateWhenHidden(bool value) { m_deactivateWhenHidden = value; }

    float timer() const { return m_timer; }

protected:
    void Awake() override;
    void Update() override;

private:
    void StartUp();
    engine::RectTransform* OwnRect();
    engine::Vector2 ParentSize();

    float m_duration = 0.5f;
    std::int32_t m_initialState = Shown;
    bool m_deactivateWhenHidden = true;
    std::int32_t m_state = Hidden;
    float m_timer = 0.0f;
    engine::Ref<engine::RectTransform> m_rect;
    engine::Ref<engine::RectTransform> m_parentRect;
};

}  // namespace game
