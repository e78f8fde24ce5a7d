// A button that code can press: Press raises its click event (every
// listener, in order) whatever its interactable state.
#pragma once

#include "engine/Button.h"

namespace game {

class ButtonTrigger : public engine::Button {
public:
    void Press() { onClick().Invoke(); }
};

}  // namespace game
