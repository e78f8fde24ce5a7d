/*
 * Flips an on/off state and shows it through the graphic's alpha. Clicks and submits go through
 * InternalToggle to Set, where an unchanged value ends the call before any fade or event.
 */
#include "engine/Toggle.h"

namespace engine {

void Toggle::set_graphic(Graphic* graphic) {
    graphic_ = graphic;
    PlayEffect(true);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    PlayEffect(true);
}

void Toggle::Start() { PlayEffect(true); }

void Toggle::PlayEffect(bool instant) {
    Graphic* check = graphic_.Get();
    if (check == nullptr) return;
    const bool fade = !instant && toggleTransition_ == ToggleTransition::Fade;
    check->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, fade ? 0.1f : 0.0f, true);
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    isOn_ = value;
    PlayEffect(false);
    // Raised last, so listeners find isOn_ already updated and the fade requested.
    if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::InternalToggle() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    set_isOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData& /*eventData*/) { InternalToggle(); }

}  // namespace engine
