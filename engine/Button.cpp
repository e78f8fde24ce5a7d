/*
 * Runs the click listeners for left clicks and submits; after a submit a coroutine holds the
 * pressed tint, then returns to whatever selection state applies by then.
 */
#include "engine/Button.h"

#include "engine/Time.h"

namespace engine {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData& /*eventData*/) {
    Press();
    // The click may have deactivated or disabled the button.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    DoStateTransition(SelectionState::Pressed, false);
    StartCoroutine(FinishSubmit());
}

IEnumerator Button::FinishSubmit() {
    const float duration = colors().fadeDuration;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        // Unscaled time lets the tint end even while the game's time scale is 0.
        co_yield nullptr;
        elapsed += Time::unscaledDeltaTime();
    }
    DoStateTransition(currentSelectionState(), false);
}

}  // namespace engine
