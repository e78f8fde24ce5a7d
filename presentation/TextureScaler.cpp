/*
 * Resizes textures on the processor or the graphics card. The processor path checks its input,
 * copies the pixels into shared buffers, splits the target rows into slices, runs one worker per
 * slice and writes the result back into the same texture. The buffers and steps are file-wide, so
 * one scale runs at a time and later calls wait for the lock. The graphics path uses none of that
 * state and returns a new texture instead.
 */
#include "presentation/TextureScaler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Debug.h"
#include "engine/Graphics.h"
#include "engine/RenderTexture.h"
#include "engine/SystemInfo.h"

namespace game {
namespace {

using engine::Color;

// The working state of the one scale that runs; s_scaleLock is held for the
// whole of a call, s_countLock only around the count of finished slices.
std::mutex s_scaleLock;
std::mutex s_countLock;
// Workers only read the source and each writes its own rows of the target, so neither buffer needs
// a lock while they run.
std::vector<Color> s_sourceColors;
std::vector<Color> s_targetColors;
std::int32_t s_sourceWidth = 0;
std::int32_t s_sourceHeight = 0;
// Source pixels advanced per target pixel, set before any worker starts.
float s_stepX = 0.0f;
float s_stepY = 0.0f;
std::int32_t s_targetWidth = 0;
std::int32_t s_slicesDone = 0;

// Does not clamp t; the bilinear worker passes fractions from 0 to 1.
Color Lerp(const Color& a, const Color& b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

void FinishSlice() {
    std::lock_guard<std::mutex> lock(s_countLock);
    ++s_slicesDone;
}

// Takes the source pixel at the truncated position. Going from 4 columns to 2 the step is 2, so
// target columns 0 and 1 read source columns 0 and 2.
void PointWorker(TextureScalerSlice slice) {
    const std::size_t w = static_cast<std::size_t>(s_sourceWidth);
    for (std::int32_t y = slice.m_start; y < slice.m_end; ++y) {
        const std::size_t row =
            std::min(static_cast<std::size_t>(static_cast<float>(y) * s_stepY), static_cast<std::size_t>(s_sourceHeight) - 1);
        const std::size_t rowBase = row * w;
        const std::size_t targetBase = static_cast<std::size_t>(y) * static_cast<std::size_t>(s_targetWidth);
        for (std::int32_t x = 0; x < s_targetWidth; ++x) {
            const std::size_t column = std::min(static_cast<std::size_t>(s_stepX * static_cast<float>(x)), w - 1);
            s_targetColors[targetBase + static_cast<std::size_t>(x)] = s_sourceColors[rowBase + column];
        }
    }
    FinishSlice();
}

// Blends the four source pixels around each sample, first along x in two neighbouring rows, then
// along y between the results.
void BilinearWorker(TextureScalerSlice slice) {
    const std::size_t w = static_cast<std::size_t>(s_sourceWidth);
    for (std::int32_t y = slice.m_start; y < slice.m_end; ++y) {
        const float sy = static_cast<float>(y) * s_stepY;
        // Rounding may not carry a sample onto the last row or column: the
        // neighbour above and to the right must exist.
        const std::int32_t y0 = std::min(static_cast<std::int32_t>(std::floor(sy)), s_sourceHeight - 2);
        // Measured from the capped row, so a sample that rounds up onto the last row gets a
        // fraction of 1 and still takes that row's colour.
        const float fy = sy - static_cast<float>(y0);
        const std::size_t targetBase = static_cast<std::size_t>(y) * static_cast<std::size_t>(s_targetWidth);
        for (std::int32_t x = 0; x < s_targetWidth; ++x) {
            const float sx = static_cast<float>(x) * s_stepX;
            const std::int32_t x0 = std::min(static_cast<std::int32_t>(std::floor(sx)), s_sourceWidth - 2);
            const float fx = sx - static_cast<float>(x0);
            const std::size_t low = static_cast<std::size_t>(y0) * w + static_cast<std::size_t>(x0);
            const std::size_t high = low + w;
            const Color bottom = Lerp(s_sourceColors[low], s_sourceColors[low + 1], fx);
            const Color top = Lerp(s_sourceColors[high], s_sourceColors[high + 1], fx);
            s_targetColors[targetBase + static_cast<std::size_t>(x)] = Lerp(bottom, top, fy);
        }
    }
    FinishSlice();
}

// Logs the reason and returns false, so a caller can refuse in one statement.
bool Refuse(const std::string& why) {
    engine::Debug::LogError("TextureScaler: " + why);
    return false;
}

}  // namespace

std::vector<TextureScalerSlice> TextureScaler::Slices(int height, int processorCount) {
    std::vector<TextureScalerSlice> slices;
    if (height < 1) return slices;
    // At least one slice even for a processor count of 0, and no more than one per row, so no
    // slice is empty.
    const int n = std::max(1, std::min(processorCount, height));
    const int rows = height / n;
    // End rows are exclusive and the last slice takes the remainder: 10 rows on 4 processors give
    // 0-2, 2-4, 4-6 and 6-10.
    for (int i = 0; i < n; ++i) slices.push_back({i * rows, i == n - 1 ? height : (i + 1) * rows});
    return slices;
}

bool TextureScaler::ScalePoint(engine::Texture2D* texture, int width, int height) {
    return ScaleInSlices(texture, width, height, false, engine::SystemInfo::processorCount());
}

bool TextureScaler::ScaleBilinear(engine::Texture2D* texture, int width, int height) {
    return ScaleInSlices(texture, width, height, true, engine::SystemInfo::processorCount());
}

bool TextureScaler::ScaleInSlices(engine::Texture2D* texture, int width, int height, bool bilinear,
                                  int processorCount) {
    if (texture == nullptr) return Refuse("no texture to scale");
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width < 1 || height < 1) return Refuse("cannot scale " + texture->name() + " to " + size);
    const int sourceWidth = texture->width();
    const int sourceHeight = texture->height();
    if (sourceWidth < 1 || sourceHeight < 1) return Refuse(texture->name() + " has no pixels");
    // The bilinear worker reads a right and an upper neighbour for every sample, which a single
    // row or column cannot supply.
    if (bilinear && (sourceWidth < 2 || sourceHeight < 2)) {
        return Refuse("bilinear scaling needs 2 x 2 pixels at least; " + texture->name() + " is " +
                      std::to_string(sourceWidth) + " x " + std::to_string(sourceHeight));
    }

