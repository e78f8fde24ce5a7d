// The shared cache of stencil variants of materials, as masks and maskable
// graphics use them: one variant per base material and stencil state,
// counted. Add hands out (and counts) the variant, Remove gives one back; the
// last Remove destroys it. Variants read their base's values live (Material).
// Main thread only.
#pragma once

#include "engine/Material.h"

namespace engine {

class StencilMaterial {
public:
    // The variant of base with that stencil state; null (with a warning line)
    // without a live base.
    static Material* Add(Material* base, int stencilId, StencilOp op, CompareFunction compare,
                         int colorWriteMask, int readMask = 255, int writeMask = 255);
    // Gives back one use of a variant Add returned; anything else (null, an
    // ordinary material) is ignored.
    static void Remove(Material* variant);
    // Destroys every variant.
    static void ClearAll();
    // Variants in the cache (for tests).
    static int Count();
    // How many uses of the variant are out; 0 when it is not in the cache.
    static int UseCount(const Material* variant);
};

}  // namespace engine
