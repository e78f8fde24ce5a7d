// A forward-only XML pull reader with line numbers, reading the text in place:
// the reader every content, sprite-sheet, settings and save document is read with.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Malformed XML, or a reader asked for something its current node cannot give.
// what() reads "<source>, line <n>: <message>".
class XmlException : public std::runtime_error {
public:
    XmlException(std::string message, std::string sourceName, int lineNumber);

    const std::string& Message() const { return message_; }
    const std::string& SourceName() const { return sourceName_; }
    // 1-based; 0 when the fault has no place in the text.
    int LineNumber() const { return lineNumber_; }

private:
    std::string message_;
    std::string sourceName_;
    int lineNumber_;
};

// Node kinds, numbered as the runtime numbers them; their names appear in log lines.
enum class XmlNodeType {
    None = 0,
    Element = 1,
    Attribute = 2,
    Text = 3,
    CDATA = 4,
    EntityReference = 5,
    ProcessingInstruction = 7,
    Comment = 8,
    DocumentType = 10,
    Whitespace = 13,
    SignificantWhitespace = 14,
    EndElement = 15,
    XmlDeclaration = 17,
};

// "Element", "EndElement", "Whitespace", ... as the runtime spells them.
const char* XmlNodeTypeName(XmlNodeType type);

// Reads one document held in memory, node by node, in document order:
//
//   - The XML declaration and white space outside the root element are nodes
//     of their own (XmlDeclaration, Whitespace), as in the runtime's reader.
//   - White space inside elements is Whitespace, or SignificantWhitespace in
//     the scope of xml:space="preserve".
//   - Character and entity references are decoded in text and attribute
//     values; attribute values are normalised as XML requires.
//   - Document type declarations are refused: content, settings and save files
//     never carry one, and refusing them rules out external entities and entity
//     expansion bombs. Nothing is ever loaded from the network or from disk.
//   - The declared encoding is ignored: the text is always UTF-8.
//   - Malformed input raises XmlException naming the line, when the reader
//     reaches the fault: every node before it is read first. Once raised, every
//     further Read raises it again; a reader never just reports the end of a
//     broken document. Malformed is what XML 1.0 with namespaces calls so:
//     text that is not UTF-8 or holds characters XML does not allow, broken
//     markup, mismatched or unclosed tags, a second root, references to
//     entities other than the five predefined ones, undeclared prefixes.
//   - A repeated attribute name is malformed XML and raises the error too.
//   - Elements nest at most 256 deep: the readers above walk them recursively.
//   - Namespace declarations come before the other attributes of their element.
//   - CDATA sections right after one another are one node, kept byte for byte.
//
// A reader belongs to one thread at a time; readers on different threads are
// independent.
//
// Name(), Value() and the attribute texts refer to the current node and stay
// valid until the reader moves.
//
// The reader holds the current node only and reads it from the text where it
// stands, so the memory it holds does not grow with the document; a steady
// read allocates nothing.
class XmlReader {
public:
    // The reader keeps its own copy of the text. sourceName names the document
    // in error messages.
    static XmlReader FromString(std::string text, std::string sourceName = {});
    // The same without the copy: the text must stay, unchanged, for as long as
    // the reader lives.
    static XmlReader Borrowing(std::string_view text, std::string sourceName = {});

    XmlReader(XmlReader&&) noexcept;
    XmlReader& operator=(XmlReader&&) noexcept;
    ~XmlReader();

    // Moves to the next node; false at the end of the document.
    bool Read();
    // True once Read has passed the last node.
    bool Eof() const;

    XmlNodeType NodeType() const;
    // Qualified name of an element, end element or attribute, the target of a
    // processing instruction, "xml" for the declaration, empty otherwise.
    const std::string& Name() const;
    // The part of Name() after the prefix.
    std::string_view LocalName() const;
    // Text of a text, white space, CDATA, comment or processing instruction
    // node, or of an attribute, or the declaration's content; empty otherwise.
    const std::string& Value() const;
    // 0 for the root element; attributes are one deeper than their element.
    int Depth() const;
    // True for an element written as <name/>; such an element has no EndElement.
    bool IsEmptyElement() const;
    // 1-based line where the current node starts (an attribute: its element's).
    int LineNumber() const;
    const std::string& SourceName() const;

    // Attributes of the current element (or of the element whose attribute the
    // reader stands on), in document order.
    int AttributeCount() const;
    bool HasAttributes() const { return AttributeCount() > 0; }
    std::optional<std::string> GetAttribute(std::string_view name) const;
    // Each stands the reader on an attribute; false, not moving, when there is none.
    // MoveToNextAttribute from the element moves to the first attribute.
    bool MoveToFirstAttribute();
    bool MoveToNextAttribute();
    bool MoveToAttribute(int index);
    // Back from an attribute to its element; false when not on an attribute.
    bool MoveToElement();

    // Passes over the current element with its whole subtree and stands on the
    // node after it; on any other node it is Read.
    void Skip();
    // Stands on the current node when it is content (element, end element,
    // text, CDATA), otherwise reads on to the next one, passing over the
    // declaration, comments, processing instructions and white space. Returns
    // the kind of the node found, None at the end of the document.
    XmlNodeType MoveToContent();
    // On an element: the concatenated text and CDATA of its content (comments
    // and processing instructions are passed over); the reader then stands on
    // the node after the element. Raises XmlException when the element holds
    // another element, or when the reader is not on an element.
    std::string ReadElementContentAsString();

private:
    struct Impl;
    explicit XmlReader(std::unique_ptr<Impl> impl);
    static XmlReader Open(std::unique_ptr<Impl> impl, std::string sourceName);
    std::unique_ptr<Impl> impl_;
};

namespace detail {
// Initialises libxml2 once for the process; writers call it first.
void InitialiseXmlLibrary();
}  // namespace detail

}  // namespace engine
