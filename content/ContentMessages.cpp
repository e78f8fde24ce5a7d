#include "content/ContentMessages.h"

#include "engine/Debug.h"
#include "engine/NumberText.h"

namespace game {

namespace {
constexpr std::string_view kUnexpected1 = "Unexpected node in ";
constexpr std::string_view kUnexpected2 = ": ";
}  // namespace

std::string ContentPlace(std::string_view sourceName, int line) {
    std::string place = sourceName.empty() ? std::string() : std::string(sourceName) + ", ";
    return place + "line " + engine::FormatInt(line) + ": ";
}

std::string ContentLineSuffix(int line) { return " (line " + engine::FormatInt(line) + ")"; }

void LogUnexpectedNode(const ContentElement& element, const engine::XmlReader& reader) {
    engine::Debug::Log(std::string(kUnexpected1) + std::string(element.GetElementName()) + std::string(kUnexpected2) +
                       engine::XmlNodeTypeName(reader.NodeType()) + " \"" + reader.Name() + "\"" +
                       ContentLineSuffix(reader.LineNumber()));
}

}  // namespace game
