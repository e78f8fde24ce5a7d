/*
 * Keeps two objects in opposite active states from a toggle's value. The base class handles
 * start-up and clicks first, so Refresh reads the value they leave; an unset object is skipped.
 */
#include "app/SelectableStateSwap.h"

namespace game {

void SelectableStateSwap::Refresh() {
    if (engine::GameObject* on = m_onObject.Get()) on->SetActive(isOn());
    if (engine::GameObject* off = m_offObject.Get()) off->SetActive(!isOn());
}

void SelectableStateSwap::Start() {
    engine::Toggle::Start();
    Refresh();
}

void SelectableStateSwap::OnPointerClick(engine::PointerEventData& eventData) {
    engine::Toggle::OnPointerClick(eventData);
    Refresh();
}

}  // namespace game
