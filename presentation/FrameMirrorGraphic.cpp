/*
 * Redraws the source's frame into the mirror's own rectangle, or leaves an empty mesh without one.
 */
#include "presentation/FrameMirrorGraphic.h"

namespace game {

void FrameMirrorGraphic::OnPopulateMesh(engine::VertexHelper& vh) {
    FrameGraphic* source = m_source.Get();
    if (source == nullptr) {
        vh.Clear();
        return;
    }
    FrameGraphic::BuildInto(vh, *source, *rectTransform());
}

}  // namespace game
