/*
 * Holds an RGBA picture in one byte vector, four bytes a pixel, and serves pixel access, block
 * copies and PNG conversion from it. Pixels that came from a file can be dropped by Unload and
 * return through EnsureLoaded, which the public operations run before they use pixels_. Block
 * operations are vetted by CheckBlock, and Offset turns a coordinate into a byte index. Writing
 * pixels changes memory only; updateCount_ advances in Apply and LoadImage.
 */
#include "engine/Texture2D.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/Debug.h"
#include "engine/Graphics.h"
#include "engine/Png.h"

namespace engine {

// Members initialise in declaration order, so pixels_ is sized from the clamped width_ and
// height_: a request for 0 x 5 gives 1 x 5 and 20 bytes.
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

// The span views pixels_ itself. Resize, LoadImage and Unload can replace that storage, so a span
// must not be kept across them.
std::span<std::uint8_t> Texture2D::GetRawTextureData() {
    EnsureLoaded();
    return pixels_;
}

bool Texture2D::Resize(int width, int height) {
    // The product is taken in 64 bits because 65536 x 65536 would not fit in 32.
    if (width < 1 || height < 1 ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPngPixels) {
        Debug::LogError("Texture2D.Resize: unsupported size " + std::to_string(width) + " x " +
                        std::to_string(height) + " for \"" + name() + "\"");
        return false;
    }
    // Settles loaded_ before the size changes; were it still false, the next access would run the
    // reload over the new pixels.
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

void Texture2D::ReadPixels(Rect source, int destX, int destY, bool /*recalculateMipMaps*/) {
    EnsureLoaded();
    const int x = static_cast<int>(source.x);
    const int y = static_cast<int>(source.y);
    const int w = static_cast<int>(source.width);
    const int h = static_cast<int>(source.height);
    if (!CheckBlock("ReadPixels", destX, destY, w, h)) return;
    // Read into a separate block first, so a failed read leaves the picture untouched.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (!Graphics::ReadActiveTarget(x, y, w, h, block)) return;
    // Block rows are w pixels long but picture rows are width_ long, hence one copy per row. With
    // w = 2 and width_ = 8, row 1 starts at byte 8 of the block and lands 32 bytes after row 0.
    for (int row = 0; row < h; ++row) {
        std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * static_cast<std::size_t>(w) * 4),
                    static_cast<std::size_t>(w) * 4,
                    pixels_.begin() + static_cast<std::ptrdiff_t>(Offset(destX, destY + row)));
    }
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    EnsureLoaded();
    if (width_ <= 0 || height_ <= 0) return {};
    return EncodePng(width_, height_, pixels_);
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> png) {
    // Leaves loaded_ true, so a later access does not replace the decoded picture with the one in
    // source_.
    EnsureLoaded();
    std::optional<PngImage> image = DecodePng(png, name().empty() ? "Texture2D.LoadImage" : name());
    if (!image) return false;
    width_ = image->width;
    height_ = image->height;
    pixels_ = std::move(image->rgba);
    ++updateCount_;
    return true;
}

// Records the path that EnsureLoaded reads again after an Unload. When the read fails, size,
// pixels and loaded_ stay as they were.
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
    // Swapping with an empty vector gives the memory back, which clear() would not. width_ and
    // height_ stay, since the reload is checked against them.
    std::vector<std::uint8_t>().swap(pixels_);
    loaded_ = false;
    return true;
}

void Texture2D::EnsureLoaded() const {
    if (loaded_) return;
    // Set before the read, so a file that cannot be read is tried once per Unload and not on every
    // access.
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

Color32 Texture2D::GetPixel32(int x, int y) const {
    EnsureLoaded();
    // Wrap takes remainders by the size, so an empty picture has to return before it is called.
    if (width_ <= 0 || height_ <= 0) return Color32();
    const std::size_t i = Offset(Wrap(x, width_), Wrap(y, height_));
    return Color32(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y); }

void Texture2D::SetPixel32(int x, int y, Color32 color) {
    EnsureLoaded();
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t i = Offset(x, y);
    pixels_[i] = color.r;
    pixels_[i + 1] = color.g;
    pixels_[i + 2] = color.b;
    pixels_[i + 3] = color.a;
}

void Texture2D::SetPixel(int x, int y, Color color) { SetPixel32(x, y, Color32(color)); }

// Tests a block against the picture's bounds. The size is subtracted from the width rather than
// added to x, so a huge x cannot overflow: with width_ 8 and a block 3 wide, x may be 0 to 5. An
// empty block on the far edge passes.
bool Texture2D::CheckBlock(const char* what, int x, int y, int blockWidth, int blockHeight) const {
    if (x >= 0 && y >= 0 && blockWidth >= 0 && blockHeight >= 0 && x <= width_ - blockWidth &&
        y <= height_ - blockHeight)
        return true;
    Debug::LogError(std::string("Texture2D.") + what + ": the block " + std::to_string(x) + ", " +
                    std::to_string(y) + ", " + std::to_string(blockWidth) + " x " + std::to_string(blockHeight) +
                    " is not inside \"" + name() + "\" (" + std::to_string(width_) + " x " +
                    std::to_string(height_) + ")");
    return false;
}

std::vector<Color> Texture2D::GetPixels() const {
    EnsureLoaded();
    return GetPixels(0, 0, width_, height_);
}

std::vector<Color> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
    EnsureLoaded();
    std::vector<Color> out;
    if (!CheckBlock("GetPixels", x, y, blockWidth, blockHeight)) return out;
    out.reserve(static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight));
    for (int row = y; row < y + blockHeight; ++row) {
        for (int col = x; col < x + blockWidth; ++col) {
            const std::size_t i = Offset(col, row);
            out.push_back(Color32(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]));
        }
    }
    return out;
}

