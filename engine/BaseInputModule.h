// Base of the input modules an event system drives (see EventSystem for the
// order of the calls). A module lives on the event system's object; it turns
// the engine's input into UI events. The base gives the shared pieces: reused
// event data, axis data with a dead zone, the hits of the last raycast, and
// the pointer enter/exit rule.
#pragma once

#include <memory>
#include <vector>

#include "engine/EventData.h"
#include "engine/MonoBehaviour.h"

namespace engine {

class EventSystem;

class BaseInputModule : public MonoBehaviour {
public:
    ~BaseInputModule() override;

    // Once per frame for every enabled module, before any processing.
    virtual void RefreshPointer() {}
    // Whether the module can run on this device.
    virtual bool IsSupported() { return true; }
    // Whether the module wants to become the active one this frame; the
    // base answers whether it is enabled and active.
    virtual bool WantsActivation() { return isActiveAndEnabled(); }
    virtual void Activate() {}
    virtual void Deactivate() {}
    // Sends the frame's events (active module only).
    virtual void ProcessFrame() = 0;

    // The event system on the module's object.
    EventSystem* eventSystem() const;

    // Left, right, up or down by the larger component; None when the vector
    // is shorter than the dead zone.
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone);
    // The nearest object that is (or is an ancestor of) both; null when the
    // two have no common ancestor.
    static GameObject* FindCommonRoot(GameObject* a, GameObject* b);
    // The first hit with an object, or an empty result.
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& results);

protected:
    BaseInputModule() = default;

    // The module's base event data, reset for a new send.
    BaseEventData& GetBaseEventData();
    // The module's axis data, reset, with its move vector and the direction
    // the dead zone gives.
    AxisEventData& GetAxisEventData(float x, float y, float moveDeadZone);

    // The pointer moved onto newEnter (null: onto nothing): exit events go
    // to every object it has left (from the old object up to the first
    // ancestor shared with the new one), enter events to every object it has
    // entered, and the pointer's hovered list follows.
    void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);

    // The hits of the module's last raycast (cleared after use).
    std::vector<RaycastResult> m_raycastResultCache;

private:
    // Made on first use, once the module is on the event system's object.
    std::unique_ptr<BaseEventData> baseEventData_;
    std::unique_ptr<AxisEventData> axisEventData_;
};

}  // namespace engine
