#include "audio/SoundVoice.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "audio/ShellServices.h"
#include "audio/SoundPlayer.h"
#include "engine/Mathf.h"
#include "foundation/GameClock.h"
#include "foundation/MathUtil.h"

namespace game {
namespace {

// The idle voices, oldest release first.
std::vector<std::unique_ptr<SoundVoice>>& Pool() {
    static auto* pool = new std::vector<std::unique_ptr<SoundVoice>>();
    return *pool;
}

// Volumes and pans are 0..1; a value that is not a number would keep a fade
// from ever reaching its end, so it counts as 0.
float Unit(float value) { return std::isnan(value) ? 0.0f : MathUtil::Clamp(value, 0.0f, 1.0f); }

}  // namespace

SoundVoice::SoundVoice() : m_source(AudioHost::AddAudioSource()) {}

std::unique_ptr<SoundVoice> SoundVoice::Take() {
    std::vector<std::unique_ptr<SoundVoice>>& pool = Pool();
    while (!pool.empty()) {
        std::unique_ptr<SoundVoice> voice = std::move(pool.front());
        pool.erase(pool.begin());
        if (voice->m_source) return voice;
    }
    return std::make_unique<SoundVoice>();
}

void SoundVoice::Release(std::unique_ptr<SoundVoice> voice) {
    if (!voice) return;
    if (voice->m_source) voice->m_source->Stop();
    voice->m_stopped = false;
    Pool().push_back(std::move(voice));
}

std::size_t SoundVoice::PoolSize() { return Pool().size(); }

void SoundVoice::ClearPool() { Pool().clear(); }

void SoundVoice::SetKeyAndClip(std::string_view key, std::shared_ptr<ObjectHolder> clipHolder) {
    m_key.assign(key);
    m_clipHolder = std::move(clipHolder);
    if (m_source) m_source->set_clip(m_clipHolder ? m_clipHolder->GetValueAs<engine::AudioClip>() : nullptr);
}

void SoundVoice::SetLoops(std::int32_t loops) {
    m_loopsLeft = loops > 0 ? loops - 1 : loops;
    if (m_source) m_source->set_loop(m_loopsLeft != 0);
}

std::int32_t SoundVoice::VolumePercent(float volume) {
    if (volume == 0.0f) return 0;
    if (volume == 1.0f) return 100;
    const float x = engine::Mathf::Pow(10.0f, volume);
    const float f = MathUtil::InverseLerp(x, 1.0f, 10.0f);
    return engine::Mathf::RoundToInt(1.0f / f * 100.0f);
}

void SoundVoice::SetVolume(float volume) {
    m_volume = Unit(volume);
    const float sourceVolume =
        m_volume <= 0.001f ? 0.0f : 1.0f / (static_cast<float>(VolumePercent(m_volume)) * 0.01f);
    if (m_source) m_source->set_volume(sourceVolume);
    DebugLogger& log = SoundPlayer::Log();
    if (log.IsEnabled()) log.Log("SoundVoice volume set to " + std::to_string(volume) + " for " + m_key);
}

void SoundVoice::SetPan(float pan) {
    m_pan = Unit(pan);
    if (m_source) m_source->set_panStereo(2.0f * m_pan - 1.0f);
}

void SoundVoice::FadeVolumeTo(std::int32_t ms, float target) {
    const float t = Unit(target);
    m_volumeTarget = t;
    // A negative fade would run away from its target and never end (a
    // stopping voice would then never be released).
    if (ms <= 0) {
        SetVolume(t);
        return;
    }
    m_volumeRate = (t - m_volume) / (static_cast<float>(ms) * 0.001f);
}

void SoundVoice::FadePanTo(std::int32_t ms, float target) {
    const float t = Unit(target);
    m_panTarget = t;
    if (ms <= 0) {
        SetPan(t);
        return;
    }
    m_panRate = (t - m_pan) / (static_cast<float>(ms) * 0.001f);
}

void SoundVoice::StopNow() {
    if (m_source) m_source->Stop();
    m_stopped = true;
}

void SoundVoice::Stop(std::int32_t fadeMs) {
    if (fadeMs != 0) {
        m_stopping = true;
        FadeVolumeTo(fadeMs, 0.0f);
    } else {
        StopNow();
    }
}

void SoundVoice::PrimeSilent() {
    if (!m_source) return;
    m_source->set_time(0.0f);
    m_source->set_volume(0.0f);
    m_source->Pause();
}

void SoundVoice::SetPaused(bool pause) {
    if (pause) {
        bool delayed = false;
        if (!AudioHost::GetPauseFlags(m_key, delayed)) return;
        if (delayed) {
            AudioHost::PauseLater(m_source.Get(), DelayedPauseSeconds);
        } else if (m_source) {
            m_source->Pause();
        }
    } else {
        AudioHost::CancelPauseLater(m_source.Get());
        if (m_source) m_source->UnPause();
    }
}

std::int64_t SoundVoice::RemainingMs() const {
    const engine::AudioSource* source = m_source.Get();
    const engine::AudioClip* clip = source != nullptr ? source->clip() : nullptr;
    if (clip == nullptr) return 0;
    return static_cast<std::int64_t>(std::trunc((clip->length() - source->time()) * 1000.0f));
}

void SoundVoice::Start(std::string_view key, std::shared_ptr<ObjectHolder> clipHolder, std::int32_t startMs,
                       std::int32_t loops, std::int32_t fadeMs, float volume, float pan) {
    SetKeyAndClip(key, std::move(clipHolder));
    m_startOffsetMs = static_cast<float>(startMs);
    m_previousTime = static_cast<float>(startMs) / 1000.0f;
    m_stopping = false;
    // A voice stopped at once and started again before the update that
    // would release it plays, rather than being released at that update.
    m_stopped = false;
    SetLoops(loops);
    SetPan(pan);
    m_panTarget = m_pan;
    SetVolume(0.0f);
    FadeVolumeTo(fadeMs, volume);
    if (m_source) {
        m_source->set_time(m_startOffsetMs / 1000.0f);
        m_source->set_outputAudioMixerGroup(AudioHost::GetMixerGroup(m_key));
        m_source->Play();
    }
    m_hasPlayed = false;
}

void SoundVoice::Restart(std::string_view key, std::shared_ptr<ObjectHolder> clipHolder, std::int32_t startMs,
                         std::int32_t loops, std::int32_t fadeMs, float volume, float pan) {
    if (m_source) m_source->Stop();
    Start(key, std::move(clipHolder), startMs, loops, fadeMs, volume, pan);
}

void SoundVoice::StepVolume(float dt) {
    if (m_volume == m_volumeTarget) {
        if (m_stopping) StopNow();
        return;
    }
    float next = m_volume + m_volumeRate * dt;
    if ((m_volume < m_volumeTarget && next >= m_volumeTarget) || (m_volume > m_volumeTarget && next <= m_volumeTarget)) {
        next = m_volumeTarget;
        if (m_stopping) StopNow();
    }
    SetVolume(next);
}

void SoundVoice::StepPan(float dt) {
    if (m_pan == m_panTarget) return;
    float next = m_pan + m_panRate * dt;
    if ((m_pan < m_panTarget && next >= m_panTarget) || (m_pan > m_panTarget && next <= m_panTarget)) {
        next = m_panTarget;
    }
    SetPan(next);
}

bool SoundVoice::Update(bool playerPaused) {
    engine::AudioSource* source = m_source.Get();
    // 1. Loop counting: a wrap to the clip's start is one pass done.
    if (m_loopsLeft > 0) {
        if (source == nullptr) {
            m_loopsLeft = 0;
        } else if (source->time() < m_previousTime) {
            m_loopsLeft -= 1;
            if (m_loopsLeft == 0) source->set_loop(false);
        }
    }
    if (source != nullptr) m_previousTime = source->time();

    // 2. Fades hold on paused frames (their delta is 0).
    const float dt = GameClock::FrameDeltaTime();
    StepVolume(dt);
    StepPan(dt);

    // 3. The source follows the player's pause and the game's paused frames.
    if (source != nullptr) {
        if (source->time() > 0.0f) m_hasPlayed = true;
        if (playerPaused || GameClock::IsPausedFrame()) {
            source->Pause();
        } else {
            source->UnPause();
        }
    }

    // 4. Alive or finished. A voice without source or clip is finished even
    // when it loops: it could never end otherwise, and would hold one of the
    // player's voices for good. A clip that played to its end has its time
    // back at 0 and its source stopped; a looping source that has just
    // wrapped to exactly 0 is still playing, and so is the voice.
    if (m_stopped) return false;
    if (source == nullptr || source->clip() == nullptr) return false;
    if (m_loopsLeft != 0) return true;
    if (source->time() >= source->clip()->length()) return false;
    return source->time() > 0.0f || !m_hasPlayed || source->isPlaying();
}

}  // namespace game
