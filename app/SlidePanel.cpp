/*
 * Drives a UI rectangle through three states. SetState does the work of entering a state; Update
 * moves the rectangle only while it is hiding and hands over to SetState(Hidden) when the timer
 * runs out. Both reach the rectangle through OwnRect, which keeps it and its parent once found.
 */
#include "app/SlidePanel.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace game {

void SlidePanel::Awake() { StartUp(); }

void SlidePanel::StartUp() {
    m_state = Hidden;
    m_timer = 0.0f;
    // Dropping the kept rectangles makes OwnRect look them up afresh when set_initialState runs
    // this again.
    m_rect = nullptr;
    m_parentRect = nullptr;
    OwnRect();
    SetState(m_initialState);
}

void SlidePanel::set_initialState(std::int32_t state) {
    m_initialState = state;
    if (IsAwake()) StartUp();
}

engine::RectTransform* SlidePanel::OwnRect() {
    if (m_rect == nullptr) {
        m_rect = dynamic_cast<engine::RectTransform*>(transform());
        engine::Transform* parent = transform()->parent();
        m_parentRect = parent != nullptr ? dynamic_cast<engine::RectTransform*>(parent) : nullptr;
    }
    return m_rect.Get();
}

engine::Vector2 SlidePanel::ParentSize() {
    OwnRect();
    engine::RectTransform* parent = m_parentRect.Get();
    return parent != nullptr ? parent->rect().size() : engine::Vector2::zero();
}

void SlidePanel::SetState(std::int32_t state) {
    switch (state) {
        case Shown:
            gameObject()->SetActive(true);
            if (engine::RectTransform* rect = OwnRect()) {
                rect->set_anchoredPosition(engine::Vector2::zero());
                rect->SetAsFirstSibling();
            }
            break;
        case Hiding:
            // Returning here skips the assignment at the end, so the state stays hidden.
            if (m_state == Hidden) return;
            gameObject()->SetActive(true);
            m_timer = m_duration;
            if (engine::RectTransform* rect = OwnRect()) rect->SetAsLastSibling();
            break;
        case Hidden:
            if (engine::RectTransform* rect = OwnRect()) rect->set_anchoredPosition(ParentSize() * -1.0f);
            if (m_deactivateWhenHidden) gameObject()->SetActive(false);
            break;
        default:
            break;
    }
    m_state = state;
}

void SlidePanel::Update() {
    if (m_state != Hiding) return;
    m_timer -= engine::Time::deltaTime();
    if (m_timer <= 0.0f) {
        SetState(Hidden);
        return;
    }
    // The timer counts down, so t rises towards 1 and s smooths it: with 0.125 s left of 0.5 s, t
    // is 0.75 and s is 0.84375, about 84% of the parent's size.
    const float t = 1.0f - m_timer / m_duration;
    const float s = 3.0f * t * t - 2.0f * t * t * t;
    if (engine::RectTransform* rect = OwnRect()) rect->set_anchoredPosition(ParentSize() * -s);
}

}  // namespace game
