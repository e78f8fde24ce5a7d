// The parameters of one play request on an audio channel: which clip under
// which name, at what volume and pan (0..1, 0.5 the centre), looping and how
// often, from a random point or the start, after what delay and with what
// fade. Sound rules and clip definitions build one each and keep it; the
// channels copy what they need when they play it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "content/ObjectHolder.h"

namespace game {

class SoundSpec {
public:
    // The name of the spec that plays nothing, and the holder it plays.
    static const std::string s_defaultName;
    static const std::shared_ptr<ObjectHolder> s_emptyHolder;

    // A null holder means the spec has no clip.
    SoundSpec(std::string name, std::shared_ptr<ObjectHolder> clipHolder, bool looping, float volume,
              float pan);

    // What a channel plays when asked to play nothing: silence, faded over
    // a second.
    static SoundSpec Silence();

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::shared_ptr<ObjectHolder>& GetClipHolder() const { return m_clipHolder; }
    float GetVolume() const { return m_volume; }
    void SetVolume(float volume) { m_volume = volume; }
    float GetPan() const { return m_pan; }
    void SetPan(float pan) { m_pan = pan; }
    bool IsLooping() const { return m_looping; }
    void SetLooping(bool looping) { m_looping = looping; }
    // -1 loops until stopped; read only when looping.
    std::int32_t GetLoopCount() const { return m_loopCount; }
    void SetLoopCount(std::int32_t count) { m_loopCount = count; }
    // Starts at a random point in the first half of the clip.
    bool IsRandomStart() const { return m_randomStart; }
    void SetRandomStart(bool randomStart) { m_randomStart = randomStart; }
    // Milliseconds; a delay makes the play a queued one.
    std::int32_t GetDelayMs() const { return m_delayMs; }
    void SetDelayMs(std::int32_t delayMs) { m_delayMs = delayMs; }
    std::int32_t GetFadeMs() const { return m_fadeMs; }
    void SetFadeMs(std::int32_t fadeMs) { m_fadeMs = fadeMs; }

private:
    std::string m_name;
    std::shared_ptr<ObjectHolder> m_clipHolder;
    float m_volume = 1.0f;
    float m_pan = 0.5f;
    bool m_looping = true;
    std::int32_t m_loopCount = -1;
    bool m_randomStart = false;
    std::int32_t m_delayMs = 0;
    std::int32_t m_fadeMs = 0;
};

}  // namespace game
