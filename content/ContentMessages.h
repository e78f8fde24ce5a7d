// Message pieces the element kinds of the rules content share, so that their
// log lines read alike.
#pragma once

#include <string>
#include <string_view>

#include "content/ContentElement.h"
#include "engine/XmlReader.h"

namespace game {

// "<document>, line N: " (without the document when it has no name).
std::string ContentPlace(std::string_view sourceName, int line);
// " (line N)", as the reader ends its lines.
std::string ContentLineSuffix(int line);
// Logs a child node that is neither an element nor a comment, which the
// element refuses: its kind and name, the element's name and the line.
void LogUnexpectedNode(const ContentElement& element, const engine::XmlReader& reader);

}  // namespace game
