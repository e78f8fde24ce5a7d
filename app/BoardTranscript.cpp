#include "app/BoardTranscript.h"

#include "content/ContentElement.h"
#include "content/NodeDefinition.h"
#include "content/RuleElement.h"
#include "content/StyleElement.h"
#include "scene/BoardCells.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"

namespace game {

namespace {

std::string NameOf(const ContentElement* element) {
    if (element == nullptr) return "-";
    if (!element->GetName().empty()) return element->GetName();
    return std::string(element->GetId());
}

void AppendPanel(std::string& out, const SceneController& controller, const NodeDefinition* definition) {
    out += NameOf(definition);
    const SceneNode* node = controller.FindNode(definition);
    if (node == nullptr) {
        out += " [no panel]";
        return;
    }
    out += " [content ";
    out += NameOf(node->GetContent());
    out += "]";
    const SceneNode::StateTable& states = node->GetStates();
    if (!states.Empty()) {
        out += " {";
        bool first = true;
        for (const auto& [variable, value] : states) {
            if (!first) out += ", ";
            first = false;
            out += NameOf(variable);
            out += "=";
            out += NameOf(value);
        }
        out += "}";
    }
}

}  // namespace

std::string_view SceneModeName(SceneMode mode) {
    switch (mode) {
        case SceneMode::Prologue: return "prologue";
        case SceneMode::Board: return "board";
        case SceneMode::Closeup: return "closeup";
        case SceneMode::Ending: return "ending";
    }
    return "unknown";
}

std::string FormatBoard(const SceneController& controller) {
    std::string out = "mode ";
    out += SceneModeName(controller.GetMode());
    out += "\n";
    // The controller's accessor is not const; the cells are only read here.
    BoardCells& cells = const_cast<SceneController&>(controller).GetBoardCells();
    for (std::int32_t row = 0; row < cells.GetRows(); ++row) {
        for (std::int32_t col = 0; col < cells.GetCols(); ++col) {
            out += "cell " + std::to_string(row) + "," + std::to_string(col) + ":";
            const BoardCell& cell = cells.CellAt(CellCoord(row, col));
            if (cell.IsEmpty()) {
                out += " -\n";
                continue;
            }
            bool first = true;
            for (const NodeDefinition* definition : cell.GetOccupants()) {
                out += first ? " " : " | ";
                first = false;
                AppendPanel(out, controller, definition);
            }
            out += "\n";
        }
    }
    return out;
}

}  // namespace game
