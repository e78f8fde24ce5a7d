// A selectable with an on/off state that a left click or a submit flips
// while it is enabled, active and interactable. set_isOn raises
// onValueChanged with the new state when the state changes;
// SetIsOnWithoutNotify changes it silently. The graphic (a check mark)
// shows the state by its alpha, fading 0.1 s on a change (at once at start
// and when enabled).
#pragma once

#include "engine/Selectable.h"
#include "engine/UIEvent.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    enum class ToggleTransition { None, Fade };

    bool isOn() const { return isOn_; }
    void set_isOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    Graphic* graphic() const { return graphic_.Get(); }
    void set_graphic(Graphic* graphic);
    ToggleTransition toggleTransition() const { return toggleTransition_; }
    void set_toggleTransition(ToggleTransition transition) { toggleTransition_ = transition; }

    UIEvent<bool>& onValueChanged() { return onValueChanged_; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

protected:
    void OnEnable() override;
    void Start() override;
    void PlayEffect(bool instant);

private:
    void Set(bool value, bool notify);
    void InternalToggle();

    bool isOn_ = false;
    Ref<Graphic> graphic_;
    ToggleTransition toggleTransition_ = ToggleTransition::Fade;
    UIEvent<bool> onValueChanged_;
};

}  // namespace engine
