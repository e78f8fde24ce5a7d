// Components that show and hide parts of the menu: ShowHideBehaviour (in
// foundation, since content's visibility markers derive from it too) is the
// base whose one virtual operation shows or hides its object on request
// (the numbered save-slot list and the credits roll derive from it);
// ToggleSwitch is a two-state switch, pressed through a button, that shows
// and hides such a target; MenuOption is a plain record with one flag.
#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "foundation/ShowHideBehaviour.h"

namespace game {

class ToggleSwitch : public engine::MonoBehaviour {
public:
    // Flips the state; the target, when set, is shown or hidden to match.
    void Toggle();
    // Off; the target's object, when set, is deactivated directly.
    void SwitchOff();
    // Off and nothing else (the credits roll calls it on the switch that
    // opened it when it closes).
    void ClearFlag() { m_on = false; }

    bool isOn() const { return m_on; }
    ShowHideBehaviour* target() const { return m_target.Get(); }
    void set_target(ShowHideBehaviour* target) { m_target = target; }

private:
    engine::Ref<ShowHideBehaviour> m_target;
    bool m_on = false;
};

class MenuOption {
public:
    bool flag() const { return m_flag; }
    void set_flag(bool value) { m_flag = value; }
    // Answers false.
    bool IsAvailable() const { return false; }
    // Hooks without effect.
    void Apply() {}
    void Refresh() {}
    void Clear() {}

private:
    bool m_flag = false;
};

}  // namespace game
