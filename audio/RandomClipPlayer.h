// Plays interchangeable clips (the variants of one interface click, say) one
// after another on a source it is given, each with a random pitch and
// volume. The clips are shuffled once, before the first play, and then
// played in that order over and over, so that no clip repeats before all
// have played. It does not use the audio channels.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/MonoBehaviour.h"

namespace game {

class RandomClipPlayer : public engine::MonoBehaviour {
public:
    // Scene set-up. New clips are shuffled again before their first play.
    void SetClips(const std::vector<engine::AudioClip*>& clips);
    // Both ends included; 1 and 1 by default.
    void SetPitchRange(float min, float max);
    void SetVolumeRange(float min, float max);

    // The clips in their playing order.
    std::vector<engine::AudioClip*> GetClips() const;
    std::int32_t GetNextIndex() const { return m_nextIndex; }

    // Fisher-Yates in place on the clips, with the engine's random numbers;
    // fewer than two clips stay as they are.
    void Shuffle();
    // Configures the source completely (clip, pitch, volume, mixer group)
    // and plays the next clip on it; nothing without clips. A null source
    // is refused with a log line.
    void PlayNext(engine::AudioSource* source, engine::AudioMixerGroup* group);

protected:
    void Start() override;

private:
    void EnsureShuffled();

    std::vector<engine::Ref<engine::AudioClip>> m_clips;
    float m_pitchMin = 1.0f;
    float m_pitchMax = 1.0f;
    float m_volumeMin = 1.0f;
    float m_volumeMax = 1.0f;
    std::int32_t m_nextIndex = 0;
    bool m_shuffled = false;
};

}  // namespace game
