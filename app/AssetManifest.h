// A start-up manifest: the names of the resources to load, in file order,
// read from <Directory><Name>...</Name>...</Directory>.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct AssetManifest {
    static constexpr std::string_view RootElement = "Directory";
    static constexpr std::string_view NameElement = "Name";

    std::vector<std::string> names;

    // Raises engine::XmlException (naming the source and line) for another
    // root element or an empty name.
    static AssetManifest Read(std::string_view text, const std::string& sourceName);
};

}  // namespace game
