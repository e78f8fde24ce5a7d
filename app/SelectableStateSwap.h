// A toggle that shows one of two objects by its state: the "on" object
// while it is on, the "off" object while it is off. The objects follow at
// start-up and after each click; a value set by code shows at the next of
// those (or a Refresh).
#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Toggle.h"

namespace game {

class SelectableStateSwap : public engine::Toggle {
public:
    void Refresh();
    void OnPointerClick(engine::PointerEventData& eventData) override;

    void set_onObject(engine::GameObject* object) { m_onObject = object; }
    void set_offObject(engine::GameObject* object) { m_offObject = object; }

protected:
    void Start() override;

private:
    engine::Ref<engine::GameObject> m_onObject;
    engine::Ref<engine::GameObject> m_offObject;
};

}  // namespace game
