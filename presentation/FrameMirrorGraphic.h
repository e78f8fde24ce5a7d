// A second drawing of a panel's frame: the frame of its source, with the
// source's open sides, colour and thickness, in the mirror's own rectangle.
// The view shows it inside the panel's own nested render, where the frame
// graphic itself cannot be drawn.
#pragma once

#include "engine/Graphic.h"
#include "engine/Object.h"
#include "presentation/FrameGraphic.h"

namespace game {

class FrameMirrorGraphic : public engine::Graphic {
public:
    FrameMirrorGraphic() = default;

    // Set by the view right after it adds the mirror.
    engine::Ref<FrameGraphic> m_source;

protected:
    // Without a source there is nothing to mirror: an empty mesh.
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};

}  // namespace game
