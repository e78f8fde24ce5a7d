// The board both scene benchmarks measure: a level of four panels a, b, c
// and d, loaded on a controller with a in cell (0, 0) and the other three
// placed in the remaining cells, row by row.
#pragma once

#include <memory>
#include <string>

#include "content/ContentElement.h"
#include "content/DocumentElement.h"
#include "content/NodeDefinition.h"
#include "engine/XmlReader.h"
#include "foundation/CellCoord.h"
#include "scene/SceneController.h"

// panels: the four panel elements' text, in the order a, b, c, d.
inline std::shared_ptr<game::DocumentElement> LoadFourPanelBoard(game::SceneController& controller,
                                                                 const std::string& panels,
                                                                 const std::string& sourceName) {
    const std::string text =
        "<level id=\"level\" format=\"1\" name=\"level\" text-a=\"Bench\" text-b=\"Four panels\" start=\"a\" "
        "prologue-goal=\"\" board-goal=\"\"><panels>" +
        panels + "</panels></level>";
    engine::XmlReader reader = engine::XmlReader::FromString(text, sourceName);
    reader.MoveToContent();
    std::shared_ptr<game::DocumentElement> level = game::DocumentElement::ReadRoot(reader);
    controller.LoadLevel(level.get());
    controller.StartPlay(false);
    const char* others[] = {"b", "c", "d"};
    const game::CellCoord cells[] = {{0, 1}, {1, 0}, {1, 1}};
    for (int i = 0; i < 3; ++i) {
        auto* definition = dynamic_cast<game::NodeDefinition*>(game::ContentElement::FindById(others[i]));
        controller.PlaceNode(controller.GetNode(definition), cells[i]);
    }
    return level;
}
