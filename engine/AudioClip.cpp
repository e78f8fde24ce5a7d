/*
 * Creates, reads, changes, unloads and reloads clips of interleaved 16-bit samples. The samples
 * sit in a shared buffer that SharedSamples hands out, so code here swaps in another buffer
 * instead of altering one that is held elsewhere. Unloading keeps the clip's shape, and GetData,
 * SetData and SharedSamples call EnsureLoaded before they touch the samples. Offsets count frames
 * and are multiplied by the channel count to index the buffer.
 */
#include "engine/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "engine/Debug.h"
#include "engine/Wav.h"

namespace engine {

AudioClip* AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
    if ((channels != 1 && channels != 2) || frequency < kMinWavFrequency || frequency > kMaxWavFrequency ||
        lengthSamples < 0) {
        Debug::LogError("AudioClip.Create: unsupported clip \"" + name + "\" (" + std::to_string(lengthSamples) +
                        " samples, " + std::to_string(channels) + " channels, " + std::to_string(frequency) +
                        " Hz)");
        return nullptr;
    }
    auto* clip = Object::New<AudioClip>();
    clip->set_name(std::move(name));
    clip->samples_ = lengthSamples;
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    // Multiplied as size_t because frames times channels can exceed the int range.
    clip->data_->assign(static_cast<std::size_t>(lengthSamples) * static_cast<std::size_t>(channels), 0);
    return clip;
}

float AudioClip::length() const {
    return frequency_ > 0 ? static_cast<float>(static_cast<double>(samples_) / frequency_) : 0.0f;
}

bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
    // An offset equal to samples_ is accepted and copies nothing.
    if (offsetSamples < 0 || offsetSamples > samples_) {
        Debug::LogError("AudioClip.GetData: offset " + std::to_string(offsetSamples) + " lies outside \"" + name() +
                        "\" (" + std::to_string(samples_) + " samples)");
        return false;
    }
    EnsureLoaded();
    const std::size_t first = static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(channels_);
    const std::vector<std::int16_t>& data = *data_;
    // The inner min keeps the subtraction from wrapping below zero. With 100 stereo frames and
    // offset 90, 200 - 180 = 20 samples remain, so a span of 50 gets 20 and its rest is left
    // untouched.
    const std::size_t count = std::min(out.size(), data.size() - std::min(first, data.size()));
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<float>(data[first + i]) / 32768.0f;
    return true;
}

bool AudioClip::SetData(std::span<const float> in, int offsetSamples) {
    if (offsetSamples < 0 || offsetSamples > samples_) {
        Debug::LogError("AudioClip.SetData: offset " + std::to_string(offsetSamples) + " lies outside \"" + name() +
                        "\" (" + std::to_string(samples_) + " samples)");
        return false;
    }
    EnsureLoaded();
    // The device may be mixing the samples as they are: it keeps those.
    if (data_.use_count() > 1) data_ = std::make_shared<std::vector<std::int16_t>>(*data_);
    // Bound only after the copy above, or the writes would land in the buffer others hold.
    std::vector<std::int16_t>& data = *data_;
    const std::size_t first = static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(channels_);
    const std::size_t count = std::min(in.size(), data.size() - std::min(first, data.size()));
    for (std::size_t i = 0; i < count; ++i) {
        // clamp would let NaN through, and rounding NaN gives no defined sample, so it becomes
        // silence.
        const float v = std::isnan(in[i]) ? 0.0f : std::clamp(in[i], -1.0f, 1.0f);
        // 1.0 scales to 32768, one more than 16 bits hold, and is cut to 32767; -1.0 gives -32768,
        // which fits.
        data[first + i] = static_cast<std::int16_t>(std::lround(std::min(v * 32768.0f, 32767.0f)));
    }
    return true;
}

bool AudioClip::LoadFromFile(const std::filesystem::path& file) {
    source_ = file;
    std::optional<WavSound> sound = ReadWavFile(file);
    if (!sound) return false;
    const std::size_t frames = sound->samples.size() / static_cast<std::size_t>(sound->channels);
    // Checked before the narrowing to int and before the shape and samples are replaced, so a
    // refused file leaves those as they were.
    if (frames > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        Debug::LogError(file.string() + ": the WAV file is too long for one clip");
        return false;
    }
    samples_ = static_cast<int>(frames);
    channels_ = sound->channels;
    frequency_ = sound->frequency;
    data_ = std::make_shared<std::vector<std::int16_t>>(std::move(sound->samples));
    loaded_ = true;
    return true;
}

// The samples come back from the file, so changes made with SetData do not outlast an unload.
bool AudioClip::Unload() {
    if (source_.empty()) return false;  // made in code: nothing to read it back from
    // A new buffer, not a cleared one: whoever shares the old one keeps its samples.
    data_ = std::make_shared<std::vector<std::int16_t>>();
    loaded_ = false;
    return true;
}

void AudioClip::EnsureLoaded() const {
    if (loaded_) return;
    // Set before reading, so a failing file is tried and logged once per unload, not on each use.
    loaded_ = true;
    std::optional<WavSound> sound = ReadWavFile(source_);
    const std::size_t wanted = static_cast<std::size_t>(samples_) * static_cast<std::size_t>(channels_);
    // A file with another shape counts as a failure, since samples_, channels_ and frequency_ must
    // keep matching the buffer.
    if (sound && sound->channels == channels_ && sound->frequency == frequency_ && sound->samples.size() == wanted) {
        data_ = std::make_shared<std::vector<std::int16_t>>(std::move(sound->samples));
        return;
    }
    // The clip keeps the shape it was loaded with; its samples read silent.
    data_ = std::make_shared<std::vector<std::int16_t>>(wanted, std::int16_t{0});
    Debug::LogError(source_.string() + ": the WAV file changed or cannot be read again after it was unloaded");
}

}  // namespace engine

namespace engine {

std::shared_ptr<const std::vector<std::int16_t>> AudioClip::SharedSamples() const {
    EnsureLoaded();
    // The returned pointer raises the use count, which is what makes a later SetData copy first.
    return data_;
}

}  // namespace engine
