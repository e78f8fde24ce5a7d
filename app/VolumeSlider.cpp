#include "app/VolumeSlider.h"

#include <cmath>

#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "app/Haptics.h"
#include "engine/Time.h"

namespace game {

void VolumeSlider::Start() {
    m_slider = GetComponent<engine::Slider>();
    if (engine::Slider* slider = m_slider.Get()) {
        slider->set_value(GameSettings::GetVolume(m_channel));
        m_lastValue = slider->value();
    }
    m_lastFeedbackTime = 0.0f;
    m_armed = true;
}

void VolumeSlider::SetValue(float value) {
    if (engine::Slider* slider = m_slider.Get()) slider->set_value(value);
}

void VolumeSlider::Update() {
    engine::Slider* slider = m_slider.Get();
    if (slider == nullptr) return;
    const float value = slider->value();
    // Only a new value is stored: storing the same one every frame would
    // put the settings' delayed save off for as long as the slider is shown.
    if (GameSettings::GetVolume(m_channel) != value) GameSettings::SetVolume(m_channel, value);
    if (!m_armed) return;
    if (std::fabs(value - m_lastValue) >= m_feedbackStep ||
        engine::Time::realtimeSinceStartup() - m_lastFeedbackTime >= m_feedbackInterval) {
        GiveFeedback();
    }
}

void VolumeSlider::GiveFeedback() {
    if (GameManager* manager = GameManager::Instance()) {
        manager->PlayUiSoundOnGroup(m_feedbackSound.Get(), m_channel == 1);
    }
    Haptics::SelectionChanged();
    m_lastFeedbackTime = engine::Time::realtimeSinceStartup();
    m_lastValue = m_slider->value();
}

}  // namespace game
