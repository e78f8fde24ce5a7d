// A named group of playing voices keyed by string: it starts, restarts,
// fades, pauses and stops voices by key, updates them once per scene tick
// and gives finished voices back to the pool. It holds at most MaxVoices
// voices; a play beyond that is refused with a log line, so that the one
// play is lost and every later play still works once voices end. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundVoice.h"
#include "content/ObjectHolder.h"
#include "foundation/DebugLogger.h"

namespace game {

class SoundPlayer {
public:
    static constexpr std::int32_t MaxVoices = 32;
    // The logger of the player's verbose lines (and the voices').
    static DebugLogger& Log();

    explicit SoundPlayer(std::string name);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    const std::string& GetName() const { return m_name; }
    bool IsActive() const { return m_active; }
    bool IsPaused() const { return m_paused; }
    void Activate() { m_active = true; }
    void Deactivate() { m_active = false; }

    // Pauses or resumes every voice through its mixer-group rules; while
    // paused, every update pauses the voices directly.
    void SetPaused(bool pause);
    void SetVoicePaused(std::string_view key, bool pause);

    // Restarts the key's voice, or starts a voice from the pool under the
    // key. A player that already holds MaxVoices voices refuses the play
    // (also of a key it holds) with a log line and returns false.
    bool Play(std::string_view key, std::shared_ptr<ObjectHolder> clipHolder, std::int32_t startMs,
              std::int32_t loops, std::int32_t fadeMs, float volume, float pan);
    // Play without fade, then the voice waits silent and paused.
    bool PlayPrimed(std::string_view key, std::shared_ptr<ObjectHolder> clipHolder, std::int32_t startMs,
                    std::int32_t loops, float volume, float pan);
    // Stops the key's voice over fadeMs; an absent key is logged.
    void Stop(std::string_view key, std::int32_t fadeMs);
    // Nothing for an absent key.
    void FadeVolume(std::string_view key, std::int32_t fadeMs, float volume);
    void FadePan(std::string_view key, std::int32_t fadeMs, float pan);
    // 0 for an absent key.
    std::int64_t RemainingMs(std::string_view key) const;

    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    std::int32_t GetVoiceCount() const { return static_cast<std::int32_t>(m_voices.size()); }
    bool HasVoices() const { return !m_voices.empty(); }
    // The key's live voice, or null.
    const SoundVoice* GetVoice(std::string_view key) const { return Find(key); }

    // Stops every voice at once and gives them all back to the pool.
    void StopAll();
    // Once per scene tick: every voice updates, in the order they were
    // started, and finished ones go back to the pool.
    void Update();

private:
    SoundVoice* Find(std::string_view key) const;

    std::string m_name;
    bool m_active = false;
    bool m_paused = false;
    // The live voices in the order their keys were first played; at most
    // MaxVoices, each under its own key (SoundVoice::GetKey).
    std::vector<std::unique_ptr<SoundVoice>> m_voices;
};

}  // namespace game
