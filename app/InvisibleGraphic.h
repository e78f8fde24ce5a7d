// A graphic that takes part in the pointer hit tests and draws nothing: its
// mesh is always empty and it never asks for a rebuild.
#pragma once

#include "engine/Graphic.h"
#include "engine/VertexHelper.h"

namespace game {

class InvisibleGraphic : public engine::Graphic {
public:
    InvisibleGraphic() = default;

    // Nothing to rebuild: the mesh stays empty.
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override { vh.Clear(); }
};

}  // namespace game
