// The pointer gesture source the game puts on its play area. As the scene
// controller's hint host it supplies no tutorial hints.
#pragma once

#include <string_view>

#include "scene/IHintHost.h"
#include "scene/PointerGestureSource.h"

namespace game {

class BoardGestureSource : public PointerGestureSource, public IHintHost {
public:
    bool HintsEnabled() override { return false; }
    TutorialHints* GetHints() override { return nullptr; }
    std::string_view GetName() const override { return "BoardGestureSource"; }
};

}  // namespace game
