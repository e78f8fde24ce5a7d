// The panel base of a board panel's view: a panel container that, when it
// wakes, takes the graphic on its object (the one its mask draws with) and
// switches the graphic's pointer hits off.
#pragma once

#include "engine/Graphic.h"
#include "engine/Object.h"
#include "engine/Vector2.h"
#include "presentation/PanelContainer.h"

namespace game {

class NodeViewBase : public PanelContainer {
public:
    NodeViewBase() = default;

    engine::Vector2 GetOffset() const { return {0.0f, 0.0f}; }
    engine::Graphic* GetGraphic() const { return m_graphic.Get(); }

protected:
    // The panel base's Awake first. An object without a graphic leaves the
    // field empty.
    void Awake() override;

    engine::Ref<engine::Graphic> m_graphic;
};

}  // namespace game
