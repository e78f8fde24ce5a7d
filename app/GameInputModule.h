// The game's input module for the UI event system, and the class-wide
// pointer and mouse-button accessors that game code reads instead of the
// engine's input: the play area's gesture source and the page book. While a
// module is active the pointer position is the one its last update stored;
// otherwise it is the engine's mouse position.
//
// Each frame the event system gives it: the selected object's update event;
// unless that was used, one move event from the navigation axes (at once
// when an axis goes down, then 10 a second while held; a dead zone of 0.6);
// then, when a button was pressed or released or the pointer moved or
// scrolled, the three mouse buttons' press, release, click (with a click
// count: presses on one object less than 0.3 s apart in unscaled time),
// enter and exit, drag and drop events, and the scroll event. The submit
// and cancel buttons only wake the module; it sends no submit or cancel
// event.
#pragma once

#include <string>
#include <utility>

#include "engine/EventData.h"
#include "engine/Object.h"
#include "engine/PointerInputModule.h"
#include "engine/Vector2.h"

namespace game {

class GameInputModule : public engine::PointerInputModule {
public:
    enum class InputMode { Mouse = 0, Buttons = 1 };

    GameInputModule() = default;

    // --- class-wide accessors (safe without a module)

    // The engine's answer for a mouse button this frame: went down, went up,
    // held.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);
    // The current module's pointer position of its last update; without a
    // live current module, the engine's mouse position. Screen pixels.
    static engine::Vector2 PointerPosition();
    // Sets the current module's pointer position until its next update;
    // nothing without a current module.
    static void SetPointerOverride(float x, float y);
    // The engine's mouse position as (x, y).
    static engine::Vector2 MousePosition();
    // The engine's mouse scroll delta of this frame.
    static engine::Vector2 ScrollDelta();
    // What the button did this frame from the down and up queries.
    static FramePressState ButtonState(int button);
    // The module activated last, or null.
    static GameInputModule* Current();

    // --- what the event system calls

    // Per-frame update: the previous position is kept, the current one read.
    void RefreshPointer() override;
    // Forced active, or the engine reports a mouse.
    bool IsSupported() override;
    // Enabled, and some input came this frame: submit or cancel down, a
    // navigation axis off 0, the pointer moved, or mouse button 0 down.
    bool WantsActivation() override;
    // Becomes the current module; both stored positions = the engine's mouse
    // position; the selection is sent again (the selected object, else the
    // event system's first selected one).
    void Activate() override;
    // Stops being the current module (when it is); everything hovered is
    // exited and the selection cleared.
    void Deactivate() override;
    void ProcessFrame() override;
    // The left, right and middle pointer data of this frame (created on
    // first use), positioned, raycast, with their button states.
    MouseState& BuildMouseState() override;

    // --- the steps of a frame

    // The selected object's update event; whether it was used (false with
    // nothing selected).
    bool SendSelectedUpdate();
    // An axis button went down this frame, or the repeat time has passed.
    bool MoveAllowed(float time) const;
    // The raw axes; an axis whose button went down this frame counts fully.
    engine::Vector2 RawMoveVector() const;
    // One move event to the selected object when allowed and off the dead
    // zone; sets the next repeat time whenever allowed. Whether it was used.
    bool SendMove();
    static bool NeedsMouse(bool pressed, bool released, const engine::PointerEventData& data);
    void ProcessMouse();
    void ProcessPress(MouseButtonEventData& button);

    [[deprecated("Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.")]]
    InputMode inputMode() const {
        return InputMode::Mouse;
    }

    // --- settings
    const std::string& horizontalAxis() const { return m_horizontalAxis; }
    void set_horizontalAxis(std::string name) { m_horizontalAxis = std::move(name); }
    const std::string& verticalAxis() const { return m_verticalAxis; }
    void set_verticalAxis(std::string name) { m_verticalAxis = std::move(name); }
    const std::string& submitButton() const { return m_submitButton; }
    void set_submitButton(std::string name) { m_submitButton = std::move(name); }
    const std::string& cancelButton() const { return m_cancelButton; }
    void set_cancelButton(std::string name) { m_cancelButton = std::move(name); }
    float inputActionsPerSecond() const { return m_inputActionsPerSecond; }
    void set_inputActionsPerSecond(float value) { m_inputActionsPerSecond = value; }
    bool forceModuleActive() const { return m_forceModuleActive; }
    void set_forceModuleActive(bool value) { m_forceModuleActive = value; }

    engine::Vector2 lastMousePosition() const { return m_lastMousePosition; }
    engine::Vector2 mousePosition() const { return m_mousePosition; }
    float nextActionTime() const { return m_nextActionTime; }

    // Presses on one object closer together than this count as one series.
    static constexpr float ClickSeriesSeconds = 0.3f;
    static constexpr float MoveDeadZone = 0.6f;

private:
    static inline engine::Ref<GameInputModule> s_current;

    float m_nextActionTime = 0.0f;
    engine::Vector2 m_lastMousePosition;
    engine::Vector2 m_mousePosition;
    std::string m_horizontalAxis = "Horizontal";
    std::string m_verticalAxis = "Vertical";
    std::string m_submitButton = "Submit";
    std::string m_cancelButton = "Cancel";
    float m_inputActionsPerSecond = 10.0f;
    bool m_forceModuleActive = false;
    MouseState m_mouseState;
};

}  // namespace game
