// WAV (RIFF) reading and writing for audio clips: PCM with 8 or 16 bits per
// sample, mono or stereo. A corrupt, truncated or unsupported file is
// reported with its name and gives no sound; it never ends the process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

struct WavSound {
    int channels = 0;
    int frequency = 0;  // sample frames per second
    // Interleaved 16-bit samples, channels per frame; 8-bit data is widened.
    std::vector<std::int16_t> samples;
};

// The rates accepted, in frames per second.
inline constexpr int kMinWavFrequency = 1000;
inline constexpr int kMaxWavFrequency = 384000;

// Reads the fmt and data chunks in any order, skipping every other chunk.
// `sourceName` names the data in the log line when reading fails.
std::optional<WavSound> DecodeWav(std::span<const std::uint8_t> bytes, std::string_view sourceName);
std::optional<WavSound> ReadWavFile(const std::filesystem::path& file);

// A canonical PCM file (fmt then data) of 16-bit samples, or of 8-bit ones
// when bitsPerSample is 8 (each sample reduced to its high byte). Empty for
// a channel count other than 1 or 2, a rate outside the accepted range, or a
// sample count that is not a whole number of frames.
std::vector<std::uint8_t> EncodeWav(int channels, int frequency, std::span<const std::int16_t> samples,
                                    int bitsPerSample = 16);

}  // namespace engine