std::vector<Color32> Texture2D::GetPixels32() const {
    EnsureLoaded();
    std::vector<Color32> out(pixels_.size() / 4);
    for (std::size_t p = 0; p < out.size(); ++p)
        out[p] = Color32(pixels_[4 * p], pixels_[4 * p + 1], pixels_[4 * p + 2], pixels_[4 * p + 3]);
    return out;
}

void Texture2D::SetPixels(std::span<const Color> colors) {
    EnsureLoaded();
    SetPixels(0, 0, width_, height_, colors);
}

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors) {
    EnsureLoaded();
    if (!CheckBlock("SetPixels", x, y, blockWidth, blockHeight)) return;
    const std::size_t count = static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight);
    // Checked before the first write, so a wrong count changes nothing rather than part of the
    // block.
    if (colors.size() != count) {
        Debug::LogError("Texture2D.SetPixels: " + std::to_string(colors.size()) + " colours for " +
                        std::to_string(count) + " pixels of \"" + name() + "\"");
        return;
    }
    // Walks the colours in step with the block, bottom row first: for a 2 x 2 block at (3, 1),
    // colors[2] goes to pixel (3, 2).
    std::size_t c = 0;
    for (int row = y; row < y + blockHeight; ++row) {
        for (int col = x; col < x + blockWidth; ++col) {
            const Color32 v(colors[c++]);
            const std::size_t i = Offset(col, row);
            pixels_[i] = v.r;
            pixels_[i + 1] = v.g;
            pixels_[i + 2] = v.b;
            pixels_[i + 3] = v.a;
        }
    }
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
    EnsureLoaded();
    if (colors.size() != pixels_.size() / 4) {
        Debug::LogError("Texture2D.SetPixels32: " + std::to_string(colors.size()) + " colours for " +
                        std::to_string(pixels_.size() / 4) + " pixels of \"" + name() + "\"");
        return;
    }
    // The colours have the same order as the stored pixels, so a flat index is enough.
    for (std::size_t p = 0; p < colors.size(); ++p) {
        pixels_[4 * p] = colors[p].r;
        pixels_[4 * p + 1] = colors[p].g;
        pixels_[4 * p + 2] = colors[p].b;
        pixels_[4 * p + 3] = colors[p].a;
    }
}

// Needs size above 0, because the remainders divide by it.
int Texture2D::Wrap(int coordinate, int size) const {
    switch (wrapMode()) {
        case TextureWrapMode::Clamp:
            return std::clamp(coordinate, 0, size - 1);
        case TextureWrapMode::Mirror: {
            // The picture and its reflection together repeat every 2 * size. For size 4,
            // coordinate 5 gives 8 - 1 - 5 = 2, and -1 becomes 7 and then 0, so edge pixels appear
            // twice in a row.
            int period = 2 * size;
            int m = coordinate % period;
            if (m < 0) m += period;
            return m < size ? m : period - 1 - m;
        }
        case TextureWrapMode::Repeat:
        default: {
            // The remainder of a negative number is negative or zero in C++, so it is shifted up:
            // for size 4, -1 gives 3.
            int m = coordinate % size;
            return m < 0 ? m + size : m;
        }
    }
}

// Byte index of a pixel's red channel, unchecked, so callers pass coordinates already in range. At
// width_ 8, pixel (3, 2) is (2 * 8 + 3) * 4 = 76.
std::size_t Texture2D::Offset(int x, int y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
}

}  // namespace engine
