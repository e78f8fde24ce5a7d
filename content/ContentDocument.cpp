/*
 * Runs a root element's own read over an XML reader that lives only for this call, so attribute
 * texts borrowed from it end with it.
 */
#include "content/ContentDocument.h"

#include "engine/Debug.h"
#include "engine/NumberText.h"
#include "engine/XmlReader.h"

namespace game {
namespace {

constexpr std::string_view kNoRoot = "The document has no root element: ";

}  // namespace

bool ReadContentDocument(std::string text, std::string sourceName, XmlContentReader& root) {
    const engine::CultureScope culture(engine::kInvariantCulture);
    // Only the text is moved; sourceName must stay intact for the message below.
    engine::XmlReader reader = engine::XmlReader::FromString(std::move(text), sourceName);
    if (reader.MoveToContent() != engine::XmlNodeType::Element) {
        engine::Debug::Log(std::string(kNoRoot) + sourceName);
        return false;
    }
    return root.ReadElement(reader);
}

}  // namespace game
