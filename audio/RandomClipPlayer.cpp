/*
 * Keeps a clip list, the index of the next clip and a flag telling whether the list has been
 * shuffled. New clips reset index and flag. Start or the first play, whichever comes first, then
 * shuffles, and each play takes the clip at the index and moves the index on.
 */
#include "audio/RandomClipPlayer.h"

#include <utility>

#include "engine/Debug.h"
#include "engine/Random.h"

namespace game {

void RandomClipPlayer::SetClips(const std::vector<engine::AudioClip*>& clips) {
    m_clips.assign(clips.begin(), clips.end());
    // The old index could lie past the end of a shorter list.
    m_nextIndex = 0;
    m_shuffled = false;
}

void RandomClipPlayer::SetPitchRange(float min, float max) {
    m_pitchMin = min;
    m_pitchMax = max;
}

void RandomClipPlayer::SetVolumeRange(float min, float max) {
    m_volumeMin = min;
    m_volumeMax = max;
}

std::vector<engine::AudioClip*> RandomClipPlayer::GetClips() const {
    std::vector<engine::AudioClip*> clips;
    clips.reserve(m_clips.size());
    for (const auto& clip : m_clips) clips.push_back(clip.Get());
    return clips;
}

void RandomClipPlayer::Start() { EnsureShuffled(); }

void RandomClipPlayer::EnsureShuffled() {
    if (m_shuffled) return;
    m_shuffled = true;
    Shuffle();
}

// A direct call leaves index and flag alone, so playing goes on from the same position in the new
// order.
void RandomClipPlayer::Shuffle() {
    const int n = static_cast<int>(m_clips.size());
    if (n < 2) return;
    for (int i = n - 1; i >= 1; --i) {
        // The upper end is left out, so i + 1 lets a clip stay where it is: three clips draw from
        // 0 to 2, then from 0 to 1.
        const int j = engine::Random::Range(0, i + 1);
        std::swap(m_clips[static_cast<std::size_t>(i)], m_clips[static_cast<std::size_t>(j)]);
    }
}

void RandomClipPlayer::PlayNext(engine::AudioSource* source, engine::AudioMixerGroup* group) {
    if (m_clips.empty()) return;
    if (source == nullptr) {
        engine::Debug::LogError("RandomClipPlayer on \"" + name() + "\": no audio source to play on");
        return;
    }
    // A play asked for before the first frame still comes from the shuffle.
    EnsureShuffled();
    source->set_clip(m_clips[static_cast<std::size_t>(m_nextIndex)].Get());
    source->set_pitch(engine::Random::Range(m_pitchMin, m_pitchMax));
    source->set_volume(engine::Random::Range(m_volumeMin, m_volumeMax));
    source->set_outputAudioMixerGroup(group);
    source->Play();
    m_nextIndex += 1;
    if (m_nextIndex >= static_cast<std::int32_t>(m_clips.size())) m_nextIndex = 0;
}

}  // namespace game
