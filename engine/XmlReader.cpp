#include "engine/XmlReader.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// libxml2 must be initialised once before readers or writers are used from
// more than one thread; both call this first.
void InitialiseXmlLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}
}  // namespace detail

namespace {

// libxml2 reports some failures (an encoding it detects from the first bytes
// and cannot convert, I/O of its input buffer) only through its per-thread
// generic handler, which prints to stderr. While the reader works, those
// messages are kept instead; a failure is then reported once, as an
// exception naming the document and line, like every other.
class QuietGenericErrors {
public:
    explicit QuietGenericErrors(std::string* sink)
        : savedHandler_(xmlGenericError), savedContext_(xmlGenericErrorContext) {
        xmlSetGenericErrorFunc(sink, &Keep);
    }
    ~QuietGenericErrors() { xmlSetGenericErrorFunc(savedContext_, savedHandler_); }
    QuietGenericErrors(const QuietGenericErrors&) = delete;
    QuietGenericErrors& operator=(const QuietGenericErrors&) = delete;

private:
    static void Keep(void* context, const char* format, ...) {
        auto* sink = static_cast<std::string*>(context);
        if (sink == nullptr || format == nullptr || sink->size() > 512) return;
        char buffer[256];
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        if (n > 0) sink->append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
    }

    xmlGenericErrorFunc savedHandler_;
    void* savedContext_;
};

std::string Compose(const std::string& message, const std::string& sourceName, int line) {
    std::string text = sourceName.empty() ? std::string("XML document") : sourceName;
    if (line > 0) {
        text += ", line ";
        text += std::to_string(line);
    }
    text += ": ";
    text += message;
    return text;
}

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view TrimXmlSpace(std::string_view s) {
    while (!s.empty() && IsXmlSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsXmlSpace(s.back())) s.remove_suffix(1);
    return s;
}

const char* Chars(const xmlChar* s) {
    return s != nullptr ? reinterpret_cast<const char*>(s) : "";
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

XmlException::XmlException(std::string message, std::string sourceName, int lineNumber)
    : std::runtime_error(Compose(message, sourceName, lineNumber)),
      message_(std::move(message)),
      sourceName_(std::move(sourceName)),
      lineNumber_(lineNumber) {}

const char* XmlNodeTypeName(XmlNodeType type) {
    switch (type) {
        case XmlNodeType::None:
            return "None";
        case XmlNodeType::Element:
            return "Element";
        case XmlNodeType::Attribute:
            return "Attribute";
        case XmlNodeType::Text:
            return "Text";
        case XmlNodeType::CDATA:
            return "CDATA";
        case XmlNodeType::EntityReference:
            return "EntityReference";
        case XmlNodeType::ProcessingInstruction:
            return "ProcessingInstruction";
        case XmlNodeType::Comment:
            return "Comment";
        case XmlNodeType::DocumentType:
            return "DocumentType";
        case XmlNodeType::Whitespace:
            return "Whitespace";
        case XmlNodeType::SignificantWhitespace:
            return "SignificantWhitespace";
        case XmlNodeType::EndElement:
            return "EndElement";
        case XmlNodeType::XmlDeclaration:
            return "XmlDeclaration";
    }
    return "None";
}

struct XmlReader::Impl {
    struct Attribute {
        std::string name;
        std::string value;
    };

    std::string text;
    std::string sourceName;
    xmlTextReaderPtr reader = nullptr;

    enum class State { Initial, Reading, Eof };
    State state = State::Initial;
    // libxml2 has surfaced a node that waits behind a white space node of our
    // own (libxml2 drops white space outside the root element).
    bool heldBack = false;
    bool libxmlDone = false;
    std::optional<XmlException> failure;

    // The current node.
    XmlNodeType type = XmlNodeType::None;
    std::string name;
    std::string value;
    int depth = 0;
    bool isEmpty = false;
    int line = 0;
    std::vector<Attribute> attributes;  // grows only, so its strings keep their buffers
    int attributeCount = 0;
    int attributeIndex = -1;  // -1: on the node itself
    // One entry per open element: whether xml:space="preserve" holds inside it.
    std::vector<bool> preserveSpace;

    // libxml2 knows the line of an element's closing '>' and of a text node's
    // end, never where a node starts; so the reader follows the nodes through
    // the text itself. cursor is the end of the last node seen.
    std::size_t cursor = 0;
    int cursorLine = 1;
    bool hasCarriageReturn = false;

    // The first error libxml2 reported.
    bool errorSeen = false;
    std::string errorMessage;
    // What libxml2 said only through its generic handler.
    std::string genericMessages;
    int errorLine = 0;
    int errorColumn = 0;
    int errorCode = 0;

    ~Impl() {
        if (reader != nullptr) xmlFreeTextReader(reader);
    }

    static void OnError(void* arg, xmlErrorPtr error) {
        auto* self = static_cast<Impl*>(arg);
        if (error == nullptr || error->level < XML_ERR_ERROR || self->errorSeen) return;
        self->errorSeen = true;
        std::string message(TrimXmlSpace(error->message != nullptr ? error->message : ""));
        // One line per message; and the text is UTF-8 whatever it declares, so
        // libxml2's advice to declare an encoding does not apply.
        for (char& c : message) {
            if (c == '\n' || c == '\r') c = ' ';
        }
        const std::string_view notUtf8 = "Input is not proper UTF-8, indicate encoding !";
        if (message.compare(0, notUtf8.size(), notUtf8) == 0) {
            message = "the text is not valid UTF-8;" + message.substr(notUtf8.size());
        }
        self->errorMessage = message.empty() ? std::string("malformed XML") : message;
        self->errorLine = error->line;
        self->errorColumn = error->int2;
        self->errorCode = error->code;
    }

    // ---- following the text ----

    int CountLineBreaks(std::size_t from, std::size_t to) const {
        int breaks = 0;
        if (!hasCarriageReturn) {
            const char* p = text.data() + from;
            const char* end = text.data() + to;
            while (p < end) {
                p = static_cast<const char*>(
                    std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
                if (p == nullptr) break;
                ++breaks;
                ++p;
            }
            return breaks;
        }
        for (std::size_t i = from; i < to; ++i) {
            char c = text[i];
            if (c == '\n') {
                ++breaks;
            } else if (c == '\r') {
                // "\r\n" counts once, at its '\n'; a lone '\r' ends a line too.
                if (i + 1 >= text.size() || text[i + 1] != '\n') ++breaks;
            }
        }
        return breaks;
    }

    void Advance(std::size_t to) {
        if (to == std::string::npos || to > text.size()) to = text.size();
        if (to <= cursor) return;
        cursorLine += CountLineBreaks(cursor, to);
        cursor = to;
    }

    std::size_t Find(std::string_view what, std::size_t from) const {
        std::size_t at = text.find(what, from);
        return at == std::string::npos ? text.size() : at;
    }

    std::size_t EndOfStartTag(std::size_t lt) const {
        const std::size_t n = text.size();
        for (std::size_t i = lt + 1; i < n; ++i) {
            const char c = text[i];
            if (c == '>') return i + 1;
            if (c == '"' || c == '\'') {
                i = text.find(c, i + 1);
                if (i == std::string::npos) return n;
            }
        }
        return n;
    }

    // Sets line to where the current node starts and moves the cursor past it.
    void Locate(XmlNodeType kind) {
        switch (kind) {
            case XmlNodeType::Text:
            case XmlNodeType::Whitespace:
            case XmlNodeType::SignificantWhitespace:
                line = cursorLine;
                Advance(Find("<", cursor));
                return;
            case XmlNodeType::Element:
            case XmlNodeType::EndElement:
            case XmlNodeType::Comment:
            case XmlNodeType::CDATA:
            case XmlNodeType::ProcessingInstruction: {
                std::size_t lt = Find("<", cursor);
                Advance(lt);
                line = cursorLine;
                std::size_t end = text.size();
                if (kind == XmlNodeType::Element) {
                    end = EndOfStartTag(lt);
                } else if (kind == XmlNodeType::EndElement) {
                    end = Find(">", lt) + 1;
                } else if (kind == XmlNodeType::Comment) {
                    end = Find("-->", lt + 4) + 3;
                } else if (kind == XmlNodeType::CDATA) {
                    end = Find("]]>", lt + 9) + 3;
                } else {
                    end = Find("?>", lt + 2) + 2;
                }
                Advance(end);
                return;
            }
            default:
                line = cursorLine;
                return;
        }
    }

    // ---- nodes ----

    void SetNode(XmlNodeType kind, int nodeDepth) {
        type = kind;
        depth = nodeDepth;
        isEmpty = false;
        attributeCount = 0;
        attributeIndex = -1;
        name.clear();
        value.clear();
    }

    void SetNone() {
        SetNode(XmlNodeType::None, 0);
        line = cursorLine;
    }

    // A white space node of our own for the text between the cursor and the
    // next markup (or the end), when there is such text and it is all white space.
    bool TakeOuterWhitespace() {
        std::size_t end = Find("<", cursor);
        if (end == cursor) return false;
        std::string_view gap(text.data() + cursor, end - cursor);
        for (char c : gap) {
            if (!IsXmlSpace(c)) {
                Advance(end);
                return false;
            }
        }
        SetNode(XmlNodeType::Whitespace, 0);
        line = cursorLine;
        for (std::size_t i = 0; i < gap.size(); ++i) {
            if (gap[i] == '\r') {
                value += '\n';
                if (i + 1 < gap.size() && gap[i + 1] == '\n') ++i;
            } else {
                value += gap[i];
            }
        }
        Advance(end);
        return true;
    }

    // The declaration, which libxml2 never reports, and the refusal of a
    // document type declaration before libxml2 has parsed any of it.
    bool ReadProlog() {
        std::size_t start =
            text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;
        cursor = start;
        std::size_t at = start;
        while (at < text.size()) {
            if (IsXmlSpace(text[at])) {
                ++at;
            } else if (text.compare(at, 2, "<?") == 0) {
                at = Find("?>", at + 2) + 2;
            } else if (text.compare(at, 4, "<!--") == 0) {
                at = Find("-->", at + 4) + 3;
            } else if (text.compare(at, 9, "<!DOCTYPE") == 0) {
                throw XmlException("document type declarations are not allowed", sourceName,
                                   1 + CountLineBreaks(0, at));
            } else {
                break;
            }
        }
        if (text.compare(start, 5, "<?xml") == 0 && start + 5 < text.size() &&
            IsXmlSpace(text[start + 5])) {
            std::size_t end = text.find("?>", start + 5);
            if (end != std::string::npos) {
                SetNode(XmlNodeType::XmlDeclaration, 0);
                line = 1;
                name = "xml";
                value = std::string(
                    TrimXmlSpace(std::string_view(text).substr(start + 5, end - (start + 5))));
                Advance(end + 2);
                return true;
            }
        }
        return false;
    }

    static XmlNodeType Kind(int libxmlType) {
        switch (libxmlType) {
            case XML_READER_TYPE_ELEMENT:
                return XmlNodeType::Element;
            case XML_READER_TYPE_TEXT:
                return XmlNodeType::Text;
            case XML_READER_TYPE_CDATA:
                return XmlNodeType::CDATA;
            case XML_READER_TYPE_ENTITY_REFERENCE:
                return XmlNodeType::EntityReference;
            case XML_READER_TYPE_PROCESSING_INSTRUCTION:
                return XmlNodeType::ProcessingInstruction;
            case XML_READER_TYPE_COMMENT:
                return XmlNodeType::Comment;
            case XML_READER_TYPE_DOCUMENT_TYPE:
                return XmlNodeType::DocumentType;
            case XML_READER_TYPE_WHITESPACE:
            case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
                return XmlNodeType::Whitespace;
            case XML_READER_TYPE_END_ELEMENT:
                return XmlNodeType::EndElement;
            default:
                return XmlNodeType::None;
        }
    }

    static bool IsMarkup(XmlNodeType kind) {
        return kind == XmlNodeType::Element || kind == XmlNodeType::EndElement ||
               kind == XmlNodeType::Comment || kind == XmlNodeType::CDATA ||
               kind == XmlNodeType::ProcessingInstruction;
    }

    void LoadLibxmlNode(XmlNodeType kind) {
        SetNode(kind, xmlTextReaderDepth(reader));
        switch (kind) {
            case XmlNodeType::Element: {
                name = Chars(xmlTextReaderConstName(reader));
                isEmpty = xmlTextReaderIsEmptyElement(reader) == 1;
                ReadAttributes();
                bool preserve = !preserveSpace.empty() && preserveSpace.back();
                for (int i = 0; i < attributeCount; ++i) {
                    if (attributes[i].name == "xml:space") {
                        if (attributes[i].value == "preserve") preserve = true;
                        if (attributes[i].value == "default") preserve = false;
                    }
                }
                if (!isEmpty) preserveSpace.push_back(preserve);
                break;
            }
            case XmlNodeType::EndElement:
                name = Chars(xmlTextReaderConstName(reader));
                if (!preserveSpace.empty()) preserveSpace.pop_back();
                break;
            case XmlNodeType::ProcessingInstruction:
                name = Chars(xmlTextReaderConstName(reader));
                value = Chars(xmlTextReaderConstValue(reader));
                break;
            case XmlNodeType::Whitespace:
                if (!preserveSpace.empty() && preserveSpace.back()) {
                    type = XmlNodeType::SignificantWhitespace;
                }
                value = Chars(xmlTextReaderConstValue(reader));
                break;
            default:
                value = Chars(xmlTextReaderConstValue(reader));
                break;
        }
        Locate(type);
    }

    void ReadAttributes() {
        if (xmlTextReaderHasAttributes(reader) != 1) return;
        if (xmlTextReaderMoveToFirstAttribute(reader) != 1) return;
        do {
            if (attributeCount == static_cast<int>(attributes.size())) attributes.emplace_back();
            Attribute& a = attributes[attributeCount++];
            a.name = Chars(xmlTextReaderConstName(reader));
            a.value = Chars(xmlTextReaderConstValue(reader));
        } while (xmlTextReaderMoveToNextAttribute(reader) == 1);
        xmlTextReaderMoveToElement(reader);
    }

    // ---- errors ----

    // Whether libxml2's error position lies at the end of the document's
    // content, i.e. the document was cut short.
    bool AtEndOfContent(int errLine, int errColumn) const {
        std::size_t end = text.size();
        while (end > 0 && IsXmlSpace(text[end - 1])) --end;
        int endLine = 1 + CountLineBreaks(0, end);
        std::size_t lineStart = end;
        while (lineStart > 0 && text[lineStart - 1] != '\n' && text[lineStart - 1] != '\r') {
            --lineStart;
        }
        int endColumn = 1;
        for (std::size_t i = lineStart; i < end; ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++endColumn;
        }
        return errLine > endLine || (errLine == endLine && errColumn >= endColumn);
    }

    // The first line libxml2 gave its generic handler, or a plain word.
    std::string GenericMessage() const {
        std::string message(TrimXmlSpace(genericMessages.substr(0, genericMessages.find('\n'))));
        const std::size_t colon = message.find(" : ");
        if (colon != std::string::npos) message = message.substr(colon + 3);
        return message.empty() ? std::string("malformed XML") : "malformed XML: " + message;
    }

    [[noreturn]] void FailFromParser() {
        std::string message = errorSeen ? errorMessage : GenericMessage();
        int at = errorSeen && errorLine > 0 ? errorLine : cursorLine;
        bool hasMarkup = text.find('<') != std::string::npos;
        if (errorCode == XML_ERR_DOCUMENT_EMPTY ||
            (errorCode == XML_ERR_DOCUMENT_END && AtEndOfContent(errorLine, errorColumn))) {
            message = hasMarkup ? "the document ends before all its elements are closed"
                                : "the document has no root element";
        }
        throw XmlException(std::move(message), sourceName, at);
    }

    // ---- reading ----

    bool ReadNext() {
        if (state == State::Initial) {
            state = State::Reading;
            if (ReadProlog()) return true;
        }
        if (heldBack) {
            heldBack = false;
            LoadLibxmlNode(Kind(xmlTextReaderNodeType(reader)));
            return true;
        }
        if (libxmlDone) {
            state = State::Eof;
            SetNone();
            return false;
        }
        for (;;) {
            int result = 0;
            {
                QuietGenericErrors quiet(&genericMessages);
                result = xmlTextReaderRead(reader);
            }
            if (result < 0 || errorSeen) FailFromParser();
            if (result == 0) {
                libxmlDone = true;
                if (TakeOuterWhitespace()) return true;
                state = State::Eof;
                SetNone();
                return false;
            }
            XmlNodeType kind = Kind(xmlTextReaderNodeType(reader));
            if (kind == XmlNodeType::None) continue;  // no such nodes without a DTD
            if (kind == XmlNodeType::DocumentType) {
                throw XmlException("document type declarations are not allowed", sourceName,
                                   cursorLine);
            }
            if (xmlTextReaderDepth(reader) == 0 && IsMarkup(kind) && TakeOuterWhitespace()) {
                heldBack = true;
                return true;
            }
            LoadLibxmlNode(kind);
            return true;
        }
    }

    [[noreturn]] void Fail(std::string message) {
        throw XmlException(std::move(message), sourceName, line > 0 ? line : cursorLine);
    }
};

XmlReader::XmlReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
XmlReader::XmlReader(XmlReader&&) noexcept = default;
XmlReader& XmlReader::operator=(XmlReader&&) noexcept = default;
XmlReader::~XmlReader() = default;

XmlReader XmlReader::FromString(std::string text, std::string sourceName) {
    detail::InitialiseXmlLibrary();
    auto impl = std::make_unique<Impl>();
    impl->text = std::move(text);
    impl->sourceName = std::move(sourceName);
    if (impl->text.size() > static_cast<std::size_t>(INT_MAX)) {
        throw XmlException("the document is too large to read", impl->sourceName, 0);
    }
    impl->hasCarriageReturn = impl->text.find('\r') != std::string::npos;
    // No XML_PARSE_NOENT or XML_PARSE_DTDLOAD: nothing outside the text is ever
    // loaded. XML_PARSE_IGNORE_ENC: the text is UTF-8 whatever it declares.
    const int options = XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_BIG_LINES;
    {
        QuietGenericErrors quiet(&impl->genericMessages);
        impl->reader = xmlReaderForMemory(impl->text.data(), static_cast<int>(impl->text.size()),
                                          nullptr, "UTF-8", options);
    }
    if (impl->reader == nullptr) {
        throw XmlException("the XML reader could not be created", impl->sourceName, 0);
    }
    xmlTextReaderSetStructuredErrorHandler(impl->reader, &Impl::OnError, impl.get());
    return XmlReader(std::move(impl));
}

bool XmlReader::Read() {
    Impl& s = *impl_;
    if (s.failure) throw *s.failure;
    if (s.state == Impl::State::Eof) return false;
    s.attributeIndex = -1;
    try {
        return s.ReadNext();
    } catch (const XmlException& e) {
        s.failure = e;
        s.state = Impl::State::Reading;
        s.SetNone();
        throw;
    }
}

bool XmlReader::Eof() const {
    return impl_->state == Impl::State::Eof;
}

XmlNodeType XmlReader::NodeType() const {
    return impl_->attributeIndex >= 0 ? XmlNodeType::Attribute : impl_->type;
}

const std::string& XmlReader::Name() const {
    const Impl& s = *impl_;
    return s.attributeIndex >= 0 ? s.attributes[s.attributeIndex].name : s.name;
}

std::string_view XmlReader::LocalName() const {
    std::string_view qualified = Name();
    std::size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

const std::string& XmlReader::Value() const {
    const Impl& s = *impl_;
    return s.attributeIndex >= 0 ? s.attributes[s.attributeIndex].value : s.value;
}

int XmlReader::Depth() const {
    return impl_->depth + (impl_->attributeIndex >= 0 ? 1 : 0);
}

bool XmlReader::IsEmptyElement() const {
    return impl_->attributeIndex < 0 && impl_->isEmpty;
}

int XmlReader::LineNumber() const {
    return impl_->line;
}

const std::string& XmlReader::SourceName() const {
    return impl_->sourceName;
}

int XmlReader::AttributeCount() const {
    return impl_->attributeCount;
}

std::optional<std::string> XmlReader::GetAttribute(std::string_view name) const {
    const Impl& s = *impl_;
    for (int i = 0; i < s.attributeCount; ++i) {
        if (s.attributes[i].name == name) return s.attributes[i].value;
    }
    return std::nullopt;
}

bool XmlReader::MoveToFirstAttribute() {
    return MoveToAttribute(0);
}

bool XmlReader::MoveToNextAttribute() {
    return MoveToAttribute(impl_->attributeIndex + 1);
}

bool XmlReader::MoveToAttribute(int index) {
    Impl& s = *impl_;
    if (index < 0 || index >= s.attributeCount) return false;
    s.attributeIndex = index;
    return true;
}

bool XmlReader::MoveToElement() {
    if (impl_->attributeIndex < 0) return false;
    impl_->attributeIndex = -1;
    return true;
}

void XmlReader::Skip() {
    MoveToElement();
    Impl& s = *impl_;
    if (s.type == XmlNodeType::Element && !s.isEmpty) {
        const int elementDepth = s.depth;
        while (Read()) {
            if (s.type == XmlNodeType::EndElement && s.depth == elementDepth) break;
        }
    }
    Read();
}

XmlNodeType XmlReader::MoveToContent() {
    if (MoveToElement()) return XmlNodeType::Element;
    do {
        switch (impl_->type) {
            case XmlNodeType::Element:
            case XmlNodeType::EndElement:
            case XmlNodeType::Text:
            case XmlNodeType::CDATA:
            case XmlNodeType::EntityReference:
                return impl_->type;
            default:
                break;
        }
    } while (Read());
    return XmlNodeType::None;
}

std::string XmlReader::ReadElementContentAsString() {
    MoveToElement();
    Impl& s = *impl_;
    if (s.failure) throw *s.failure;
    if (s.type != XmlNodeType::Element) {
        s.Fail(std::string("element text was asked for on a ") + XmlNodeTypeName(s.type) + " node");
    }
    if (s.isEmpty) {
        Read();
        return {};
    }
    const std::string elementName = s.name;
    const int elementDepth = s.depth;
    std::string content;
    while (Read()) {
        switch (s.type) {
            case XmlNodeType::Text:
            case XmlNodeType::CDATA:
            case XmlNodeType::Whitespace:
            case XmlNodeType::SignificantWhitespace:
                content += s.value;
                break;
            case XmlNodeType::Element:
                s.Fail("element '" + elementName + "' holds element '" + s.name +
                       "' where only text may stand");
            case XmlNodeType::EndElement:
                if (s.depth == elementDepth) {
                    Read();
                    return content;
                }
                break;
            default:
                break;
        }
    }
    s.Fail("the document ends inside element '" + elementName + "'");
}

}  // namespace engine
