/*
 * Passes each static call on to the audio host that ShellService holds at that moment. No pointer
 * is kept between calls, so each one checks for a missing host itself.
 */
#include "audio/ShellServices.h"

#include "foundation/ShellServices.h"

namespace game {

engine::AudioSource* AudioHost::AddAudioSource() {
    IAudioHost* host = ShellService<IAudioHost>::Get();
    return host != nullptr ? host->AddAudioSource() : nullptr;
}

bool AudioHost::GetPauseFlags(std::string_view key, bool& delayed) {
    const IAudioHost* host = ShellService<IAudioHost>::Get();
    if (host != nullptr) return host->GetPauseFlags(key, delayed);
    // The out parameter is written on this path too, so a caller may pass an uninitialised flag
    // and read it afterwards.
    delayed = false;
    return false;
}

void AudioHost::PauseLater(engine::AudioSource* source, float seconds) {
    if (IAudioHost* host = ShellService<IAudioHost>::Get()) host->PauseLater(source, seconds);
}

void AudioHost::CancelPauseLater(engine::AudioSource* source) {
    if (IAudioHost* host = ShellService<IAudioHost>::Get()) host->CancelPauseLater(source);
}

engine::AudioMixerGroup* AudioHost::GetMixerGroup(std::string_view key) {
    const IAudioHost* host = ShellService<IAudioHost>::Get();
    return host != nullptr ? host->GetMixerGroup(key) : nullptr;
}

}  // namespace game
