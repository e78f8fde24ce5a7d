/*
 * Drives one marker through a cycle of hidden, fading in, shown and fading out, with its alpha and
 * its object's active flag following the state. ShowAt is the way in: it picks the next state for
 * the registered instance and then moves the marker, while Update advances the timer and calls
 * SetState when a phase runs out. The single timer counts up during the fade in and down in the
 * other phases, so in both fades the alpha is the timer over the fade time. That shared scale lets
 * a fade turn round midway without a jump.
 */
#include "app/FadeIndicator.h"

#include "app/GameManager.h"
#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/RawImage.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace game {

FadeIndicator* FadeIndicator::Instance() {
    return s_instance.Get();
}

void FadeIndicator::Awake() {
    if (s_instance.Get() == nullptr) {
        s_instance = this;
        SetState(Hidden);
    } else {
        engine::Object::Destroy(gameObject());
    }
}

void FadeIndicator::ShowAt(float x, float y) {
    if (FadeIndicator* indicator = s_instance.Get()) {
        // A fade in already under way falls to the default and runs on, so repeated calls move the
        // marker without restarting its fade.
        switch (indicator->m_state) {
            case Hidden:
            case FadingOut:
                indicator->SetState(FadingIn);
                break;
            case Shown:
                indicator->SetState(Shown);
                break;
            default:
                break;
        }
        engine::Transform* t = indicator->transform();
        t->set_position({x, y, 0.0f});
        t->SetAsLastSibling();
    }
    // The indicator's sound, also when there is no indicator to show.
    if (GameManager* gm = GameManager::Instance())
        gm->PlayUiSound(gm->IndicatorSound());
}

void FadeIndicator::SetState(std::int32_t state) {
    switch (state) {
        case Hidden:
            gameObject()->SetActive(false);
            // The next fade in counts up from the timer as it stands, so it has to be zero here.
            m_timer = 0.0f;
            SetAlpha(0.0f);
            break;
        case FadingIn:
            if (m_state == Shown)
                return;
            gameObject()->SetActive(true);
            break;
        case Shown:
            gameObject()->SetActive(true);
            m_timer = m_holdTime;
            SetAlpha(1.0f);
            break;
        case FadingOut:
            if (m_state == Hidden)
                return;
            gameObject()->SetActive(true);
            // Only a full marker starts from the whole fade time. One caught fading in keeps its
            // timer: at 0.1 of 0.25 seconds it fades out from alpha 0.4.
            if (m_state == Shown)
                m_timer = m_fadeTime;
            break;
        default:
            break;
    }
    // Assigned last, because the cases above test the state being left.
    m_state = state;
}

void FadeIndicator::SetAlpha(float alpha) {
    if (auto* image = GetComponent<engine::RawImage>()) {
        image->set_color(engine::Color(1.0f, 1.0f, 1.0f, alpha));
    }
}

void FadeIndicator::Update() {
    const float delta = engine::Time::deltaTime();
    switch (m_state) {
        case FadingIn:
            m_timer += delta;
            if (m_timer >= m_fadeTime) {
                SetState(Shown);
            } else {
                SetAlpha(m_timer / m_fadeTime);
            }
            break;
        case Shown:
            m_timer -= delta;
            if (m_timer <= 0.0f)
                SetState(FadingOut);
            break;
        case FadingOut:
            m_timer -= delta;
            if (m_timer <= 0.0f) {
                SetState(Hidden);
            } else {
                SetAlpha(m_timer / m_fadeTime);
            }
            break;
        default:
            break;
    }
}

}  // namespace game
