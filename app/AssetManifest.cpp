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
    while (reader.Read()) {
        if (reader.NodeType() == engine::XmlNodeType::Element && reader.LocalName() == NameElement) {
            const int line = reader.LineNumber();
            std::string name = reader.ReadElementContentAsString();
            if (name.empty()) throw engine::XmlException("an empty resource name", sourceName, line);
            manifest.names.push_back(std::move(name));
        }
    }
    return manifest;
}

}  // namespace game
