/*
 * Turns manifest text into a list of names in one forward pass: the root element is checked first,
 * then each Name element gives its text and other nodes are stepped over one at a time. Other
 * elements are entered rather than skipped, so a Name nested inside one is collected too.
 */
#include "app/AssetManifest.h"

#include <utility>

#include "engine/XmlReader.h"

namespace game {

AssetManifest AssetManifest::Read(std::string_view text, const std::string& sourceName) {
    AssetManifest manifest;
    engine::XmlReader reader = engine::XmlReader::FromString(std::string(text), sourceName);
    reader.MoveToContent();
    if (reader.NodeType() != engine::XmlNodeType::Element || reader.LocalName() != RootElement) {
        throw engine::XmlException("a manifest's root element must be <" + std::string(RootElement) + ">",
                                   sourceName, reader.LineNumber());
    }
    bool more = reader.Read();
    while (more) {
        if (reader.NodeType() == engine::XmlNodeType::Element && reader.LocalName() == NameElement) {
            // Reading the content moves the reader past the element, so the line is kept first for
            // the error.
            const int line = reader.LineNumber();
            std::string name = reader.ReadElementContentAsString();
            if (name.empty()) throw engine::XmlException("an empty resource name", sourceName, line);
            manifest.names.push_back(std::move(name));
            // The read stands on the node after the name already: the next
            // name when nothing lies between them.
            more = !reader.Eof();
        } else {
            more = reader.Read();
        }
    }
    return manifest;
}

}  // namespace game
