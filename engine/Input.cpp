/*
 * Turns input changes reported at any moment into a state that stands still for a whole frame. The
 * Set and Add calls only append to a queue or text buffer under a mutex; BeginFrame takes both
 * over, clears what belonged to the last frame and applies the events in the order they came. The
 * getters read that result from one shared State. Apart from the queue and the queued text, the
 * state is touched without the lock, so BeginFrame, Reset and the getters belong on one thread.
 */
#include "engine/Input.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/Debug.h"

namespace engine {
namespace {

// One slot for each key code, used as a direct index. It must stay above the largest KeyCode, now
// LeftAlt at 308, or Key() would ignore the new key.
constexpr int kKeyCount = 512;

struct ButtonState {
    bool held = false;
    bool down = false;
    bool up = false;

    // Only a change of state sets an edge, so a repeated press of a held key does not report down
    // again. Press then release in one frame leaves held false with down and up both true.
    void Apply(bool pressed) {
        if (pressed && !held) {
            held = true;
            down = true;
        } else if (!pressed && held) {
            held = false;
            up = true;
        }
    }
    // held is left alone: it lasts until a release arrives, while the edges last one frame.
    void BeginFrame() { down = up = false; }
};

struct Event {
    enum Kind { MousePosition, MouseButton, Key, Scroll, TouchChange };
    explicit Event(Kind k) : kind(k) {}
    Kind kind;
    int code = 0;
    bool pressed = false;
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
};

struct State {
    std::mutex queueMutex;  // changes may be reported from a window's thread
    std::vector<Event> queue;
    // Empty between frames, because BeginFrame clears it after the last event.
    std::vector<Event> applying;  // swapped with queue: no allocation per frame
    std::string queuedText;       // guarded by queueMutex
    std::string inputString;

    Vector2 mousePosition;
    ButtonState mouse[Input::kMouseButtons];
    Vector2 scroll;
    ButtonState keys[kKeyCount];
    std::vector<Touch> touches;
    // The finger that drives mouse button 0, or -1 when none does.
    int primaryFinger = -1;
    bool mousePresent = true;
    bool simulateMouse = true;
    // std::less<> allows a lookup by string_view without building a string.
    std::set<std::string, std::less<>> reportedNames;

