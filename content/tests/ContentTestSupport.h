// Helpers shared by the content tests: a reader over a literal document.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/XmlReader.h"

namespace game::testing {

constexpr const char* kDocumentName = "test.xml";

// A reader standing on the document's root element.
inline engine::XmlReader ReaderOn(std::string text) {
    engine::XmlReader reader = engine::XmlReader::FromString(std::move(text), kDocumentName);
    reader.MoveToContent();
    return reader;
}

// Moves on to the next start tag of that name.
inline void MoveToElement(engine::XmlReader& reader, const std::string& name) {
    while (reader.Read()) {
        if (reader.NodeType() == engine::XmlNodeType::Element && reader.Name() == name) return;
    }
    ADD_FAILURE() << "no element " << name;
}

}  // namespace game::testing
