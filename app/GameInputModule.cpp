/*
 * Polls the mouse, axes and buttons and turns them into events for UI objects. Each ProcessFrame
 * serves the selected object first, then navigation, then the mouse, where BuildMouseState gathers
 * the three buttons' pointer data and ProcessPress works out presses, clicks and drops from it.
 * The pointer data lives on between frames, so a release can be matched with its earlier press.
 * Separately, the active module registers itself as the current one and keeps a pointer position
 * that the static functions read and override.
 */
#include "app/GameInputModule.h"

#include "engine/EventSystem.h"
#include "engine/ExecuteEvents.h"
#include "engine/Input.h"
#include "engine/Mathf.h"
#include "engine/Time.h"

namespace game {

using engine::ExecuteEvents;
using engine::GameObject;
using engine::Input;
using engine::PointerEventData;
using InputButton = engine::PointerEventData::InputButton;

bool GameInputModule::GetMouseButtonDown(int button) { return Input::GetMouseButtonDown(button); }

bool GameInputModule::GetMouseButtonUp(int button) { return Input::GetMouseButtonUp(button); }

bool GameInputModule::GetMouseButton(int button) { return Input::GetMouseButton(button); }

engine::Vector2 GameInputModule::MousePosition() {
    const engine::Vector3 p = Input::mousePosition();
    return {p.x, p.y};
}

engine::Vector2 GameInputModule::ScrollDelta() { return Input::mouseScrollDelta(); }

engine::PointerInputModule::FramePressState GameInputModule::ButtonState(int button) {
    const bool down = GetMouseButtonDown(button);
    const bool up = GetMouseButtonUp(button);
    // A press and release within one frame must be reported together, or ProcessPress would miss
    // one half of the click.
    if (down && up) return FramePressState::PressedAndReleased;
    if (down) return FramePressState::Pressed;
    if (up) return FramePressState::Released;
    return FramePressState::NotChanged;
}

GameInputModule* GameInputModule::Current() { return s_current.Get(); }

engine::Vector2 GameInputModule::PointerPosition() {
    if (GameInputModule* current = s_current.Get()) return current->m_mousePosition;
    return MousePosition();
}

// Lasts until the next RefreshPointer. It affects PointerPosition and the movement test in
// WantsActivation, but not the pointer events, which BuildMouseState takes from the device
// position.
void GameInputModule::SetPointerOverride(float x, float y) {
    if (GameInputModule* current = s_current.Get()) current->m_mousePosition = {x, y};
}

void GameInputModule::RefreshPointer() {
    // The old position is kept first, since WantsActivation compares the two to detect movement.
    m_lastMousePosition = m_mousePosition;
    m_mousePosition = MousePosition();
}

bool GameInputModule::IsSupported() { return m_forceModuleActive || Input::mousePresent(); }

bool GameInputModule::WantsActivation() {
    if (!PointerInputModule::WantsActivation()) return false;
    return Input::GetButtonDown(m_submitButton) || Input::GetButtonDown(m_cancelButton) ||
           !engine::Mathf::Approximately(Input::GetAxisRaw(m_horizontalAxis), 0.0f) ||
           !engine::Mathf::Approximately(Input::GetAxisRaw(m_verticalAxis), 0.0f) ||
           (m_mousePosition - m_lastMousePosition).sqrMagnitude() > 0.0f || Input::GetMouseButtonDown(0);
}

void GameInputModule::Activate() {
    s_current = this;
    PointerInputModule::Activate();
    m_mousePosition = MousePosition();
    // Equal positions mean that activation itself doesn't count as mouse movement.
    m_lastMousePosition = m_mousePosition;
    engine::EventSystem* system = eventSystem();
    if (system == nullptr) return;
    GameObject* toSelect = system->currentSelectedGameObject();
    if (toSelect == nullptr) toSelect = system->firstSelectedGameObject();
    // Clearing the selection first makes the second call a real change even when the same object
    // was already selected.
    system->SetSelectedGameObject(nullptr, &GetBaseEventData());
    system->SetSelectedGameObject(toSelect, &GetBaseEventData());
}

void GameInputModule::Deactivate() {
    // Another module may have become current since, and its registration must survive this one's
    // deactivation.
    if (s_current.Get() == this) s_current = nullptr;
    PointerInputModule::Deactivate();
    ClearSelection();
}

void GameInputModule::ProcessFrame() {
    const bool used = SendSelectedUpdate();
    const engine::EventSystem* system = eventSystem();
    // A selected object that used its update event keeps the axes to itself for this frame, so no
    // move is sent. The mouse is processed either way.
    if (system != nullptr && system->sendNavigationEvents() && !used) SendMove();
    ProcessMouse();
}

bool GameInputModule::SendSelectedUpdate() {
    const engine::EventSystem* system = eventSystem();
    GameObject* selected = system != nullptr ? system->currentSelectedGameObject() : nullptr;
    if (selected == nullptr) return false;
    engine::BaseEventData& data = GetBaseEventData();
    ExecuteEvents::Execute(selected, data, &engine::IUpdateSelectedHandler::OnUpdateSelected);
    return data.used();
}

// A fresh press passes at once; a held axis has to wait until the time set by the last SendMove.
bool GameInputModule::MoveAllowed(float time) const {
    return Input::GetButtonDown(m_horizontalAxis) || Input::GetButtonDown(m_verticalAxis) || m_nextActionTime < time;
}

engine::Vector2 GameInputModule::RawMoveVector() const {
    engine::Vector2 move(Input::GetAxisRaw(m_horizontalAxis), Input::GetAxisRaw(m_verticalAxis));
    // A fresh press counts as a full step whatever the axis reads.
    if (Input::GetButtonDown(m_horizontalAxis)) {
        // An axis still ramping up at -0.3 becomes -1 on the frame of the press. One reading zero
        // stays zero.
        if (move.x < 0.0f) move.x = -1.0f;
        if (move.x > 0.0f) move.x = 1.0f;
    }
    if (Input::GetButtonDown(m_verticalAxis)) {
        if (move.y < 0.0f) move.y = -1.0f;
        if (move.y > 0.0f) move.y = 1.0f;
    }
    return move;
}

bool GameInputModule::SendMove() {
    const float time = engine::Time::unscaledTime();
    if (!MoveAllowed(time)) return false;
    const engine::Vector2 movement = RawMoveVector();
    engine::AxisEventData& axis = GetAxisEventData(movement.x, movement.y, MoveDeadZone);
    if (!engine::Mathf::Approximately(axis.moveVector.x, 0.0f) ||
        !engine::Mathf::Approximately(axis.moveVector.y, 0.0f)) {
        const engine::EventSystem* system = eventSystem();
        ExecuteEvents::Execute(system != nullptr ? system->currentSelectedGameObject() : nullptr, axis,
                               &engine::IMoveHandler::OnMove);
    }
    // The wait is renewed even when the axes were centred and nothing was sent. At 10 actions per
    // second a held direction repeats after 0.1 seconds.
    m_nextActionTime = time + 1.0f / m_inputActionsPerSecond;
    return axis.used();
}

engine::PointerInputModule::MouseState& GameInputModule::BuildMouseState() {
    PointerEventData* left = nullptr;
    const bool created = GetPointerData(kMouseLeftId, left, true);
    left->Reset();
    const engine::Vector2 pos = MousePosition();
    // New pointer data has no earlier position, so it takes the current one and its first delta
    // comes out as zero.
    if (created) left->position = pos;
    // The delta needs the previous position, so it is taken before the position is overwritten.
    left->delta = pos - left->position;
    left->position = pos;
    left->scrollDelta = Input::mouseScrollDelta();
    left->button = InputButton::Left;
    if (engine::EventSystem* system = eventSystem()) system->RaycastAll(*left, m_raycastResultCache);
    left->pointerCurrentRaycast = FindFirstRaycast(m_raycastResultCache);
    m_raycastResultCache.clear();

    PointerEventData* right = nullptr;
    GetPointerData(kMouseRightId, right, true);
    // One raycast serves all three buttons: the right and middle data take the left's results.
    CopyFromTo(*left, *right);
    right->button = InputButton::Right;
    PointerEventData* middle = nullptr;
    GetPointerData(kMouseMiddleId, middle, true);
    CopyFromTo(*left, *middle);
    middle->button = InputButton::Middle;

    m_mouseState.SetButtonState(InputButton::Left, ButtonState(0), left);
    m_mouseState.SetButtonState(InputButton::Right, ButtonState(1), right);
    m_mouseState.SetButtonState(InputButton::Middle, ButtonState(2), middle);
    return m_mouseState;
}

bool GameInputModule::NeedsMouse(bool pressed, bool released, const PointerEventData& data) {
    return pressed || released || data.IsPointerMoving() || data.IsScrolling();
}

void GameInputModule::ProcessMouse() {
    MouseState& state = BuildMouseState();
    const bool pressed = state.AnyPressesThisFrame();
    const bool released = state.AnyReleasesThisFrame();
    MouseButtonEventData& left = state.GetButtonState(InputButton::Left);
    // With no press, release, movement or scroll the whole mouse step is skipped, hover handling
    // included.
    if (!NeedsMouse(pressed, released, *left.buttonData)) return;

    ProcessPress(left);
    // Hover is tracked through the left button's data alone, so the other buttons get only press
    // and drag handling.
    ProcessMove(*left.buttonData);
    ProcessDrag(*left.buttonData);
    for (InputButton button : {InputButton::Right, InputButton::Middle}) {
        MouseButtonEventData& other = state.GetButtonState(button);
        ProcessPress(other);
        ProcessDrag(*other.buttonData);
    }

    // The scroll is sent once, from the left data, to the nearest handler at or above the object
    // under the pointer.
    PointerEventData& data = *left.buttonData;
    if (!engine::Mathf::Approximately(data.scrollDelta.sqrMagnitude(), 0.0f)) {
        GameObject* scrollHandler = ExecuteEvents::GetEventHandler<engine::IScrollHandler>(data.currentObject());
        ExecuteEvents::ExecuteHierarchy(scrollHandler, data, &engine::IScrollHandler::OnScroll);
    }
}

// The press half runs before the release half, so a button that did both in one frame completes
// its click in this single call.
void GameInputModule::ProcessPress(MouseButtonEventData& button) {
    PointerEventData& p = *button.buttonData;
    GameObject* over = p.currentObject();

    if (button.PressedThisFrame()) {
        p.eligibleForClick = true;
        p.delta = engine::Vector2::zero();
        p.dragging = false;
        p.useDragThreshold = true;
        p.pressPosition = p.position;
        p.pointerPressRaycast = p.pointerCurrentRaycast;
        DeselectIfSelectionChanged(over, p);

        GameObject* pressed = ExecuteEvents::ExecuteHierarchy(over, p, &engine::IPointerDownHandler::OnPointerDown);
        // When nothing takes the pointer-down event, the click handler is remembered instead, so
        // that the release can still match it.
        if (pressed == nullptr) pressed = ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(over);

        const float time = engine::Time::unscaledTime();
        if (pressed == p.lastPress.Get()) {
            // The gap is measured from the previous press, not from the first of the series, so a
            // steady run of quick presses keeps counting up.
            p.clickCount = (time - p.clickTime < ClickSeriesSeconds) ? p.clickCount + 1 : 1;
            p.clickTime = time;
        } else {
            p.clickCount = 1;
        }
        p.SetPointerPress(pressed);
        p.rawPointerPress = over;
        p.clickTime = time;
        // The drag target is looked up on its own and may differ from the pressed object, as with
        // a button inside a draggable list.
        p.pointerDrag = ExecuteEvents::GetEventHandler<engine::IDragHandler>(over);
        if (p.pointerDrag != nullptr) {
            ExecuteEvents::Execute(p.pointerDrag.Get(), p, &engine::IInitializePotentialDragHandler::OnInitializePotentialDrag);
        }
    }

    if (button.ReleasedThisFrame()) {
        // The pressed object gets its pointer-up event even if the pointer has since left it.
        ExecuteEvents::Execute(p.pointerPress.Get(), p, &engine::IPointerUpHandler::OnPointerUp);
        GameObject* clickHandler = ExecuteEvents::GetEventHandler<engine::IPointerClickHandler>(over);
        // A click needs the handler now under the pointer to be the one pressed, with eligibility
        // still standing. Otherwise, if the press found a drag target, the release is offered as a
        // drop to what lies under the pointer.
        if (p.pointerPress.Get() == clickHandler && p.eligibleForClick) {
            ExecuteEvents::Execute(p.pointerPress.Get(), p, &engine::IPointerClickHandler::OnPointerClick);
        } else if (p.pointerDrag != nullptr) {
            ExecuteEvents::ExecuteHierarchy(over, p, &engine::IDropHandler::OnDrop);
        }
        p.eligibleForClick = false;
        p.SetPointerPress(nullptr);
        p.rawPointerPress = nullptr;
        // A drag target is recorded at the press, but the end event goes out only if dragging
        // really began.
        if (p.pointerDrag != nullptr && p.dragging) {
            ExecuteEvents::Execute(p.pointerDrag.Get(), p, &engine::IEndDragHandler::OnEndDrag);
        }
        p.dragging = false;
        p.pointerDrag = nullptr;
        // When the recorded hover object is out of date, everything is exited and then the object
        // now under the pointer is entered afresh.
        if (over != p.pointerEnter.Get()) {
            HandlePointerExitAndEnter(p, nullptr);
            HandlePointerExitAndEnter(p, over);
        }
    }
}

}  // namespace game
