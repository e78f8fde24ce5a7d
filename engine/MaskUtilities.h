// The stencil rule of masks. An enabled Mask on an object whose graphic
// covers a pixel marks it in the stencil buffer; a mask at depth d (d enabled
// masks above it, up to its root canvas) writes bit d over the bits of the
// masks above, and its graphics' children draw only where all d + 1 bits are
// set. After the mask's subtree the bit is taken away again.
#pragma once

#include "engine/Transform.h"

namespace engine {

class Mask;

class MaskUtilities {
public:
    // The number of enabled masks (on an object with a graphic) on the
    // ancestors of transform, from its parent up to and including stopAfter
    // (to the top when stopAfter is null). Masks on transform's own object do
    // not count.
    static int GetStencilDepth(const Transform* transform, const Transform* stopAfter);
    // The transform of the topmost enabled canvas above or on transform (the
    // canvas a stencil depth counts to); null when there is none.
    static Transform* FindRootSortOverrideCanvas(const Transform* transform);
    // Tells every maskable graphic at or below mask's object, active or not,
    // to recompute its masking.
    static void NotifyStencilStateChanged(const Transform* maskTransform);
};

}  // namespace engine
