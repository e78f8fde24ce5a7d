/*
 * Keeps the latest frame times in a ring and each frame writes the reciprocals of their mean and
 * of their maximum to the two texts.
 */
#include "app/FrameRateMeter.h"

#include <algorithm>

#include "engine/NumberText.h"
#include "engine/Time.h"

namespace game {

void FrameRateMeter::Start() {
    m_samples.fill(0.0f);
    m_sampleCount = 0;
    m_sampleIndex = -1;
}

void FrameRateMeter::Update() {
    m_sampleCount = std::min(m_sampleCount + 1, SampleCount);
    // Starting from -1, the first sample lands in slot 0; after slot 59 the oldest is overwritten.
    m_sampleIndex = m_sampleIndex + 1 == SampleCount ? 0 : m_sampleIndex + 1;
    m_samples[static_cast<std::size_t>(m_sampleIndex)] = engine::Time::unscaledDeltaTime();
    float average = 1.0f;
    float worst = 1.0f;
    if (m_sampleCount > 0) {
        float sum = 0.0f;
        worst = m_samples[0];
        for (std::int32_t i = 0; i < m_sampleCount; ++i) {
            const float s = m_samples[static_cast<std::size_t>(i)];
            sum += s;
            worst = std::max(worst, s);
        }
        average = sum / static_cast<float>(m_sampleCount);
    }
    // Times are averaged before inverting: frames of 0.01 and 0.03 seconds read 50.
    if (engine::Text* t = m_averageText.Get()) t->set_text(engine::FormatFloat(1.0f / average));
    if (engine::Text* t = m_worstText.Get()) t->set_text(engine::FormatFloat(1.0f / worst));
}

}  // namespace game
