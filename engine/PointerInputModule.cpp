/*
 * Turns pointer changes into enter, exit, drag and deselect events, using one set of pointer data
 * per id that lives from frame to frame. Derived modules obtain that data through the lookup here,
 * fill in position and press state, then pass it to the move and drag steps. The drag step relies
 * on the press position, press object and drag object recorded earlier, and it changes them when a
 * drag leaves the pressed object.
 */
#include "engine/PointerInputModule.h"

#include <algorithm>

#include "engine/EventSystem.h"
#include "engine/ExecuteEvents.h"

namespace engine {

bool PointerInputModule::MouseState::AnyPressesThisFrame() const {
    return std::any_of(buttons_.begin(), buttons_.end(), [](const MouseButtonEventData& b) { return b.PressedThisFrame(); });
}

bool PointerInputModule::MouseState::AnyReleasesThisFrame() const {
    return std::any_of(buttons_.begin(), buttons_.end(), [](const MouseButtonEventData& b) { return b.ReleasedThisFrame(); });
}

PointerInputModule::MouseButtonEventData& PointerInputModule::MouseState::GetButtonState(
    PointerEventData::InputButton button) {
    // The enum's numeric value is the array index, so a button must map to 0, 1 or 2.
    return buttons_[static_cast<std::size_t>(button)];
}

void PointerInputModule::MouseState::SetButtonState(PointerEventData::InputButton button, FramePressState state,
                                                    PointerEventData* data) {
    MouseButtonEventData& b = GetButtonState(button);
    b.buttonState = state;
    b.buttonData = data;
}

PointerInputModule::~PointerInputModule() = default;

PointerEventData* PointerInputModule::FindPointerData(int pointerId) const {
    for (const auto& p : pointerData_) {
        if (p->pointerId == pointerId) return p.get();
    }
    return nullptr;
}

bool PointerInputModule::GetPointerData(int pointerId, PointerEventData*& data, bool create) {
    data = FindPointerData(pointerId);
    // False means either found or absent without create, so callers tell the two apart by testing
    // data for null.
    if (data != nullptr || !create) return false;
    // Each entry is allocated separately, so pointers handed out earlier stay valid when the
    // vector grows; they end with RemovePointerData or ClearSelection.
    pointerData_.push_back(std::make_unique<PointerEventData>(eventSystem()));
    data = pointerData_.back().get();
    data->pointerId = pointerId;
    return true;
}

void PointerInputModule::RemovePointerData(int pointerId) {
    std::erase_if(pointerData_, [pointerId](const auto& p) { return p->pointerId == pointerId; });
}

void PointerInputModule::ProcessMove(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.currentObject());
}

bool PointerInputModule::ShouldStartDrag(Vector2 pressPosition, Vector2 currentPosition, float threshold,
                                         bool useDragThreshold) {
    if (!useDragThreshold) return true;
    // Comparing squares avoids a square root: with a threshold of 10, a move of (6, 8) gives 100
    // >= 100 and starts the drag.
    return (pressPosition - currentPosition).sqrMagnitude() >= threshold * threshold;
}

void PointerInputModule::ProcessDrag(PointerEventData& data) {
    if (!data.IsPointerMoving() || data.pointerDrag == nullptr) return;
    const EventSystem* system = eventSystem();
    const float threshold = system != nullptr ? static_cast<float>(system->pixelDragThreshold()) : 0.0f;
    if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
        ExecuteEvents::Execute(data.pointerDrag.Get(), data, &IBeginDragHandler::OnBeginDrag);
        // Set after OnBeginDrag, so that handler still sees dragging as false. From here OnDrag
        // follows in this same call, and later calls skip the begin step.
        data.dragging = true;
    }
    if (!data.dragging) return;
    if (data.pointerPress != data.pointerDrag) {
        // The drag has left the pressed object: it is released, and no
        // click can come of this press.
        ExecuteEvents::Execute(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
        // Pointer-up must be sent before this reset, because its target is read from pointerPress.
        data.eligibleForClick = false;
        data.SetPointerPress(nullptr);
        data.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute(data.pointerDrag.Get(), data, &IDragHandler::OnDrag);
}

void PointerInputModule::DeselectIfSelectionChanged(GameObject* currentOver, BaseEventData& data) {
    EventSystem* system = eventSystem();
    if (system == nullptr) return;
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOver);
    // Equal handlers leave the selection alone, including the case where both are null.
    if (selectHandler != system->currentSelectedGameObject()) system->SetSelectedGameObject(nullptr, &data);
}

void PointerInputModule::ClearSelection() {
    // The exits need the pointer data, so they run before the clear destroys it.
    for (const auto& p : pointerData_) HandlePointerExitAndEnter(*p, nullptr);
    pointerData_.clear();
    if (EventSystem* system = eventSystem()) system->SetSelectedGameObject(nullptr, &GetBaseEventData());
}

}  // namespace engine
