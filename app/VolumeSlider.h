// Binds a UI slider to one of the two stored volumes (0 music, 1 effects)
// and gives sound and haptic feedback while it is shown: whenever the value
// has moved by the feedback step since the last feedback, and otherwise once
// per feedback interval of real time, so the player hears the level. Start-
// up (Start, once the scene set-up has chosen the channel) puts the stored
// volume on the slider.
#pragma once

#include <cstdint>

#include "audio/RandomClipPlayer.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Slider.h"

namespace game {

class VolumeSlider : public engine::MonoBehaviour {
public:
    // The slider's value := value.
    void SetValue(float value);

    // --- scene set-up
    std::int32_t channel() const { return m_channel; }
    void set_channel(std::int32_t channel) { m_channel = channel; }
    RandomClipPlayer* feedbackSound() const { return m_feedbackSound.Get(); }
    void set_feedbackSound(RandomClipPlayer* sound) { m_feedbackSound = sound; }

    float lastValue() const { return m_lastValue; }
    float lastFeedbackTime() const { return m_lastFeedbackTime; }

protected:
    void Start() override;
    void Update() override;

private:
    void GiveFeedback();

    std::int32_t m_channel = 0;
    engine::Ref<RandomClipPlayer> m_feedbackSound;
    float m_feedbackStep = 0.09f;
    float m_feedbackInterval = 1.0f;
    engine::Ref<engine::Slider> m_slider;
    float m_lastValue = 0.0f;
    float m_lastFeedbackTime = 0.0f;
    bool m_armed = false;
};

}  // namespace game