    State() {
        queue.reserve(64);
        applying.reserve(64);
        touches.reserve(Input::kMaxTouches);
    }
};

State& TheState() {
    // Created on first use and never deleted, so it stays valid for calls made while other static
    // objects are being destroyed.
    static State* s = new State();
    return *s;
}

void Queue(const Event& e) {
    State& s = TheState();
    std::lock_guard<std::mutex> lock(s.queueMutex);
    s.queue.push_back(e);
}

// Null for None and for codes outside the table; callers treat that as a key that is never
// pressed.
ButtonState* Key(State& s, KeyCode key) {
    int k = static_cast<int>(key);
    return (k > 0 && k < kKeyCount) ? &s.keys[k] : nullptr;
}

ButtonState* Mouse(State& s, int button) {
    return (button >= 0 && button < Input::kMouseButtons) ? &s.mouse[button] : nullptr;
}

Touch* FindTouch(State& s, int fingerId) {
    for (Touch& t : s.touches) {
        if (t.fingerId == fingerId) return &t;
    }
    return nullptr;
}

// Folds one finger change into the touch list. Several moves in one frame add up: from (10,10) to
// (13,10) and then (15,14) gives a delta of (5,4).
void ApplyTouch(State& s, const Event& e) {
    Touch* touch = FindTouch(s, e.code);
    const bool ending = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
    if (e.phase == TouchPhase::Began) {
        if (touch == nullptr) {
            // A finger beyond the limit is dropped whole: its later changes find no touch and are
            // ignored too.
            if (static_cast<int>(s.touches.size()) >= Input::kMaxTouches) return;
            s.touches.push_back(Touch{e.code, e.position, Vector2(), TouchPhase::Began, 1});
        } else {
            // The same finger again within one frame: a fresh touch at the new place.
            *touch = Touch{e.code, e.position, Vector2(), TouchPhase::Began, 1};
        }
        // Only a finger that begins while there is no primary one becomes it. When the primary
        // finger lifts, another finger already down does not take over.
        if (s.simulateMouse && s.primaryFinger < 0) {
            s.primaryFinger = e.code;
            s.mousePosition = e.position;
            s.mouse[0].Apply(true);
        }
        return;
    }
    if (touch == nullptr) return;  // a change of a finger that never began
    touch->deltaPosition = touch->deltaPosition + (e.position - touch->position);
    touch->position = e.position;
    // An end replaces any phase, even Began, so a tap within one frame shows as Ended. A move
    // leaves Began in place, so that readers still see the touch start.
    if (ending) {
        touch->phase = e.phase;
    } else if (touch->phase != TouchPhase::Began && e.phase == TouchPhase::Moved) {
        touch->phase = TouchPhase::Moved;
    }
    if (s.simulateMouse && s.primaryFinger == e.code) {
        s.mousePosition = e.position;
        if (ending) {
            // The release goes through Apply like a real button's, so a tap within one frame sets
            // both down and up for button 0.
            s.mouse[0].Apply(false);
            s.primaryFinger = -1;
        }
    }
}

struct AxisKeys {
    std::string_view name;
    KeyCode negative[2];
    KeyCode positive[3];
};

// None fills unused slots; Key() gives null for it, so the loops skip them.
constexpr AxisKeys kAxes[] = {
    {"Horizontal", {KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D, KeyCode::None}},
    {"Vertical", {KeyCode::DownArrow, KeyCode::S}, {KeyCode::UpArrow, KeyCode::W, KeyCode::None}},
    {"Submit", {KeyCode::None, KeyCode::None}, {KeyCode::Return, KeyCode::KeypadEnter, KeyCode::Space}},
    {"Cancel", {KeyCode::None, KeyCode::None}, {KeyCode::Escape, KeyCode::None, KeyCode::None}},
};

// The lookup is case-sensitive. An unknown name is remembered, so asking for it every frame logs a
// single error until Reset.
const AxisKeys* FindAxis(std::string_view name) {
    for (const AxisKeys& axis : kAxes) {
        if (axis.name == name) return &axis;
    }
    State& s = TheState();
    if (s.reportedNames.find(name) == s.reportedNames.end()) {
        s.reportedNames.emplace(name);
        Debug::LogError("Input: there is no axis or button named \"" + std::string(name) + "\"");
    }
    return nullptr;
}

// True when any key of the axis has the property.
template <class Test>
bool AnyKey(const AxisKeys& axis, Test test) {
    State& s = TheState();
    // Both directions count, so "Horizontal" read as a button is held with either the left or the
    // right arrow.
    for (KeyCode k : axis.negative) {
        if (ButtonState* b = Key(s, k); b && test(*b)) return true;
    }
    for (KeyCode k : axis.positive) {
        if (ButtonState* b = Key(s, k); b && test(*b)) return true;
    }
    return false;
}

}  // namespace

Vector3 Input::mousePosition() { return Vector3(TheState().mousePosition); }

bool Input::GetMouseButton(int button) {
    ButtonState* b = Mouse(TheState(), button);
    return b && b->held;
}

bool Input::GetMouseButtonDown(int button) {
    ButtonState* b = Mouse(TheState(), button);
    return b && b->down;
}

bool Input::GetMouseButtonUp(int button) {
    ButtonState* b = Mouse(TheState(), button);
    return b && b->up;
}

Vector2 Input::mouseScrollDelta() { return TheState().scroll; }

bool Input::GetKey(KeyCode key) {
    ButtonState* b = Key(TheState(), key);
    return b && b->held;
}

bool Input::GetKeyDown(KeyCode key) {
    ButtonState* b = Key(TheState(), key);
    return b && b->down;
}

bool Input::GetKeyUp(KeyCode key) {
    ButtonState* b = Key(TheState(), key);
    return b && b->up;
}

bool Input::anyKey() {
    State& s = TheState();
    return std::any_of(std::begin(s.keys), std::end(s.keys), [](const ButtonState& b) { return b.held; }) ||
           std::any_of(std::begin(s.mouse), std::end(s.mouse), [](const ButtonState& b) { return b.held; });
}

bool Input::anyKeyDown() {
    State& s = TheState();
    return std::any_of(std::begin(s.keys), std::end(s.keys), [](const ButtonState& b) { return b.down; }) ||
           std::any_of(std::begin(s.mouse), std::end(s.mouse), [](const ButtonState& b) { return b.down; });
}

int Input::touchCount() { return static_cast<int>(TheState().touches.size()); }

Touch Input::GetTouch(int index) {
    State& s = TheState();
    // Callers may loop with a stale count: a bad index yields a default touch instead of reading
    // past the list.
    if (index < 0 || index >= static_cast<int>(s.touches.size())) return Touch{};
    return s.touches[static_cast<std::size_t>(index)];
}

// Each side counts once however many of its keys are held: left arrow and A together give -1, and
// adding D gives 0. "Submit" and "Cancel" have no negative keys, so they read 0 or 1.
float Input::GetAxisRaw(std::string_view name) {
    const AxisKeys* axis = FindAxis(name);
    if (axis == nullptr) return 0.0f;
    State& s = TheState();
    float value = 0.0f;
    for (KeyCode k : axis->negative) {
        if (ButtonState* b = Key(s, k); b && b->held) {
            value -= 1.0f;
            break;
        }
    }
    for (KeyCode k : axis->positive) {
        if (ButtonState* b = Key(s, k); b && b->held) {
            value += 1.0f;
            break;
        }
    }
    return value;
}

float Input::GetAxis(std::string_view name) { return GetAxisRaw(name); }

bool Input::GetButton(std::string_view name) {
    const AxisKeys* axis = FindAxis(name);
    return axis && AnyKey(*axis, [](const ButtonState& b) { return b.held; });
}

bool Input::GetButtonDown(std::string_view name) {
    const AxisKeys* axis = FindAxis(name);
    return axis && AnyKey(*axis, [](const ButtonState& b) { return b.down; });
}

bool Input::GetButtonUp(std::string_view name) {
    const AxisKeys* axis = FindAxis(name);
    return axis && AnyKey(*axis, [](const ButtonState& b) { return b.up; });
}

bool Input::mousePresent() { return TheState().mousePresent; }
void Input::set_mousePresent(bool present) { TheState().mousePresent = present; }
bool Input::simulateMouseWithTouches() { return TheState().simulateMouse; }
void Input::set_simulateMouseWithTouches(bool simulate) { TheState().simulateMouse = simulate; }

void Input::SetMousePosition(Vector2 position) {
    Event e(Event::MousePosition);
    e.position = position;
    Queue(e);
}

// The button number is not checked here; BeginFrame ignores one that is out of range.
void Input::SetMouseButton(int button, bool pressed) {
    Event e(Event::MouseButton);
    e.code = button;
    e.pressed = pressed;
    Queue(e);
}

void Input::SetKey(KeyCode key, bool pressed) {
    Event e(Event::Key);
    e.code = static_cast<int>(key);
    e.pressed = pressed;
    Queue(e);
}

void Input::AddScroll(Vector2 delta) {
    Event e(Event::Scroll);
    // The scroll amount travels in the event's position field.
    e.position = delta;
    Queue(e);
}

void Input::AddText(std::string_view utf8) {
    State& s = TheState();
    std::lock_guard<std::mutex> lock(s.queueMutex);
    s.queuedText.append(utf8);
}

const std::string& Input::inputString() { return TheState().inputString; }

void Input::SetTouch(int fingerId, TouchPhase phase, Vector2 position) {
    Event e(Event::TouchChange);
    e.code = fingerId;
    e.phase = phase;
    e.position = position;
    Queue(e);
}

// The order matters: the old edges, scroll and ended touches must go before the new events are
// applied, or this frame's changes would be wiped with them.
void Input::BeginFrame() {
    State& s = TheState();
    {
        std::lock_guard<std::mutex> lock(s.queueMutex);
        // The swap keeps the lock short. Anything reported while the events are being applied
        // lands in the other vector and waits for the next frame.
        s.applying.swap(s.queue);
        // Assigned, then emptied: both keep their capacity.
        s.inputString = s.queuedText;
        s.queuedText.clear();
    }
    for (ButtonState& b : s.mouse) b.BeginFrame();
    for (ButtonState& b : s.keys) b.BeginFrame();
    s.scroll = Vector2();
    // Touches that ended last frame are gone; the rest stand still until told otherwise.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // This runs before the events, so a finger with no news this frame reads Stationary with no
    // movement.
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2();
    }

