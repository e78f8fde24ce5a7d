// The two references a pooled view graphic shares with the node view that
// builds it: the mask the view put on the graphic's object when the item
// masks children of its own (while it lives the graphic draws with its base
// material), and the last stencil material the graphic made, which the view
// tints with the item.
#pragma once

#include "engine/Mask.h"
#include "engine/Material.h"
#include "engine/Object.h"

namespace game {

struct MaterialSlot {
    engine::Ref<engine::Mask> m_slotMask;
    engine::Ref<engine::Material> m_stencilMaterial;
};

}  // namespace game
