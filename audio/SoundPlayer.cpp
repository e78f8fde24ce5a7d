/*
 * Keeps a short list of voices and finds them by key with a linear search. Play takes voices from
 * the pool and lists them; Stop only tells a voice to end, and the voice stays listed until its
 * own Update returns false. Update and StopAll are the two places that release voices, so a
 * pointer from Find holds only until one of them runs.
 */
#include "audio/SoundPlayer.h"

#include <utility>

#include "engine/Debug.h"

namespace game {

DebugLogger& SoundPlayer::Log() { return DebugLogger::ForType<SoundPlayer>(); }

SoundPlayer::SoundPlayer(std::string name) : m_name(std::move(name)) { m_voices.reserve(MaxVoices); }

// The voices' sources stay on the game manager's object for the next player.
SoundPlayer::~SoundPlayer() { StopAll(); }

SoundVoice* SoundPlayer::Find(std::string_view key) const {
    for (const std::unique_ptr<SoundVoice>& voice : m_voices) {
        if (voice->GetKey() == key) return voice.get();
    }
    return nullptr;
}

void SoundPlayer::SetPaused(bool pause) {
    // The flag is kept as well as passed on, because Update hands it to the voices, including one
    // started during the pause.
    m_paused = pause;
    for (const std::unique_ptr<SoundVoice>& voice : m_voices) voice->SetPaused(pause);
}

void SoundPlayer::SetVoicePaused(std::string_view key, bool pause) {
    if (SoundVoice* voice = Find(key)) voice->SetPaused(pause);
}

bool SoundPlayer::Play(std::string_view key, std::shared_ptr<ObjectHolder> clipHolder, std::int32_t startMs,
                       std::int32_t loops, std::int32_t fadeMs, float volume, float pan) {
    // Checked before the key is looked up and before the clip is moved, so a refusal changes
    // nothing. With 31 voices a new key still fits; at 32 even a restart is refused.
    if (GetVoiceCount() >= MaxVoices) {
        engine::Debug::LogError(m_name + ": refused to play " + std::string(key) + ": it holds " +
                                std::to_string(GetVoiceCount()) + " voices, the limit is " +
                                std::to_string(MaxVoices));
        return false;
    }
    if (SoundVoice* voice = Find(key)) {
        // A restarted voice keeps its place in the list, and so its turn in Update.
        voice->Restart(key, std::move(clipHolder), startMs, loops, fadeMs, volume, pan);
    } else {
        std::unique_ptr<SoundVoice> fresh = SoundVoice::Take();
        fresh->Start(key, std::move(clipHolder), startMs, loops, fadeMs, volume, pan);
        m_voices.push_back(std::move(fresh));
    }
    if (Log().IsEnabled()) Log().Log(m_name + ": play " + std::string(key));
    return true;
}

bool SoundPlayer::PlayPrimed(std::string_view key, std::shared_ptr<ObjectHolder> clipHolder, std::int32_t startMs,
                             std::int32_t loops, float volume, float pan) {
    if (!Play(key, std::move(clipHolder), startMs, loops, 0, volume, pan)) return false;
    // Find cannot give null here: Play returned true, so the key has a voice.
    Find(key)->PrimeSilent();
    return true;
}

void SoundPlayer::Stop(std::string_view key, std::int32_t fadeMs) {
    if (SoundVoice* voice = Find(key)) {
        voice->Stop(fadeMs);
    } else {
        engine::Debug::Log(m_name + ": no voice to stop under " + std::string(key));
    }
}

void SoundPlayer::FadeVolume(std::string_view key, std::int32_t fadeMs, float volume) {
    if (SoundVoice* voice = Find(key)) voice->FadeVolumeTo(fadeMs, volume);
}

void SoundPlayer::FadePan(std::string_view key, std::int32_t fadeMs, float pan) {
    if (SoundVoice* voice = Find(key)) voice->FadePanTo(fadeMs, pan);
}

std::int64_t SoundPlayer::RemainingMs(std::string_view key) const {
    const SoundVoice* voice = Find(key);
    return voice != nullptr ? voice->RemainingMs() : 0;
}

void SoundPlayer::StopAll() {
    for (std::unique_ptr<SoundVoice>& voice : m_voices) {
        voice->Stop(0);
        // Moving leaves null pointers in the list, which Find would dereference, so the list is
        // cleared right after the loop.
        SoundVoice::Release(std::move(voice));
    }
    m_voices.clear();
}

void SoundPlayer::Update() {
    // Updating a voice runs no game code, so the list only changes here.
    for (std::size_t i = 0; i < m_voices.size();) {
        if (m_voices[i]->Update(m_paused)) {
            ++i;
        } else {
            SoundVoice::Release(std::move(m_voices[i]));
            // Erasing shifts the rest down, so i stays: when the second of three voices ends at
            // index 1, the third moves to 1 and is updated next.
            m_voices.erase(m_voices.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

}  // namespace game
