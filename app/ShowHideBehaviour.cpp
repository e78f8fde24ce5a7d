/*
 * Toggle flips the flag first, so SetVisible receives the new state with this switch as sender;
 * SwitchOff bypasses SetVisible altogether.
 */
#include "app/ShowHideBehaviour.h"

#include "engine/GameObject.h"

namespace game {

void ToggleSwitch::Toggle() {
    m_on = !m_on;
    if (ShowHideBehaviour* target = m_target.Get()) target->SetVisible(this, m_on);
}

void ToggleSwitch::SwitchOff() {
    m_on = false;
    if (ShowHideBehaviour* target = m_target.Get()) target->gameObject()->SetActive(false);
}

}  // namespace game
