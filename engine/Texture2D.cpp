#include "engine/Texture2D.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/Debug.h"
#include "engine/Png.h"

namespace engine {

Texture2D::Texture2D(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

int Texture2D::width() const {
    EnsureLoaded();
    return width_;
}

int Texture2D::height() const {
    EnsureLoaded();
    return height_;
}

std::span<const std::uint8_t> Texture2D::GetRawTextureData() const {
    EnsureLoaded();
    return pixels_;
}

std::span<std::uint8_t> Texture2D::GetRawTextureData() {
    EnsureLoaded();
    return pixels_;
}

bool Texture2D::Resize(int width, int height) {
    if (width < 1 || height < 1 ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPngPixels) {
        Debug::LogError("Texture2D.Resize: unsupported size " + std::to_string(width) + " x " +
                        std::to_string(height) + " for \"" + name() + "\"");
        return false;
    }
    EnsureLoaded();
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    return true;
}

void Texture2D::Apply() {
    EnsureLoaded();
    ++updateCount_;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    EnsureLoaded();
    if (width_ <= 0 || height_ <= 0) return {};
    return EncodePng(width_, height_, pixels_);
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> png) {
    EnsureLoaded();
    std::optional<PngImage> image = DecodePng(png, name().empty() ? "Texture2D.LoadImage" : name());
    if (!image) return false;
    width_ = image->width;
    height_ = image->height;
    pixels_ = std::move(image->rgba);
    ++updateCount_;
    return true;
}

bool Texture2D::LoadFromFile(const std::filesystem::path& file) {
    source_ = file;
    std::optional<PngImage> image = ReadPngFile(file);
    if (!image) return false;
    width_ = image->width;
    height_ = image->height;
    pixels_ = std::move(image->rgba);
    loaded_ = true;
    return true;
}

bool Texture2D::Unload() {
    if (source_.empty()) return false;  // made in code: nothing to read it back from
    std::vector<std::uint8_t>().swap(pixels_);
    loaded_ = false;
    return true;
}

void Texture2D::EnsureLoaded() const {
    if (loaded_) return;
    loaded_ = true;
    std::optional<PngImage> image = ReadPngFile(source_);
    if (image && image->width == width_ && image->height == height_) {
        pixels_ = std::move(image->rgba);
        return;
    }
    // The file changed or vanished since it was first read. Keep the size
    // callers already work with (they divide by it) and show nothing.
    if (image) {
        Debug::LogError(source_.string() + ": the picture changed size since it was first loaded");
    }
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

int Texture2D::Wrap(int coordinate, int size) const {
    switch (wrapMode_) {
        case TextureWrapMode::Clamp:
            return std::clamp(coordinate, 0, size - 1);
        case TextureWrapMode::Mirror: {
            int period = 2 * size;
            int m = coordinate % period;
            if (m < 0) m += period;
            return m < size ? m : period - 1 - m;
        }
        case TextureWrapMode::Repeat:
        default: {
            int m = coordinate % size;
            return m < 0 ? m + size : m;
        }
    }
}

std::size_t Texture2D::Offset(int x, int y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
}

}  // namespace engine
