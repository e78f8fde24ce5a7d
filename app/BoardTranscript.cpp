#include "app/BoardTranscript.h"

#include <cmath>

#include "content/ContentElement.h"
#include "content/ContentUtil.h"
#include "content/HotspotElement.h"
#include "content/SceneContentElement.h"
#include "content/NodeDefinition.h"
#include "content/RuleElement.h"
#include "content/StyleElement.h"
#include "content/VariantElements.h"
#include "content/VariantSelector.h"
#include "presentation/DragTracker.h"
#include "presentation/ViewTransition.h"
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

// "r,c" of a cell given as a vector; "-" when unset.
std::string CellText(float row, float col) {
    if (!std::isfinite(row) || !std::isfinite(col)) return "-";
    return std::to_string(static_cast<int>(std::floor(row))) + "," + std::to_string(static_cast<int>(std::floor(col)));
}

void AppendNode(std::string& out, const SceneNode& node, int depth);

void AppendHeld(std::string& out, const char* label, const SceneNode::NodeList& held, int depth) {
    if (held.empty()) return;
    out += " (";
    out += label;
    out += ": ";
    bool first = true;
    for (const SceneNode* node : held) {
        if (node == nullptr) continue;
        if (!first) out += ", ";
        first = false;
        AppendNode(out, *node, depth + 1);
    }
    out += ")";
}

void AppendNode(std::string& out, const SceneNode& node, int depth) {
    out += NameOf(node.GetDefinition());
    // While a hotspot plays, the panel's content is the hotspot; the
    // picture it plays on is the content that holds it.
    const ContentElement* content = node.GetContent();
    out += " [content ";
    if (const auto* hotspot = dynamic_cast<const HotspotElement*>(content)) {
        out += NameOf(ContentUtil::FindAncestor<SceneContentElement>(const_cast<HotspotElement*>(hotspot)));
        out += ", playing ";
    }
    out += NameOf(content);
    out += "]";
    const SceneNode::StateTable& states = node.GetStates();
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
    // Nesting cannot loop (a snapshot that would is refused), but a bound
    // keeps a broken board printable.
    if (depth > 8) return;
    AppendHeld(out, "inside", node.GetContained(), depth);
    AppendHeld(out, "attached", node.GetAttached(), depth);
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
    // The controller's accessors for the cells and the variants are not
    // const; they are only read here.
    auto& scene = const_cast<SceneController&>(controller);
    std::string out = "mode ";
    out += SceneModeName(controller.GetMode());
    out += "\n";
    // The board image shown round the board, from the moment it is chosen
    // (while it still fades in) until another replaces it or it goes.
    if (const ContentElement* decor = controller.GetDecor()) out += "decor " + NameOf(decor) + "\n";
    BoardCells& cells = scene.GetBoardCells();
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
                if (const SceneNode* node = controller.FindNode(definition)) {
                    AppendNode(out, *node, 0);
                } else {
                    out += NameOf(definition) + " [no panel]";
                }
            }
            out += "\n";
        }
    }

    if (const SceneNode* picked = controller.GetPickedNode(); picked != nullptr && scene.GetDragTracker().IsDragging()) {
        out += "under way: " + NameOf(picked->GetDefinition()) + " dragged\n";
    }
    for (const auto& transition : controller.GetPendingTransitions()) {
        if (transition == nullptr || transition->GetNode() == nullptr) continue;
        // The start vector is the cell the transition lands in.
        const engine::Vector2 to = transition->GetStartVector();
        out += "under way: " + NameOf(transition->GetNode()->GetDefinition()) + " to " + CellText(to.x, to.y) + "\n";
    }

    for (const auto& [variant, alternative] : scene.GetVariantSelector().GetChoices()) {
        out += "variant " + NameOf(variant) + ": " + NameOf(alternative) + "\n";
    }
    return out;
}

}  // namespace game
