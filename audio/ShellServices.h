// What the sound playback asks of the shell above it (see
// foundation/ShellServices.h for how it is installed): the game manager's
// audio sources, its delayed pauses and its mixer-group table.
#pragma once

#include <string_view>

namespace engine {
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

namespace game {

class IAudioHost {
public:
    virtual ~IAudioHost() = default;
    // A new audio source on the game manager's object.
    virtual engine::AudioSource* AddAudioSource() = 0;
    // Whether a voice under the key pauses with the game and (delayed)
    // whether that pause is applied later.
    virtual bool GetPauseFlags(std::string_view key, bool& delayed) const = 0;
    // Pauses the source that many seconds from now unless cancelled first.
    virtual void PauseLater(engine::AudioSource* source, float seconds) = 0;
    virtual void CancelPauseLater(engine::AudioSource* source) = 0;
    // The mixer group of the first table entry whose prefix the key begins
    // with.
    virtual engine::AudioMixerGroup* GetMixerGroup(std::string_view key) const = 0;
};

class AudioHost {
public:
    // Without a shell: no source, no pause (delayed false), nothing waits,
    // no group.
    static engine::AudioSource* AddAudioSource();
    static bool GetPauseFlags(std::string_view key, bool& delayed);
    static void PauseLater(engine::AudioSource* source, float seconds);
    static void CancelPauseLater(engine::AudioSource* source);
    static engine::AudioMixerGroup* GetMixerGroup(std::string_view key);
};

}  // namespace game
