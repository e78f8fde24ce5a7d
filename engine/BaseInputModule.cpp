/*
 * Supplies the helpers that input modules use to turn pointer hits and stick vectors into UI
 * events. Hits are reduced to the first one with an object, and a change of the object under the
 * pointer is turned into exit and enter calls by way of the nearest common ancestor, so shared
 * ancestors get neither. The two event data objects are made once and handed out by reference, so
 * each request overwrites what the previous one returned.
 */
#include "engine/BaseInputModule.h"

#include <algorithm>
#include <cmath>

#include "engine/EventSystem.h"
#include "engine/ExecuteEvents.h"
#include "engine/Transform.h"

namespace engine {

BaseInputModule::~BaseInputModule() = default;

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone) {
    // Squared lengths are compared, which spares a square root: with a dead zone of 0.6, (0.3,
    // 0.4) gives 0.25 against 0.36 and counts as no move.
    if (Vector2(x, y).sqrMagnitude() < deadZone * deadZone) return MoveDirection::None;
    // The test is strict, so a tie goes to the vertical axis: (0.7, -0.7) is Down.
    if (std::fabs(x) > std::fabs(y)) return x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
    return y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}

GameObject* BaseInputModule::FindCommonRoot(GameObject* a, GameObject* b) {
    if (a == nullptr || b == nullptr) return nullptr;
    for (Transform* ta = a->transform(); ta != nullptr; ta = ta->parent()) {
        for (Transform* tb = b->transform(); tb != nullptr; tb = tb->parent()) {
            if (ta == tb) return ta->gameObject();
        }
    }
    return nullptr;
}

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& results) {
    for (const RaycastResult& r : results) {
        if (r.gameObject != nullptr) return r;
    }
    return RaycastResult{};
}

BaseEventData& BaseInputModule::GetBaseEventData() {
    if (!baseEventData_) baseEventData_ = std::make_unique<BaseEventData>(eventSystem());
    baseEventData_->Reset();
    return *baseEventData_;
}

AxisEventData& BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone) {
    if (!axisEventData_) axisEventData_ = std::make_unique<AxisEventData>(eventSystem());
    axisEventData_->Reset();
    axisEventData_->moveVector = Vector2(x, y);
    axisEventData_->moveDir = DetermineMoveDirection(x, y, moveDeadZone);
    return *axisEventData_;
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    if (newEnter == nullptr || data.pointerEnter == nullptr) {
        // Leaving everything (or entering from nowhere): every hovered object
        // is exited first.
        for (const Ref<GameObject>& h : data.hovered) {
            ExecuteEvents::Execute(h.Get(), data, &IPointerExitHandler::OnPointerExit);
        }
        data.hovered.clear();
        if (newEnter == nullptr) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (data.pointerEnter.Get() == newEnter) return;

    // With no old object the root is null, and the enter loop below then runs up to the top of the
    // hierarchy.
    GameObject* commonRoot = FindCommonRoot(data.pointerEnter.Get(), newEnter);
    if (GameObject* old = data.pointerEnter.Get()) {
        for (Transform* t = old->transform(); t != nullptr; t = t->parent()) {
            GameObject* go = t->gameObject();
            if (go == commonRoot) break;
            ExecuteEvents::Execute(go, data, &IPointerExitHandler::OnPointerExit);
            std::erase_if(data.hovered, [go](const Ref<GameObject>& h) { return h.Get() == go || h == nullptr; });
        }
    }
    // Set between the two loops, so exit handlers still find the old object in the data and enter
    // handlers the new one.
    data.pointerEnter = newEnter;
    for (Transform* t = newEnter->transform(); t != nullptr; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (go == commonRoot) break;
        ExecuteEvents::Execute(go, data, &IPointerEnterHandler::OnPointerEnter);
        data.hovered.push_back(go);
    }
}

}  // namespace engine
