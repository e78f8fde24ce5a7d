// The modes of the play scene, in the order play goes through them.
#pragma once

#include <cstdint>

namespace game {

enum class SceneMode : std::int32_t {
    Prologue = 0,  // one cell
    Board = 1,     // two by two
    Closeup = 2,   // one panel in close-up at the board centre
    Ending = 3,
};

}  // namespace game
