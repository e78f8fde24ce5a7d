/*
 * Folds pointer, selection and interactable changes into one state, shows it as a tint, and finds
 * the neighbour a move goes to. Pointer and selection handlers record a flag and call
 * EvaluateAndTransition, which works the state out from the flags and fades when it differs.
 * OnEnable adds the object to a shared registry of raw pointers that FindSelectable scans, so
 * OnDisable and the destructor must both take it out.
 */
#include "engine/Selectable.h"

#include <algorithm>
#include <limits>

#include "engine/EventSystem.h"
#include "engine/RectTransform.h"

namespace engine {
namespace {

// Kept in the order of enabling, which settles ties in FindSelectable.
std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> registry;
    return registry;
}

// The world centre of a selectable's rectangle (its position without one).
Vector3 Centre(const Selectable* s) {
    // The rectangle is in local space, so its centre has to go through the transform to be
    // compared with other objects.
    if (const auto* rt = dynamic_cast<const RectTransform*>(s->transform())) {
        const Rect r = rt->rect();
        return rt->TransformPoint(Vector3(r.center().x, r.center().y, 0.0f));
    }
    return s->transform()->position();
}

}  // namespace

Selectable::~Selectable() { Unregister(); }

const std::vector<Selectable*>& Selectable::allSelectables() { return Registry(); }

void Selectable::set_interactable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    // interactable_ is already false here, so an OnDeselect run by this call computes Disabled and
    // not a passing Normal.
    if (!interactable_) {
        EventSystem* system = EventSystem::current();
        if (system != nullptr && system->currentSelectedGameObject() == gameObject()) {
            system->SetSelectedGameObject(nullptr);
        }
    }
    EvaluateAndTransition();
}

// The state itself has not changed, so EvaluateAndTransition would stop early; the tint is pushed
// to the new graphic directly, without a fade.
void Selectable::set_targetGraphic(Graphic* graphic) {
    targetGraphic_ = graphic;
    DoStateTransition(state_, true);
}

void Selectable::set_colors(const ColorBlock& colors) {
    colors_ = colors;
    DoStateTransition(state_, true);
}

void Selectable::set_transition(Transition transition) {
    transition_ = transition;
    DoStateTransition(state_, true);
}

void Selectable::Awake() {
    if (targetGraphic_ == nullptr) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    // The flag keeps the object from entering the registry twice.
    if (!registered_) {
        Registry().push_back(this);
        registered_ = true;
    }
    // OnDisable cleared the flag, so selection is read back from the event system before the state
    // is worked out.
    EventSystem* system = EventSystem::current();
    hasSelection_ = system != nullptr && system->currentSelectedGameObject() == gameObject();
    state_ = ComputeState();
    DoStateTransition(state_, true);
}

void Selectable::OnDisable() {
    Unregister();
    InstantClearState();
}

// Runs from OnDisable and again from the destructor; the flag makes the second call return without
// searching the registry.
void Selectable::Unregister() {
    if (!registered_) return;
    std::erase(Registry(), this);
    registered_ = false;
}

