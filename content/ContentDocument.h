// Reads one content document held in memory into the reader of its root
// element: the way every content loader opens a document.
#pragma once

#include <string>

#include "content/XmlContentReader.h"

namespace game {

// Sets the fixed reading culture on this thread, opens an XML reader on the
// text, moves to the root element and reads it with the root's ReadElement.
// The thread's culture is restored afterwards, also when a content error or
// an XML error ends the read (both reach the caller, naming sourceName and
// the line). False when the document has no root element or the read fails.
bool ReadContentDocument(std::string text, std::string sourceName, XmlContentReader& root);

}  // namespace game
