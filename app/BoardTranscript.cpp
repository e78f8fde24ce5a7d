#include "app/BoardTranscript.h"

#include <cmath>

#include "engine/Matrix4x4.h"
#include "engine/NumberText.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

#include "content/ContentElement.h"
#include "content/ContentUtil.h"
#include "content/HotspotElement.h"
#include "content/NodeDefinition.h"
#include "content/RuleElement.h"
#include "content/SceneContentElement.h"
#include "content/StyleElement.h"
#include "content/VariantElements.h"
#include "content/VariantSelector.h"
#include "scene/BoardCells.h"
#include "scene/DragTracker.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"
#include "scene/ViewTransition.h"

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

// A number of a record rounded to a step (thousandths, tenths), in its
// shortest text. Rounding keeps the last bits of a product, which differ
// between compilers that fuse multiplications and those that do not, out of
// the transcript; adding 0 turns a negative zero into zero.
std::string Number(float value, double step = 1000.0) {
    if (!std::isfinite(value)) return engine::FormatFloat(value);
    const double rounded = std::round(static_cast<double>(value) * step) / step;
    return engine::FormatFloat(static_cast<float>(rounded) + 0.0f);
}

std::string Pair(float a, float b) { return Number(a) + "," + Number(b); }

// What the record draws, in the order the views decide it.
std::string WhatItDraws(const DrawRecord& record) {
    if (DrawRecord::IsEmpty(&record)) return "nothing";
    if (record.m_isMarker) return "marker";
    if (record.m_shape != nullptr) return "shape";
    if (record.m_nestedBlur > 0.0f) return "nested view blur " + Number(record.m_nestedBlur);
    if (record.m_mesh.Get() != nullptr) return "mesh";
    const engine::Sprite* sprite = record.m_sprite.Get();
    if (sprite == nullptr) return "sprite none";
    const engine::Texture2D* texture = sprite->texture();
    if (texture == nullptr || texture->name().empty()) return "sprite (unnamed)";
    return "sprite texture " + texture->name();
}

void AppendRecords(std::string& out, const DrawRecordList& records, int depth);

void AppendHeldList(std::string& out, const char* label, const DrawRecordList* list, int depth) {
    if (list == nullptr || list->empty()) return;
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += label;
    out += ":\n";
    AppendRecords(out, *list, depth + 1);
}

void AppendRecord(std::string& out, const DrawRecord& record, int depth) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += record.m_label.empty() ? (record.m_name.empty() ? "-" : record.m_name) : record.m_label;
    out += ": ";
    out += WhatItDraws(record);
    // The matrix's translation, the lengths of its x and y axes, and the
    // turn of its x axis when there is one.
    const engine::Matrix4x4& m = record.m_transform;
    out += " at " + Pair(m(0, 3), m(1, 3));
    out += " scale " + Pair(std::hypot(m(0, 0), m(1, 0)), std::hypot(m(0, 1), m(1, 1)));
    const float degrees = static_cast<float>(std::atan2(m(1, 0), m(0, 0)) * 180.0 / 3.14159265358979323846);
    if (const std::string turn = Number(degrees, 10.0); turn != "0") out += " turn " + turn;
    out += " alpha " + Number(record.m_alpha);
    if (record.m_isMask) out += " mask";
    if (record.m_tint.a > 0.0f) {
        out += " tint " + Pair(record.m_tint.r, record.m_tint.g) + "," + Pair(record.m_tint.b, record.m_tint.a);
    }
    out += "\n";
    // A broken chain of lists must not print forever; the composer nests a
    // few levels deep at most.
    if (depth > 16) return;
    AppendHeldList(out, "masked", record.m_masked, depth + 1);
    AppendHeldList(out, "nested", record.m_nested, depth + 1);
    AppendHeldList(out, "mask texture", record.m_maskTexture, depth + 1);
}

void AppendRecords(std::string& out, const DrawRecordList& records, int depth) {
    for (const DrawRecord* record : records) {
        if (record == nullptr) continue;
        AppendRecord(out, *record, depth);
    }
}

}  // namespace

std::string PanelName(const NodeDefinition& definition) { return NameOf(&definition); }

std::string FormatDrawRecords(const DrawRecordList& records, int depth) {
    std::string out;
    AppendRecords(out, records, depth);
    return out;
}

std::string FormatDrawList(SceneNode& node) {
    const std::string name = NameOf(node.GetDefinition());
    if (!node.IsOnBoard()) return "draw " + name + ": not on the board, draws nothing\n";
    const DrawRecordList* records = node.BuildDrawList(engine::Matrix4x4::identity());
    const std::size_t count = records != nullptr ? records->size() : 0;
    std::string out = "draw " + name + ": " + std::to_string(count) + (count == 1 ? " record\n" : " records\n");
    if (records != nullptr) AppendRecords(out, *records, 1);
    return out;
}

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
