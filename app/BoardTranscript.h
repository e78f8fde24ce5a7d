// What a player would see on the board, as stable text: the scene mode,
// the board image shown round it (when there is one), then per cell (row-major) its stack of panels from the top down, each
// with its content, its state variables with their values and the panels it
// holds; then the panels under way (dragged, or flying to a cell) and the
// alternative each variant has chosen.
//
//   mode board
//   decor garden-gate
//   cell 0,0: garden [content day] {gate=open}
//   cell 0,1: hall [content lit] {lamp=on, door=shut}
//   cell 1,0: -
//   cell 1,1: box [content open] {lid=full} (inside: key [content plain])
//   under way: key to 1,1
//   variant ending: light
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
