// Shows the frame rate over the last 60 frames in two UI texts: one over the
// average frame time, and one over the worst. Frame times are the engine's
// unscaled frame deltas; until a frame has been measured both read 1.
#pragma once

#include <array>
#include <cstdint>

#include "engine/MonoBehaviour.h"
#include "engine/Text.h"

namespace game {

class FrameRateMeter : public engine::MonoBehaviour {
public:
    static constexpr int SampleCount = 60;

    engine::Text* averageText() const { return m_averageText.Get(); }
    void set_averageText(engine::Text* text) { m_averageText = text; }
    engine::Text* worstText() const { return m_worstText.Get(); }
    void set_worstText(engine::Text* text) { m_worstText = text; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Text> m_averageText;
    engine::Ref<engine::Text> m_worstText;
    std::array<float, SampleCount> m_samples{};
    std::int32_t m_sampleCount = 0;
    std::int32_t m_sampleIndex = -1;
};

}  // namespace game
