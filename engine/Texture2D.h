// A picture in memory: RGBA, 8 bits per channel, stored bottom row first
// (pixel (0, 0) is the lower-left corner, as texture coordinates count).
// Textures come from PNG resources or are made in code. One loaded from the
// resources folder can be unloaded: it stays a valid object and reads its
// file again on next use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/Texture.h"

namespace engine {

namespace detail {
struct ResourceAccess;
}

class Texture2D : public Texture {
public:
    // An empty 0 x 0 texture.
    Texture2D() = default;
    // A new texture of transparent black pixels; sizes below 1 become 1.
    Texture2D(int width, int height);

    int width() const override;
    int height() const override;

    // One pixel; coordinates outside the picture are mapped in by the wrap
    // mode. A 0 x 0 texture reads clear.
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    // Coordinates outside the picture are ignored.
    void SetPixel(int x, int y, Color color);
    void SetPixel32(int x, int y, Color32 color);

    // All pixels, or a block, row by row from the bottom. A block that does
    // not lie inside the picture gives nothing (logged).
    std::vector<Color> GetPixels() const;
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    std::vector<Color32> GetPixels32() const;
    // The count must match the picture (or block); otherwise nothing changes (logged).
    void SetPixels(std::span<const Color> colors);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);
    void SetPixels32(std::span<const Color32> colors);

    // width * height * 4 bytes, bottom row first.
    std::span<const std::uint8_t> GetRawTextureData() const;
    std::span<std::uint8_t> GetRawTextureData();

    // New size; the old pixels are dropped (transparent black). False for a
    // size below 1 or above the largest picture.
    bool Resize(int width, int height);
    // Marks the pixel changes as final; a renderer uploads a texture whose
    // updateCount changed.
    void Apply();
    unsigned updateCount() const { return updateCount_; }

    // Copies the block `source` (pixels, rounded down to whole ones) of the
    // active render target (RenderTexture::active(), null: the screen) into
    // this picture with its lower-left corner at (destX, destY). A block
    // outside either changes nothing (logged). There are no mipmaps to
    // recalculate; call Apply to upload the result.
    void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps = true);

    // The picture as PNG file data.
    std::vector<std::uint8_t> EncodeToPNG() const;
    // Replaces size and pixels with a decoded PNG; false (logged) when the
    // data is not a readable PNG, leaving the texture as it was.
    bool LoadImage(std::span<const std::uint8_t> png);

    bool isLoaded() const { return loaded_; }

private:
    friend struct detail::ResourceAccess;
    bool LoadFromFile(const std::filesystem::path& file);
    bool Unload();
    void EnsureLoaded() const;
    // Maps a coordinate into 0 .. size - 1 by the wrap mode.
    int Wrap(int coordinate, int size) const;
    std::size_t Offset(int x, int y) const;
    bool CheckBlock(const char* what, int x, int y, int blockWidth, int blockHeight) const;

    int width_ = 0;
    int height_ = 0;
    mutable std::vector<std::uint8_t> pixels_;
    mutable bool loaded_ = true;
    unsigned updateCount_ = 0;
    std::filesystem::path source_;
};

}  // namespace engine
