/*
 * Serves blits and pixel reads either through the installed device or, without one, on the colour
 * buffers in memory. Blit makes its destination the active render target, and ReadActiveTarget
 * later reads from whatever target is active, so the two are tied together by that shared state
 * and by the device pointer. Both paths treat pixels as four bytes each, in rows without gaps.
 */
#include "engine/Graphics.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/Debug.h"
#include "engine/RenderTexture.h"
#include "engine/Screen.h"
#include "engine/Texture2D.h"

namespace engine {
namespace {

// Not owned: SetDevice hands the previous pointer back and deletes nothing.
GraphicsDevice* g_device = nullptr;

// The pixels a headless blit can read: a picture's or a render texture's
// colour buffer.
std::span<const std::uint8_t> CpuPixels(Texture& texture) {
    if (auto* t2 = dynamic_cast<Texture2D*>(&texture)) return std::as_const(*t2).GetRawTextureData();
    if (auto* rt = dynamic_cast<RenderTexture*>(&texture)) return rt->GetRawData();
    return {};
}

}  // namespace

GraphicsDevice* Graphics::device() { return g_device; }

GraphicsDevice* Graphics::SetDevice(GraphicsDevice* device) { return std::exchange(g_device, device); }

void Graphics::Blit(Texture* source, RenderTexture* destination) { Blit(source, destination, nullptr); }

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material) {
    if (source == nullptr) {
        Debug::LogError("Graphics.Blit: the source texture is null");
        return;
    }
    // Set before either path is chosen, so the target changes even when the blit below ends in the
    // missing-screen error.
    RenderTexture::set_active(destination);
    if (g_device != nullptr) {
        g_device->Blit(*source, destination, material);
        return;
    }
    if (destination == nullptr) {
        Debug::LogError("Graphics.Blit: there is no screen without a renderer");
        return;
    }
    const std::span<const std::uint8_t> from = CpuPixels(*source);
    const int sw = source->width();
    const int sh = source->height();
    std::span<std::uint8_t> to = destination->GetRawData();
    const int dw = destination->width();
    const int dh = destination->height();
    // A source without readable pixels yields an empty span and lands here, so the destination is
    // cleared to zero bytes and does not keep its old picture.
    if (from.size() < static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh) * 4 || sw <= 0 || sh <= 0) {
        std::fill(to.begin(), to.end(), std::uint8_t{0});
        return;
    }
    // Pixel centres of the destination sampled in the source, in integers.
    for (int y = 0; y < dh; ++y) {
        // Shrinking 4 rows to 2 picks rows 1 and 3; growing 2 rows to 4 picks 0, 0, 1, 1. As 2y +
        // 1 is less than 2dh, the result stays below sh.
        const int sy = static_cast<int>((static_cast<long long>(2 * y + 1) * sh) / (2LL * dh));
        for (int x = 0; x < dw; ++x) {
            const int sx = static_cast<int>((static_cast<long long>(2 * x + 1) * sw) / (2LL * dw));
            const std::size_t s = (static_cast<std::size_t>(sy) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(sx)) * 4;
            const std::size_t d = (static_cast<std::size_t>(y) * static_cast<std::size_t>(dw) + static_cast<std::size_t>(x)) * 4;
            std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(s), 4, to.begin() + static_cast<std::ptrdiff_t>(d));
        }
    }
}

bool Graphics::ReadActiveTarget(int x, int y, int width, int height, std::span<std::uint8_t> out) {
    RenderTexture* source = RenderTexture::active();
    const int tw = source != nullptr ? source->width() : Screen::width();
    const int th = source != nullptr ? source->height() : Screen::height();
    // Comparing x with tw - width avoids the overflow that x + width could cause; the negative
    // sizes are ruled out first.
    if (x < 0 || y < 0 || width < 0 || height < 0 || x > tw - width || y > th - height) {
        Debug::LogError("ReadPixels: the block " + std::to_string(x) + ", " + std::to_string(y) + ", " +
                        std::to_string(width) + " x " + std::to_string(height) + " is not inside the " +
                        (source != nullptr ? "render texture \"" + source->name() + "\"" : std::string("screen")) +
                        " (" + std::to_string(tw) + " x " + std::to_string(th) + ")");
        return false;
    }
    // A larger buffer is accepted; rows are packed from its start and the rest is left untouched.
    if (out.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Debug::LogError("ReadPixels: the buffer is too small for the block");
        return false;
    }
    if (g_device != nullptr) return g_device->ReadPixels(source, x, y, width, height, out);
    if (source == nullptr) {
        Debug::LogError("ReadPixels: there is no screen to read without a renderer");
        return false;
    }
    const std::span<const std::uint8_t> from = source->GetRawData();
    for (int row = 0; row < height; ++row) {
        // The source steps by the target's full width, the output by the block's width.
        const std::size_t s = (static_cast<std::size_t>(y + row) * static_cast<std::size_t>(tw) + static_cast<std::size_t>(x)) * 4;
        std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(s), static_cast<std::size_t>(width) * 4,
                    out.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 4));
    }
    return true;
}

}  // namespace engine
