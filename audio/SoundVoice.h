// One engine audio source playing one clip under a string key, with its own
// volume and pan fades in milliseconds, a loop counter, a logarithmic volume
// taper and pauses routed through the game manager's mixer-group table. The
// key's prefix chooses the voice's mixer group and pause behaviour.
//
// Voices are pooled for the whole run: a voice's source is made once, on the
// game manager's object, and kept; a finished voice goes back to the pool and
// plays the next sound. Volumes and pans are 0..1 (pan 0.5 the centre); a
// volume of 0.001 or less is silence. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "content/ObjectHolder.h"
#include "engine/AudioSource.h"

namespace game {

class SoundVoice {
public:
    // A voice with the field defaults and a new audio source on the game
    // manager's object (none without a game manager).
    SoundVoice();
    SoundVoice(const SoundVoice&) = delete;
    SoundVoice& operator=(const SoundVoice&) = delete;

    // The oldest idle voice, or a new one when none is idle. A pooled voice
    // whose source went with its object (the game manager was destroyed) is
    // dropped rather than handed out.
    static std::unique_ptr<SoundVoice> Take();
    // Stops the source and puts the voice at the end of the pool.
    static void Release(std::unique_ptr<SoundVoice> voice);
    static std::size_t PoolSize();
    // Empties the pool (for tests that start over).
    static void ClearPool();

    // Starts playing the holder's clip from startMs with the loop count,
    // fading in from silence to volume over fadeMs (at once for 0), at the
    // pan. Clears a stop that is still to be released, so that a sound
    // stopped and started again within one tick plays.
    void Start(std::string_view key, std::shared_ptr<ObjectHolder> clipHolder, std::int32_t startMs,
               std::int32_t loops, std::int32_t fadeMs, float volume, float pan);
    // Stops the source, then Start.
    void Restart(std::string_view key, std::shared_ptr<ObjectHolder> clipHolder, std::int32_t startMs,
                 std::int32_t loops, std::int32_t fadeMs, float volume, float pan);
    // A null holder counts as an empty one.
    void SetKeyAndClip(std::string_view key, std::shared_ptr<ObjectHolder> clipHolder);

    const std::string& GetKey() const { return m_key; }
    bool IsLoopingForever() const { return m_loopsLeft < 0; }
    // 1 plays the clip once, k > 1 k times, 0 once, a negative count until
    // stopped.
    void SetLoops(std::int32_t loops);

    float GetVolume() const { return m_volume; }
    float GetPan() const { return m_pan; }
    // At once, through the taper; clamped to 0..1 (NaN as 0).
    void SetVolume(float volume);
    void SetPan(float pan);
    // A fade of 0 ms or less applies at once.
    void FadeVolumeTo(std::int32_t ms, float target);
    void FadePanTo(std::int32_t ms, float target);
    // Fades out over fadeMs and then stops; 0 stops at once. Either way the
    // voice is finished at the update after the stop.
    void Stop(std::int32_t fadeMs);
    // Silent and paused at the start, ahead of a delayed play; the next
    // update resumes it, silent, until it is played again.
    void PrimeSilent();
    // Pausing follows the mixer-group entry of the key (not pausable: no
    // effect; delayed: 0.11 s later); resuming cancels a delayed pause.
    void SetPaused(bool pause);

    // Milliseconds left to the clip's end, 0 without source or clip.
    std::int64_t RemainingMs() const;
    bool IsStopped() const { return m_stopped; }
    bool IsStopping() const { return m_stopping; }
    engine::AudioSource* GetSource() const { return m_source.Get(); }

    // The taper, as a percentage divisor: 0 gives 0, 1 gives 100, 0.5 gives
    // 416; the source volume is 1 / (percent x 0.01).
    static std::int32_t VolumePercent(float volume);

    // Once per scene tick: loop counting, the fades, the pause of the
    // source. False once the voice is finished: stopped, or its source or
    // clip gone, or its clip played out.
    bool Update(bool playerPaused);

    // The delay of a delayed pause, in seconds.
    static constexpr float DelayedPauseSeconds = 0.11f;

private:
    void StopNow();
    void StepVolume(float dt);
    void StepPan(float dt);

    std::string m_key;
    std::shared_ptr<ObjectHolder> m_clipHolder;
    engine::Ref<engine::AudioSource> m_source;
    float m_previousTime = 0.0f;
    bool m_stopping = false;
    float m_volume = 1.0f;
    float m_volumeTarget = 1.0f;
    float m_volumeRate = 1.0f;
    float m_startOffsetMs = 0.0f;
    float m_pan = 0.5f;
    float m_panTarget = 0.5f;
    float m_panRate = 1.0f;
    std::int32_t m_loopsLeft = 0;
    bool m_stopped = false;
    bool m_hasPlayed = false;
};

}  // namespace game
