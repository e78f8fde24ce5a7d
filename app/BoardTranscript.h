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

#include "drawing/DrawRecord.h"
#include "scene/SceneMode.h"

namespace game {

class NodeDefinition;
class SceneController;
class SceneNode;

std::string_view SceneModeName(SceneMode mode);

// The board of the controller in the form above, ending with a newline.
std::string FormatBoard(const SceneController& controller);

// A panel's name as the board above prints it: its name, else its id.
std::string PanelName(const NodeDefinition& definition);

// The panel's draw list, as SceneNode::BuildDrawList gives it now for the
// panel's own placement (the identity transform), under a heading naming the
// panel; one line a record in order, the records a record holds indented
// below it under the list they belong to:
//
//   draw box: 2 records
//     demo-level/box: nested view blur 2 at 4,4 scale 1,1 alpha 0.933 tint 0,0,0,1
//       nested:
//         needle: sprite texture 1 at 422.467,178.142 scale 1,1 turn 135.7 alpha 1
//     needle: sprite texture 1 at 422.467,178.142 scale 1,1 turn 135.7 alpha 1
//
// Numbers are rounded to thousandths (turns to tenths of a degree) and
// written in their shortest form, so that the text does not depend on how
// the compiler ordered the arithmetic. A panel that is not on the board
// draws nothing, and says so. The records are those of the pool's current
// frame: call this before the next scene tick rewinds it.
std::string FormatDrawList(SceneNode& node);
// The records of one list, each line indented by depth steps of two blanks.
std::string FormatDrawRecords(const DrawRecordList& records, int depth);

}  // namespace game