// The order of the tests is the priority: Disabled hides a press or hover. A press dragged off the
// widget gives Highlighted (down, not inside), and dragging back gives Pressed again.
Selectable::SelectionState Selectable::ComputeState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (pointerInside_ || pointerDown_ || hasSelection_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition() {
    // Pointer flags set while inactive are kept, and OnEnable counts them when it computes the
    // state.
    if (!isActiveAndEnabled()) return;
    const SelectionState next = ComputeState();
    if (next == state_) return;
    state_ = next;
    DoStateTransition(state_, false);
}

void Selectable::InstantClearState() {
    pointerInside_ = false;
    pointerDown_ = false;
    hasSelection_ = false;
    // Set directly and not through ComputeState, so a widget that is not interactable also ends on
    // Normal; OnEnable finds the real state again.
    state_ = SelectionState::Normal;
    DoStateTransition(state_, true);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    // Without ColorTint or a graphic the state is still tracked, just not shown.
    if (transition_ != Transition::ColorTint) return;
    Graphic* graphic = targetGraphic_.Get();
    if (graphic == nullptr) return;
    Color tint = colors_.normalColor;
    switch (state) {
        case SelectionState::Normal: tint = colors_.normalColor; break;
        case SelectionState::Highlighted: tint = colors_.highlightedColor; break;
        case SelectionState::Pressed: tint = colors_.pressedColor; break;
        case SelectionState::Disabled: tint = colors_.disabledColor; break;
    }
    // An instant change is a fade of 0 seconds. With the default colours a press fades to grey
    // 0.784 in 0.1 seconds.
    graphic->CrossFadeColor(tint * colors_.colorMultiplier, instant ? 0.0f : colors_.fadeDuration, true, true);
}

void Selectable::Select() {
    EventSystem* system = EventSystem::current();
    // A request made while a selection is under way is dropped, not queued.
    if (system == nullptr || system->alreadySelecting()) return;
    system->SetSelectedGameObject(gameObject());
}

// Scores each candidate by along / distance squared, which is the cosine of its angle off the
// direction divided by its distance. Looking right, a centre at (100, 0) scores 100/10000 = 0.01,
// while one at (60, 30) scores 60/4500 = 0.0133 and wins although it is off the line.
Selectable* Selectable::FindSelectable(Vector3 direction) const {
    const Vector3 dir = direction.normalized();
    const Vector3 from = Centre(this);
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (Selectable* other : Registry()) {
        if (other == this || !other->IsInteractable() || other->navigation_.mode == Navigation::Mode::None) continue;
        const Vector3 to = Centre(other) - from;
        const float along = Vector3::Dot(dir, to);
        // Drops what lies behind or exactly sideways, and also a centre equal to this one, which
        // would make the division below 0/0.
        if (along <= 0.0f) continue;
        // Nearer and straighter ahead scores higher.
        const float score = along / to.sqrMagnitude();
        // Strictly greater: on equal scores the one enabled first stays.
        if (score > bestScore) {
            bestScore = score;
            best = other;
        }
    }
    return best;
}

Selectable* Selectable::FindAlong(const Ref<Selectable>& explicitTarget, Navigation::Mode axisMode,
                                  Vector3 direction) const {
    // An empty explicit neighbour means no move; there is no fall-back to the search.
    if (navigation_.mode == Navigation::Mode::Explicit) return explicitTarget.Get();
    if (navigation_.mode == axisMode || navigation_.mode == Navigation::Mode::Automatic) {
        // The direction is turned into the object's own axes: rotated 90 degrees about z, Right
        // searches upward.
        return FindSelectable(transform()->rotation() * direction);
    }
    return nullptr;
}

Selectable* Selectable::FindSelectableOnLeft() const {
    return FindAlong(navigation_.selectOnLeft, Navigation::Mode::Horizontal, Vector3::left());
}

Selectable* Selectable::FindSelectableOnRight() const {
    return FindAlong(navigation_.selectOnRight, Navigation::Mode::Horizontal, Vector3::right());
}

Selectable* Selectable::FindSelectableOnUp() const {
    return FindAlong(navigation_.selectOnUp, Navigation::Mode::Vertical, Vector3::up());
}

Selectable* Selectable::FindSelectableOnDown() const {
    return FindAlong(navigation_.selectOnDown, Navigation::Mode::Vertical, Vector3::down());
}

void Selectable::Navigate(AxisEventData& eventData, Selectable* to) {
    // Search results come from the registry, but an explicit neighbour may be inactive; then the
    // selection stays where it is.
    if (to == nullptr || !to->isActiveAndEnabled()) return;
    eventData.set_selectedObject(to->gameObject());
}

void Selectable::OnMove(AxisEventData& eventData) {
    switch (eventData.moveDir) {
        case MoveDirection::Left: Navigate(eventData, FindSelectableOnLeft()); break;
        case MoveDirection::Right: Navigate(eventData, FindSelectableOnRight()); break;
        case MoveDirection::Up: Navigate(eventData, FindSelectableOnUp()); break;
        case MoveDirection::Down: Navigate(eventData, FindSelectableOnDown()); break;
        case MoveDirection::None: break;
    }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // Selecting comes before the press flag, so an OnSelect may show Highlighted first and the
    // evaluation below then moves on to Pressed. With navigation None the widget can be pressed
    // without taking the selection.
    if (IsInteractable() && navigation_.mode != Navigation::Mode::None) {
        if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject(gameObject(), &eventData);
    }
    // Recorded even when not interactable: ComputeState answers Disabled until that changes.
    pointerDown_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
    EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData& /*eventData*/) {
    pointerInside_ = true;
    EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData& /*eventData*/) {
    pointerInside_ = false;
    EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData& /*eventData*/) {
    hasSelection_ = true;
    EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData& /*eventData*/) {
    // The pointer flags stay, so a widget still hovered remains Highlighted.
    hasSelection_ = false;
    EvaluateAndTransition();
}

}  // namespace engine
