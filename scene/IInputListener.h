// Receives every input event of the sources it is registered with.
#pragma once

namespace game {

class InputEvent;
class InputEventSource;

class IInputListener {
public:
    virtual ~IInputListener() = default;
    virtual void OnInput(InputEventSource& source, const InputEvent& event) = 0;
};

}  // namespace game