    std::lock_guard<std::mutex> scale(s_scaleLock);
    // Has to happen before the resize below, which discards the old pixels.
    s_sourceColors = texture->GetPixels();
    s_targetColors.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color());
    if (bilinear) {
        // Spans the gaps between source pixels, one fewer than the pixels: 5 columns to 8 give a
        // step of 0.5, and the last target column samples at 3.5, between columns 3 and 4.
        s_stepX = 1.0f / (static_cast<float>(width) / static_cast<float>(sourceWidth - 1));
        s_stepY = 1.0f / (static_cast<float>(height) / static_cast<float>(sourceHeight - 1));
    } else {
        s_stepX = static_cast<float>(sourceWidth) / static_cast<float>(width);
        s_stepY = static_cast<float>(sourceHeight) / static_cast<float>(height);
    }
    s_sourceWidth = sourceWidth;
    s_sourceHeight = sourceHeight;
    s_targetWidth = width;
    s_slicesDone = 0;

    const std::vector<TextureScalerSlice> slices = Slices(height, processorCount);
    void (*worker)(TextureScalerSlice) = bilinear ? BilinearWorker : PointWorker;
    std::vector<std::thread> threads;
    // The height is at least 1 here, so there is at least one slice and the subtraction cannot
    // wrap.
    threads.reserve(slices.size() - 1);
    for (std::size_t i = 0; i + 1 < slices.size(); ++i) threads.emplace_back(worker, slices[i]);
    // The calling thread works on the last slice itself, so a single slice starts no thread.
    worker(slices.back());
    // Every row must be written before the texture takes the buffer, and no worker may outlast the
    // lock on the shared state.
    for (std::thread& thread : threads) thread.join();

    texture->Resize(width, height);
    texture->SetPixels(s_targetColors);
    texture->Apply();
    // Swapping with an empty vector frees the memory; clear() would keep the capacity in these
    // statics until the next scale.
    std::vector<Color>().swap(s_sourceColors);
    std::vector<Color>().swap(s_targetColors);
    return true;
}

// Draws the source into a temporary target and reads that back. The source keeps its size and
// pixels but is left with point filtering; a refusal returns null.
engine::Texture2D* TextureScaler::GpuDownscale(engine::Texture2D* texture, int width, int height) {
    if (texture == nullptr) {
        Refuse("no texture to downscale");
        return nullptr;
    }
    if (width < 1 || height < 1) {
        Refuse("cannot downscale " + texture->name() + " to " + std::to_string(width) + " x " + std::to_string(height));
        return nullptr;
    }
    // Point filtering makes the draw pick single source pixels instead of blending neighbours.
    texture->set_filterMode(engine::FilterMode::Point);
    engine::RenderTexture* target = engine::RenderTexture::GetTemporary(width, height, 0);
    target->set_filterMode(engine::FilterMode::Point);
    engine::RenderTexture::set_active(target);
    engine::Graphics::Blit(texture, target);
    auto* result = engine::Object::New<engine::Texture2D>(width, height);
    // Reads from the active render target, so the temporary one must stay active up to here.
    result->ReadPixels(engine::Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)), 0, 0, true);
    result->Apply();
    // Deactivated before its release, so the pooled target is not left active when it goes back.
    engine::RenderTexture::set_active(nullptr);
    engine::RenderTexture::ReleaseTemporary(target);
    return result;
}

}  // namespace game