    for (const Event& e : s.applying) {
        switch (e.kind) {
            case Event::MousePosition:
                s.mousePosition = e.position;
                break;
            case Event::MouseButton:
                if (ButtonState* b = Mouse(s, e.code)) b->Apply(e.pressed);
                break;
            case Event::Key:
                if (ButtonState* b = Key(s, static_cast<KeyCode>(e.code))) b->Apply(e.pressed);
                break;
            case Event::Scroll:
                // Scroll events add up within a frame, two of (0,1) giving (0,2), whereas for the
                // mouse position the last one wins.
                s.scroll = s.scroll + e.position;
                break;
            case Event::TouchChange:
                ApplyTouch(s, e);
                break;
        }
    }
    // Without this, the next swap would put these events back into the queue and they would be
    // applied again.
    s.applying.clear();
}

// Buttons go straight to their default state, so a held key is forgotten without an up edge. Both
// mouse flags return to true, and unknown names can be logged again.
void Input::Reset() {
    State& s = TheState();
    {
        std::lock_guard<std::mutex> lock(s.queueMutex);
        s.queue.clear();
        s.queuedText.clear();
    }
    s.applying.clear();
    s.inputString.clear();
    s.mousePosition = Vector2();
    for (ButtonState& b : s.mouse) b = ButtonState{};
    for (ButtonState& b : s.keys) b = ButtonState{};
    s.scroll = Vector2();
    s.touches.clear();
    s.primaryFinger = -1;
    s.mousePresent = true;
    s.simulateMouse = true;
    s.reportedNames.clear();
}

}  // namespace engine
