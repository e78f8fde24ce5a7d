// PNG reading and writing over libpng, in the engine's pixel layout: RGBA,
// 8 bits per channel, the bottom row first. A corrupt or truncated file is
// reported with its name and gives no image; it never ends the process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

struct PngImage {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes, rows from the bottom of the picture up.
    std::vector<std::uint8_t> rgba;
};

// The largest picture accepted, in pixels (a hostile header could otherwise
// ask for gigabytes): 8192 by 8192.
inline constexpr std::uint64_t kMaxPngPixels = std::uint64_t{8192} * 8192;

// Any PNG colour type and bit depth becomes RGBA8 (palette and grey
// expanded, 16-bit reduced, opaque alpha added). `sourceName` names the data
// in the log line when decoding fails.
std::optional<PngImage> DecodePng(std::span<const std::uint8_t> bytes, std::string_view sourceName);
std::optional<PngImage> ReadPngFile(const std::filesystem::path& file);

// Encodes RGBA8 pixels given bottom row first; empty on failure (logged).
std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba);
bool WritePngFile(const std::filesystem::path& file, int width, int height,
                  std::span<const std::uint8_t> rgba);

}  // namespace engine
