// Pointer, touch and keyboard state of the current frame. A window (or a
// test) reports changes as they happen; they are queued and take effect
// together when the frame loop calls BeginFrame at the start of the next
// frame, which also works out what went down and up during that frame. A
// press and a release within one frame make both "down" and "up" true. The
// primary touch also acts as mouse button 0 at the pointer position.
#pragma once

#include <string>
#include <string_view>

#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace engine {

// Printable keys use their ASCII code (letters lower case), others values
// above 255.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    KeypadEnter = 271,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vector2 position;       // screen pixels, origin lower left
    Vector2 deltaPosition;  // moved since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
    int tapCount = 1;
};

class Input {
public:
    static constexpr int kMouseButtons = 3;
    static constexpr int kMaxTouches = 10;

    // --- the current frame ---
    // Screen pixels as floats, origin lower left, y up; z is 0.
    static Vector3 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mouseScrollDelta();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // The characters typed during this frame (UTF-8, in order).
    static const std::string& inputString();

    static int touchCount();
    // Touches in the order they began; an index out of range gives a
    // canceled touch with finger id -1.
    static Touch GetTouch(int index);

    // The input manager's axes and buttons: "Horizontal" (left/right arrows,
    // a/d), "Vertical" (down/up arrows, s/w), "Submit" (return, keypad
    // enter, space) and "Cancel" (escape). An unknown name reads 0 and is
    // logged once.
    static float GetAxisRaw(std::string_view axis);
    static float GetAxis(std::string_view axis);  // no smoothing: the raw value
    static bool GetButton(std::string_view button);
    static bool GetButtonDown(std::string_view button);
    static bool GetButtonUp(std::string_view button);

    static bool mousePresent();
    static void set_mousePresent(bool present);
    // When set (the default), the primary touch drives mouse button 0 and
    // the mouse position.
    static bool simulateMouseWithTouches();
    static void set_simulateMouseWithTouches(bool simulate);

    // --- reported by a window or a test, applied at the next BeginFrame ---
    static void SetMousePosition(Vector2 position);
    static void SetMouseButton(int button, bool pressed);
    static void SetKey(KeyCode key, bool pressed);
    static void AddScroll(Vector2 delta);
    // Characters typed (UTF-8), as a window's text-input events give them.
    static void AddText(std::string_view utf8);
    // One change of one finger: Began, then Moved or Stationary, then Ended
    // or Canceled.
    static void SetTouch(int fingerId, TouchPhase phase, Vector2 position);

    // Called by the frame loop first thing each frame.
    static void BeginFrame();
    // Forgets every state and queued change (tests).
    static void Reset();
};

}  // namespace engine
