/*
 * Extends the inherited wake-up, which caches the rect transforms and so runs first.
 */
#include "presentation/NodeViewBase.h"

namespace game {

void NodeViewBase::Awake() {
    PanelBehaviour::Awake();
    m_graphic = GetComponent<engine::Graphic>();
    if (engine::Graphic* graphic = m_graphic.Get())
        graphic->set_raycastTarget(false);
}

}  // namespace game
