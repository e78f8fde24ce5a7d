// A repeating growth pulse at a point: it grows from nothing to the
// amplitude (0.25) with an ease in and out over the period (0.75 s), then
// stays at nothing for the pause (1.0 s), and again. Its world position is
// held at the point it was shown at.
#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Vector3.h"

namespace game {

class ScalePop : public engine::MonoBehaviour {
public:
    // Activates it (a new cycle) when inactive, and moves it to the point.
    void ShowAt(float x, float y, float z);
    // Scale 0 and inactive.
    void Hide();
    // World position := the point; the scale for the current timer.
    void Apply();

    float timer() const { return m_timer; }

protected:
    void Awake() override;
    void Update() override;

private:
    float m_period = 0.75f;
    float m_pause = 1.0f;
    float m_amplitude = 0.25f;
    engine::Vector3 m_position;
    float m_timer = 0.0f;
};

}  // namespace game
