// What a player would see on the board, as stable text: the scene mode,
// then per cell (row-major) its stack of panels from the bottom up, each
// with its content and its state variables with their values.
//
//   mode board
//   cell 0,0: hall [content hall-dark] {lamp=off}
//   cell 0,1: -
#pragma once

#include <string>
#include <string_view>

#include "scene/SceneMode.h"

namespace game {

class SceneController;

std::string_view SceneModeName(SceneMode mode);

// The board of the controller in the form above, ending with a newline.
std::string FormatBoard(const SceneController& controller);

}  // namespace game
