// What the UI event system hands to the handlers of its events. Every event
// carries a BaseEventData (the module that sent it and a "used" flag a
// handler sets to say it took the event); pointer events carry the
// PointerEventData of one pointer, which the input module keeps from frame to
// frame (press, drag and click state live there); move events carry an
// AxisEventData. RaycastResult is one hit of a raycaster under a screen point.
// Positions are screen pixels, origin lower left.
#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace engine {

class BaseInputModule;
class Camera;
class BaseRaycaster;
class EventSystem;

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* eventSystem = nullptr);
    virtual ~BaseEventData();
    BaseEventData(const BaseEventData&);
    BaseEventData& operator=(const BaseEventData&);

    // Clears the used flag before the data is sent again.
    virtual void Reset() { used_ = false; }
    void Use() { used_ = true; }
    bool used() const { return used_; }

    EventSystem* eventSystem() const;
    BaseInputModule* currentInputModule() const;
    // The event system's selected object.
    GameObject* selectedObject() const;
    void set_selectedObject(GameObject* object);

private:
    Ref<EventSystem> eventSystem_;
    bool used_ = false;
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<BaseRaycaster> module;
    // Along the ray from the camera; 0 on an overlay canvas.
    float distance = 0.0f;
    // Position in the raycaster's own result order.
    int index = 0;
    // Place in its canvas's draw order among the hits of one raycast: a
    // higher depth is drawn later (on top).
    int depth = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector2 screenPosition;

    bool isValid() const { return gameObject.IsAlive() && module.IsAlive(); }
    void Clear() { *this = RaycastResult{}; }
};

class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    using BaseEventData::BaseEventData;

    // Takes where the other pointer is: position, delta, scroll delta, the
    // current raycast and the entered object. Press, click and drag state
    // stay this pointer's own (each mouse button keeps its press).
    void CopyPointerState(const PointerEventData& from);

    // Moved since the last frame, and scrolled this frame.
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }

    // The object the pointer is over (the last one it entered), and every
    // object from it up to the root that has been told of the entry.
    Ref<GameObject> pointerEnter;
    std::vector<Ref<GameObject>> hovered;
    // The object that took the press (handles pointer-down or, without one,
    // clicks), the object actually under the press, and the previous one
    // pressed (for click counting): set the pressed object through
    // SetPointerPress, which keeps the one it replaces as lastPress.
    void SetPointerPress(GameObject* object) {
        if (pointerPress.Get() == object) return;
        lastPress = pointerPress;
        pointerPress = object;
    }
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> lastPress;
    // The object that handles dragging for the current press.
    Ref<GameObject> pointerDrag;

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    // Unscaled time of the last press, and presses in a row on one object.
    float clickTime = 0.0f;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    bool dragging = false;
    InputButton button = InputButton::Left;

    // The object of the current raycast, or null.
    GameObject* currentObject() const { return pointerCurrentRaycast.gameObject.Get(); }
    // The cameras of the raycasters that found the current and the press
    // hit (null for screen pixels).
    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;
};

}  // namespace engine
