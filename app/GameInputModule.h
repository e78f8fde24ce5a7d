// The game's input module for the UI event system, and the class-wide
// pointer and mouse-button accessors that game code reads instead of the
// engine's input: the play area's gesture source and the page book. While a
// module is active the pointer position is the one its last update stored;
// otherwise it is the engine's mouse position.
//
// Still to come in this class, with the UI event system it serves: the
// navigation axes and buttons, the per-button mouse state, the press,
// release, click, drag, drop, scroll and move events.
#pragma once

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Vector2.h"

namespace game {

class GameInputModule : public engine::MonoBehaviour {
public:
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
    // The module activated last, or null.
    static GameInputModule* Current();

    // --- what the event system calls

    // Becomes the current module; both stored positions = the engine's mouse
    // position.
    void Activate();
    // Stops being the current module (when it is).
    void Deactivate();
    // Per-frame update: the previous position is kept, the current one read.
    void RefreshPointer();

    engine::Vector2 lastMousePosition() const { return m_lastMousePosition; }
    engine::Vector2 mousePosition() const { return m_mousePosition; }

private:
    static inline engine::Ref<GameInputModule> s_current;

    engine::Vector2 m_lastMousePosition;
    engine::Vector2 m_mousePosition;
};

}  // namespace game
