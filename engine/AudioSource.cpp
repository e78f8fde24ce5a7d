/*
 * Runs each source as a small state machine (stopped, playing, paused) whose position moves only
 * in Advance, once per frame. Play and PlayDelayed both go through Start, while Stop is the common
 * way back to rest, used at the clip's end, on a clip change and on disabling. Seeks and starts
 * raise a jump counter so that the sound device knows to take the position again.
 */
#include "engine/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Debug.h"

namespace engine {
namespace {

// Every live source, so that the frame loop can advance the playing ones.
std::vector<AudioSource*>& Sources() {
    static auto* sources = new std::vector<AudioSource*>();
    return *sources;
}

// Replaces infinities as well as NaN, so an infinite volume becomes 0, not 1.
float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

AudioSource::AudioSource() { Register(); }

// State, position, delay and registry index are left at their defaults; the clone needs its own
// registry slot.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip_(other.clip_),
      group_(other.group_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      panStereo_(other.panStereo_),
      loop_(other.loop_),
      mute_(other.mute_) {
    Register();
}

AudioSource::~AudioSource() {
    // The last source fills the freed slot and takes over its index, so removal is constant time
    // but the order changes.
    std::vector<AudioSource*>& sources = Sources();
    AudioSource* last = sources.back();
    sources[static_cast<std::size_t>(registryIndex_)] = last;
    last->registryIndex_ = registryIndex_;
    sources.pop_back();
}

void AudioSource::Register() {
    registryIndex_ = static_cast<int>(Sources().size());
    Sources().push_back(this);
}

Component* AudioSource::CreateClone() const { return Object::New<AudioSource>(*this); }

void AudioSource::set_clip(AudioClip* clip) {
    if (clip == clip_.Get()) return;
    // Stops first because the old position and any pending seek belong to the old clip. A seek
    // meant for the new clip must therefore come after this call.
    Stop();
    clip_ = clip;
}

void AudioSource::set_volume(float volume) { volume_ = std::clamp(Finite(volume, 0.0f), 0.0f, 1.0f); }
void AudioSource::set_pitch(float pitch) { pitch_ = std::clamp(Finite(pitch, 1.0f), -3.0f, 3.0f); }
void AudioSource::set_panStereo(float pan) { panStereo_ = std::clamp(Finite(pan, 0.0f), -1.0f, 1.0f); }

double AudioSource::ClampPosition(double seconds) const {
    const AudioClip* c = clip();
    if (c == nullptr || !std::isfinite(seconds)) return 0.0;
    return std::clamp(seconds, 0.0, static_cast<double>(c->length()));
}

void AudioSource::set_time(float seconds) {
    position_ = ClampPosition(seconds);
    seekPending_ = true;
    ++jumpCount_;
}

int AudioSource::timeSamples() const {
    const AudioClip* c = clip();
    return c != nullptr ? static_cast<int>(position_ * c->frequency()) : 0;
}

void AudioSource::set_timeSamples(int samples) {
    const AudioClip* c = clip();
    position_ = c != nullptr ? ClampPosition(static_cast<double>(samples) / c->frequency()) : 0.0;
    seekPending_ = true;
    ++jumpCount_;
}

void AudioSource::Start(double delaySeconds) {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on \"" + name() + "\": cannot play a disabled audio source");
        return;
    }
    if (clip() == nullptr) return;
    // Without a pending seek, Play restarts from 0, even when the source is already playing or
    // paused.
    if (!seekPending_) position_ = 0.0;
    position_ = ClampPosition(position_);
    seekPending_ = false;
    ++jumpCount_;
    delayLeft_ = std::isfinite(delaySeconds) ? std::max(0.0, delaySeconds) : 0.0;
    state_ = State::Playing;
}

void AudioSource::Play() { Start(0.0); }
void AudioSource::PlayDelayed(float delaySeconds) { Start(delaySeconds); }

void AudioSource::Stop() {
    state_ = State::Stopped;
    position_ = 0.0;
    delayLeft_ = 0.0;
    seekPending_ = false;
}

void AudioSource::Pause() {
    // Advance skips paused sources, so a start delay still running is held too.
    if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::UnPause() {
    if (state_ == State::Paused) state_ = State::Playing;
}

void AudioSource::HandleDeactivation() { Stop(); }

void AudioSource::HandleEnabledChanged() {
    // Only disabling acts; enabling the component again does not resume playback.
    if (!enabled()) Stop();
}

void AudioSource::Advance(double seconds) {
    if (state_ != State::Playing || !(seconds > 0.0)) return;
    const AudioClip* c = clip();
    if (c == nullptr) {
        Stop();
        return;
    }
    if (delayLeft_ > 0.0) {
        // The frame time left after the delay is played: with 0.1 s to wait and a 0.25 s frame,
        // the position moves by 0.15 s times the pitch.
        const double waited = std::min(delayLeft_, seconds);
        delayLeft_ -= waited;
        seconds -= waited;
        if (seconds <= 0.0) return;
    }
    // Cleared only once the delay is over, so a seek made while waiting still counts if Play is
    // called again.
    seekPending_ = false;
    const double length = c->length();
    if (length <= 0.0) {
        Stop();
        return;
    }
    position_ += seconds * pitch_;
    if (position_ >= length) {
        if (!loop_) {
            Stop();
            return;
        }
        // fmod copes with a step longer than the clip. With a 2 s clip, 2.15 wraps to 0.15. The
        // jump counter stays as it is, since a wrap is not a seek.
        position_ = std::fmod(position_, length);
    } else if (position_ < 0.0) {
        // Playing backwards: the start is the end.
        if (!loop_) {
            Stop();
            return;
        }
        // fmod keeps the negative sign, so -0.5 in a 2 s clip becomes 1.5.
        position_ = length + std::fmod(position_, length);
        // An exact multiple such as -2 gives 2 + 0, which is the length itself and outside the
        // valid range, so it becomes 0.
        if (position_ >= length) position_ = 0.0;
    }
}

std::span<AudioSource* const> AudioSource::All() { return Sources(); }

void AudioSource::AdvanceAll(double seconds) {
    // By index: advancing runs no game code, so the list cannot change.
    std::vector<AudioSource*>& sources = Sources();
    for (std::size_t i = 0; i < sources.size(); ++i) sources[i]->Advance(seconds);
}

}  // namespace engine
