// A sound in memory: interleaved 16-bit samples with their channel count and
// rate. Clips come from WAV resources or are made in code (AudioClip::Create).
// One loaded from the resources folder can be unloaded: its length, channels
// and rate stay known, and its samples are read again on next use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

namespace detail {
struct ResourceAccess;
}

class AudioClip : public Object {
public:
    AudioClip() = default;

    // A silent clip of lengthSamples frames; null (logged) for a channel
    // count other than 1 or 2, a rate outside 1000..384000 or a negative
    // length.
    static AudioClip* Create(std::string name, int lengthSamples, int channels, int frequency);

    // Seconds: samples / frequency (0 for an empty clip).
    float length() const;
    // Sample frames (one sample per channel each).
    int samples() const { return samples_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }

    // Copies interleaved samples, scaled to -1..1, from frame offsetSamples
    // on into out, as many as fit and exist; false (logged) for an offset
    // outside the clip.
    bool GetData(std::span<float> out, int offsetSamples) const;
    // Writes interleaved samples from frame offsetSamples on, as many as
    // fit in the clip; values are clamped to -1..1.
    bool SetData(std::span<const float> in, int offsetSamples);

    bool isLoaded() const { return loaded_; }

    // The interleaved samples, loaded when they were unloaded, shared with
    // the caller: the sound device mixes from them on its own thread while
    // the clip may be unloaded, changed or destroyed on the main thread.
    // Changing the clip afterwards leaves the caller's copy as it was.
    std::shared_ptr<const std::vector<std::int16_t>> SharedSamples() const;

private:
    friend struct detail::ResourceAccess;
    // Reads a WAV file now; false (logged, naming the file) when it cannot
    // be read or is not a supported WAV file.
    bool LoadFromFile(const std::filesystem::path& file);
    bool Unload();
    void EnsureLoaded() const;

    int samples_ = 0;
    int channels_ = 1;
    int frequency_ = 44100;
    // Never null. Copied before a change while someone else holds it.
    mutable std::shared_ptr<std::vector<std::int16_t>> data_ = std::make_shared<std::vector<std::int16_t>>();
    mutable bool loaded_ = true;
    std::filesystem::path source_;
};

}  // namespace engine
