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
// A problem a content author must fix, logged as "<document>, line N:
// message": an error when content is lost (an element left out, a value
// refused, a file missing), a warning when the content reads on in a
// documented way (an attribute ignored, a name of no behaviour).
void LogContentError(std::string_view sourceName, int line, std::string_view message);
void LogContentWarning(std::string_view sourceName, int line, std::string_view message);
// The same at the reader's document and line.
void LogContentError(const engine::XmlReader& reader, std::string_view message);
void LogContentWarning(const engine::XmlReader& reader, std::string_view message);
// The same at the element whose attributes are being read
// (XmlContentReader::CurrentSourceName and CurrentLine), for the messages
// of ParseAttributes.
void LogAttributeError(std::string_view message);
void LogAttributeWarning(std::string_view message);
// Where something was read: the document's name (kept for the process, one
// copy a document) and the line; no document and line 0 for what was made in
// code. References and file names in the content keep one, so that what they
// name can be reported there when it is looked for later.
struct SourcePlace {
    const std::string* sourceName = nullptr;
    int line = 0;

    // The element whose attributes are being read on this thread
    // (XmlContentReader::CurrentLine); none outside a read.
    static SourcePlace Current();
    bool IsKnown() const { return line > 0; }
    // LogContentError at the place; nothing for a place that is not known
    // (what was made in code reports for itself).
    void LogError(std::string_view message) const;
    // One error: the reference's id finds no element, or one of another kind
    // than the reference needs.
    void ReportUnresolved(std::string_view id, bool otherKind) const;
};

// Logs a child node that is neither an element nor a comment, which the
// element refuses: its kind and name, the element's name, the document and
// the line.
void LogUnexpectedNode(const ContentElement& element, const engine::XmlReader& reader);

}  // namespace game
