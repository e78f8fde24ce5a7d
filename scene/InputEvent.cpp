/*
 * Gives input events their text form and guards which kinds the analogue form may carry. Events
 * get their values at construction and offer no setters, so the kind check in the analogue
 * constructor is enough to keep the rule for the event's whole life.
 */
#include "scene/InputEvent.h"

#include <stdexcept>
#include <utility>

#include "engine/NumberText.h"

namespace game {

// The switch has no default, so a value outside the enumerators, such as 5, falls through to the
// end and comes back as the text "5".
std::string InputEventKindName(InputEventKind kind) {
    switch (kind) {
        case InputEventKind::Move:
            return "Move";
        case InputEventKind::Enter:
            return "Enter";
        case InputEventKind::Exit:
            return "Exit";
        case InputEventKind::Tap:
            return "Tap";
        case InputEventKind::DoubleTap:
            return "DoubleTap";
        case InputEventKind::DragStart:
            return "DragStart";
        case InputEventKind::DragMove:
            return "DragMove";
        case InputEventKind::DragEnd:
            return "DragEnd";
        case InputEventKind::AnalogPoint:
            return "AnalogPoint";
        case InputEventKind::AnalogClear:
            return "AnalogClear";
    }
    return engine::FormatInt(static_cast<std::int32_t>(kind));
}

InputEvent::InputEvent(InputEventKind kind, std::int64_t timeMs, float x, float y, float dx,
                       float dy, TargetList hitTargets)
    : m_kind(kind),
      m_x(x),
      m_y(y),
      m_deltaX(dx),
      m_deltaY(dy),
      m_hitTargets(std::move(hitTargets)),
      m_timeMs(timeMs) {}

// ClassName is virtual, so an analogue event prints its own class name through this same function.
std::string InputEvent::ToString() const {
    std::string text(ClassName());
    text += '(';
    text += InputEventKindName(m_kind);
    text += ", ";
    text += engine::FormatFloat(m_x);
    text += ", ";
    text += engine::FormatFloat(m_y);
    text += ')';
    return text;
}

// The set is built on the first call and then shared, so callers get a reference that stays valid.
const std::set<InputEventKind>& AnalogInputEvent::AllowedKinds() {
    // An analogue pointer reports a point, goes away, or moves without
    // pressing.
    static const std::set<InputEventKind> kinds{InputEventKind::Move, InputEventKind::AnalogPoint,
                                                InputEventKind::AnalogClear};
    return kinds;
}

namespace {

// Returns the kind so that the check can sit in the constructor's initialiser list. A Tap, for
// example, throws before the base event is built, so no analogue event with a forbidden kind ever
// exists.
InputEventKind CheckedAnalogKind(InputEventKind kind) {
    if (AnalogInputEvent::AllowedKinds().count(kind) == 0) {
        throw std::out_of_range("kind: " + InputEventKindName(kind) +
                                " is not a kind an analogue event may carry");
    }
    return kind;
}

}  // namespace

AnalogInputEvent::AnalogInputEvent(InputEventKind kind, std::int64_t timeMs, float x, float y,
                                   engine::Vector2 secondPosition, float value)
    : InputEvent(CheckedAnalogKind(kind), timeMs, x, y, 0.0f, 0.0f),
      m_secondPosition(secondPosition),
      m_value(value) {}

// Positions (0, 0) and (3, 4) give a span of 5.
float AnalogInputEvent::GetSpan() const {
    return (m_secondPosition - GetPosition()).magnitude();
}

}  // namespace game
