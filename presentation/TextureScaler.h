// Resizes a readable Texture2D in place on the processor, point-sampled or
// bilinear, with the rows of the result split over worker threads (as many
// slices as processors, never more than rows; the calling thread takes the
// last slice itself and then joins the others). GpuDownscale makes a
// point-sampled copy of another size through a temporary render texture.
//
// Sizes are checked: a target below 1 x 1, or a bilinear source below 2 x 2,
// leaves the texture as it is and logs one error line. One scale runs at a
// time: a call from another thread waits for the running one to finish.
// Source indices are computed in integers, so any size that fits in memory
// samples inside the source. GpuDownscale and the end of a scale (resize,
// pixels, upload) touch the engine and belong on the main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Texture2D.h"

namespace game {

// Rows [m_start, m_end) of the target, handed to one worker.
struct TextureScalerSlice {
    std::int32_t m_start = 0;
    std::int32_t m_end = 0;
    friend bool operator==(const TextureScalerSlice&, const TextureScalerSlice&) = default;
};

class TextureScaler {
public:
    // False (logged, texture unchanged) for a target below 1 x 1 or a texture
    // without pixels.
    static bool ScalePoint(engine::Texture2D* texture, int width, int height);
    // As ScalePoint; the source must also be at least 2 x 2.
    static bool ScaleBilinear(engine::Texture2D* texture, int width, int height);
    // The shared body, over processorCount slices at most.
    static bool ScaleInSlices(engine::Texture2D* texture, int width, int height, bool bilinear,
                              int processorCount);
    // A new width x height texture (RGBA, with mipmaps) of the whole texture
    // blitted point-sampled; the texture's filter mode is left at point. Null
    // (logged) for a size below 1 x 1 or no texture.
    static engine::Texture2D* GpuDownscale(engine::Texture2D* texture, int width, int height);

    // The row slices of a target height for that many processors: min(count,
    // height) slices of height / n rows, the last one taking the remainder.
    static std::vector<TextureScalerSlice> Slices(int height, int processorCount);
};

}  // namespace game
