/*
 * Answers an event's questions about its surroundings by going through weakly held objects at the
 * time of the call: the event system for the input module and the selection, the raycaster of a
 * hit for its camera. Each lookup gives null when the object it goes through is null.
 */
#include "engine/EventData.h"

#include "engine/BaseRaycaster.h"
#include "engine/EventSystem.h"

namespace engine {

BaseEventData::BaseEventData(EventSystem* eventSystem) : eventSystem_(eventSystem) {}
BaseEventData::~BaseEventData() = default;
BaseEventData::BaseEventData(const BaseEventData&) = default;
BaseEventData& BaseEventData::operator=(const BaseEventData&) = default;

EventSystem* BaseEventData::eventSystem() const { return eventSystem_.Get(); }

BaseInputModule* BaseEventData::currentInputModule() const {
    EventSystem* system = eventSystem();
    return system != nullptr ? system->currentInputModule() : nullptr;
}

GameObject* BaseEventData::selectedObject() const {
    EventSystem* system = eventSystem();
    return system != nullptr ? system->currentSelectedGameObject() : nullptr;
}

void BaseEventData::set_selectedObject(GameObject* object) {
    // Passes this event on as the data, so the deselect and select handlers receive the same
    // object and share its used flag.
    if (EventSystem* system = eventSystem()) system->SetSelectedGameObject(object, this);
}

Camera* PointerEventData::enterEventCamera() const {
    BaseRaycaster* module = pointerCurrentRaycast.module.Get();
    return module != nullptr ? module->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
    BaseRaycaster* module = pointerPressRaycast.module.Get();
    return module != nullptr ? module->eventCamera() : nullptr;
}

// The press raycast stays behind too, so pressEventCamera still answers for this pointer's own
// press.
void PointerEventData::CopyPointerState(const PointerEventData& from) {
    position = from.position;
    delta = from.delta;
    scrollDelta = from.scrollDelta;
    pointerCurrentRaycast = from.pointerCurrentRaycast;
    pointerEnter = from.pointerEnter;
}

}  // namespace engine
