// Pointer input as the scene logic receives it: one record per recognised
// gesture step (move, enter, exit, tap, double tap, drag start, move and
// end), stamped with game time, and its analogue form, which carries a second
// point and a strength. Positions are in the raising source's coordinates.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Vector2.h"

namespace game {

// The values between carry no kind.
enum class InputEventKind : std::int32_t {
    Move = 0,
    Enter = 1,
    Exit = 2,
    Tap = 3,
    DoubleTap = 4,
    DragStart = 8,
    DragMove = 9,
    DragEnd = 10,
    AnalogPoint = 12,
    AnalogClear = 13,
};

// The member name ("DragMove"); the number for a value that names no kind.
std::string InputEventKindName(InputEventKind kind);

class InputEvent {
public:
    using TargetList = std::vector<engine::Ref<engine::Object>>;

    InputEvent(InputEventKind kind, std::int64_t timeMs, float x, float y, float dx, float dy,
               TargetList hitTargets = {});
    virtual ~InputEvent() = default;

    InputEventKind GetKind() const { return m_kind; }
    engine::Vector2 GetPosition() const { return {m_x, m_y}; }
    // (0, 0) for every kind but DragMove, whose delta is the offset from the
    // press point.
    engine::Vector2 GetDelta() const { return {m_deltaX, m_deltaY}; }
    const TargetList& GetHitTargets() const { return m_hitTargets; }
    std::int64_t GetTimeMs() const { return m_timeMs; }

    // "<class>(<kind>, <x>, <y>)".
    std::string ToString() const;

protected:
    virtual std::string_view ClassName() const { return "InputEvent"; }

private:
    InputEventKind m_kind;
    float m_x;
    float m_y;
    float m_deltaX;
    float m_deltaY;
    TargetList m_hitTargets;
    std::int64_t m_timeMs;
};

// An analogue pointer's report. No source of the game raises one; the scene
// controller still reads it.
class AnalogInputEvent : public InputEvent {
public:
    // The kinds an analogue event may carry.
    static const std::set<InputEventKind>& AllowedKinds();

    // Raises std::out_of_range naming the kind when it is not allowed.
    AnalogInputEvent(InputEventKind kind, std::int64_t timeMs, float x, float y,
                     engine::Vector2 secondPosition, float value);

    engine::Vector2 GetSecondPosition() const { return m_secondPosition; }
    float GetValue() const { return m_value; }
    // Distance from the position to the second position.
    float GetSpan() const;

protected:
    std::string_view ClassName() const override { return "AnalogInputEvent"; }

private:
    engine::Vector2 m_secondPosition;
    float m_value;
};

}  // namespace game
