// A forward-only XML writer into an in-memory text, over libxml2's text
// writer: settings files and scene snapshots are written with it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct XmlWriterSettings {
    // Off by default: the whole document is then one line, with no line break
    // anywhere between nodes.
    bool indent = false;
    std::string indentChars = "  ";
    bool omitXmlDeclaration = false;
    // The encoding the declaration names. The text itself is always UTF-8; the
    // runtime's writer over a string buffer names utf-16, and the save formats
    // keep that declaration (the reader ignores declared encodings).
    std::string encodingName = "utf-16";
};

// Writes one document. Markup characters in text and attribute values are
// escaped, so what the reader gives back is exactly what was written.
//
// Raises std::invalid_argument for a text XML cannot hold (invalid UTF-8,
// control characters, "--" in a comment, a name that is not an XML name), so
// a document that could not be read back is never produced; and
// std::logic_error for a call out of order (an attribute after content, an end
// with no open element).
class XmlWriter {
public:
    explicit XmlWriter(XmlWriterSettings settings = {});
    XmlWriter(XmlWriter&&) noexcept;
    XmlWriter& operator=(XmlWriter&&) noexcept;
    ~XmlWriter();

    // <?xml version="1.0" encoding="utf-16"?> (no standalone attribute), unless
    // the settings omit it.
    void WriteStartDocument();
    // Ends every element still open.
    void WriteEndDocument();

    void WriteStartElement(std::string_view name);
    // An element with no content ends as <name/>.
    void WriteEndElement();
    // Always <name></name>.
    void WriteFullEndElement();
    // Only between WriteStartElement and the element's first content.
    void WriteAttributeString(std::string_view name, std::string_view value);
    void WriteString(std::string_view text);
    // A text holding "]]>" is split over two CDATA sections.
    void WriteCData(std::string_view text);
    void WriteComment(std::string_view text);
    // <name>text</name>
    void WriteElementString(std::string_view name, std::string_view text);

    // Number of elements open.
    int Depth() const;
    void Flush();
    // The document written so far.
    std::string ToString();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
