/*
 * Builds events stamped with the game time and hands them to the registered listeners; the raising
 * functions all end in Dispatch. Parameters are kept apart from this, checked against one set of
 * definitions shared by all sources.
 */
#include "scene/InputEventSource.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/FloatConvert.h"
#include "foundation/GameClock.h"

namespace game {

InputEventSource::ParameterSet& InputEventSource::ValidParameters() {
    static ParameterSet set;
    return set;
}

void InputEventSource::AddListener(IInputListener* listener) {
    m_listeners.Add(listener);
}

void InputEventSource::RemoveListener(IInputListener* listener) {
    m_listeners.Remove(listener);
}

// Definitions are looked up by equality, not by address, so a second definition with an equal key
// updates the same entry. The map keeps the pointer it was first given, so that definition must
// outlive the entry.
void InputEventSource::SetParameter(const InputParameterDef& def, double value) {
    if (ValidParameters().count(&def) == 0) {
        throw std::invalid_argument("not a parameter of this input source: " + def.ToString());
    }
    m_parameters[&def] = value;
}

double InputEventSource::GetParameter(const InputParameterDef& def) const {
    auto it = m_parameters.find(&def);
    return it != m_parameters.end() ? it->second : def.GetDefaultValue();
}

// A game time of 1.2345 seconds gives 1234.
std::int64_t InputEventSource::NowMs() {
    const float ms = GameClock::GameTime() * 1000.0f;
    return engine::TruncToInt64(ms);
}

// The event lives on this call's stack, so a listener must not keep a reference to it after
// OnInput returns.
void InputEventSource::Raise(InputEventKind kind, float x, float y, float dx, float dy) {
    const InputEvent event(kind, NowMs(), x, y, dx, dy);
    Dispatch(event);
}

void InputEventSource::Raise(InputEventKind kind, InputEvent::TargetList hitTargets, float x,
                             float y, float dx, float dy) {
    const InputEvent event(kind, NowMs(), x, y, dx, dy, std::move(hitTargets));
    Dispatch(event);
}

void InputEventSource::RaiseAnalog(InputEventKind kind, float x, float y, float secondX,
                                   float secondY, float value) {
    const AnalogInputEvent event(kind, NowMs(), x, y, {secondX, secondY}, value);
    Dispatch(event);
}

void InputEventSource::Dispatch(const InputEvent& event) {
    m_listeners.ForEachAsBegun([&](IInputListener* listener) { listener->OnInput(*this, event); });
}

}  // namespace game
