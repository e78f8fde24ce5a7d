// An engine component that raises input events: it stamps each with the game
// time in milliseconds and hands it to every registered listener, in
// registration order. Also holds the two switches a pointer source obeys
// (taps, drags) and named numeric parameters.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "engine/MonoBehaviour.h"
#include "foundation/RegistrationList.h"
#include "scene/IInputListener.h"
#include "scene/InputEvent.h"
#include "scene/InputParameterDef.h"

namespace game {

class InputEventSource : public engine::MonoBehaviour {
public:
    using ParameterSet =
        std::unordered_set<const InputParameterDef*, InputParameterDefHash, InputParameterDefEqual>;

    // The definitions a source accepts; empty unless the game adds some.
    static ParameterSet& ValidParameters();

    // Appends; a listener added twice hears every event twice. Listeners are
    // not owned. Adding or removing listeners while an event is being
    // handed out is safe: the event goes to the listeners registered when
    // its dispatch began, minus those removed since.
    void AddListener(IInputListener* listener);
    // Removes the first registration; nothing when absent.
    void RemoveListener(IInputListener* listener);
    std::size_t ListenerCount() const { return m_listeners.size(); }

    // Raises std::invalid_argument naming the definition when it is not one
    // of ValidParameters; the stored values stay as they were.
    void SetParameter(const InputParameterDef& def, double value);
    // The stored value, else the definition's default.
    double GetParameter(const InputParameterDef& def) const;

    bool TapsEnabled() const { return m_tapsEnabled; }
    void SetTapsEnabled(bool enabled) { m_tapsEnabled = enabled; }
    bool DragsEnabled() const { return m_dragsEnabled; }
    void SetDragsEnabled(bool enabled) { m_dragsEnabled = enabled; }
    std::int32_t GetTag() const { return m_tag; }

    // Called once by the start-up sequence before the source is handed to
    // the scene controller; nothing to prepare.
    void Prepare() {}

    // Stamps and dispatches an event without hit targets, or with them.
    void Raise(InputEventKind kind, float x, float y, float dx, float dy);
    void Raise(InputEventKind kind, InputEvent::TargetList hitTargets, float x, float y, float dx,
               float dy);
    // Raises std::out_of_range (and dispatches nothing) for a kind an
    // analogue event may not carry.
    void RaiseAnalog(InputEventKind kind, float x, float y, float secondX, float secondY,
                     float value);
    // Hands the event to every listener. An error thrown by a listener ends
    // the dispatch.
    void Dispatch(const InputEvent& event);

    // Game time in milliseconds: the float product seconds × 1000 cut toward
    // zero.
    static std::int64_t NowMs();

private:
    std::int32_t m_tag = 0;
    bool m_tapsEnabled = false;
    bool m_dragsEnabled = false;
    RegistrationList<IInputListener> m_listeners;
    std::unordered_map<const InputParameterDef*, double, InputParameterDefHash,
                       InputParameterDefEqual>
        m_parameters;
};

}  // namespace game
