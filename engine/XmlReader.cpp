#include "engine/XmlReader.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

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

    // One node as the parser reported it. Nodes are kept in a pool that
    // grows only, so their strings keep their buffers from one stretch of
    // the text to the next and a steady read allocates nothing.
    struct Node {
        XmlNodeType type = XmlNodeType::None;
        int depth = 0;
        bool isEmpty = false;
        int line = 0;
        std::string name;
        std::string value;
        // Its attributes: attributePool[attributeBegin, + attributeCount).
        std::size_t attributeBegin = 0;
        int attributeCount = 0;

        void Reset(XmlNodeType kind, int nodeDepth, int nodeLine) {
            type = kind;
            depth = nodeDepth;
            isEmpty = false;
            line = nodeLine;
            name.clear();
            value.clear();
            attributeBegin = 0;
            attributeCount = 0;
        }
    };

    // The reader feeds libxml2's push parser this much text at a time and
    // hands out the nodes each stretch gives before it feeds the next.
    static constexpr std::size_t kChunkSize = 8 * 1024;

    std::string owned;
    std::string_view text;
    std::string sourceName;
    xmlParserCtxtPtr parser = nullptr;
    std::size_t fed = 0;  // bytes of text given to the parser (after a byte order mark)
    std::size_t feedStart = 0;
    bool finished = false;  // the parser has been told the text ended

    enum class State { Initial, Reading, Eof };
    State state = State::Initial;
    std::optional<XmlException> failure;

    // The nodes of the stretch being handed out: pool[head, queued) wait,
    // pool[queued] is the text or CDATA node still being gathered when
    // gathering is set.
    std::vector<Node> pool;
    // The attributes of the pool's nodes, one after another; it grows only,
    // so its strings keep their buffers too.
    std::vector<Attribute> attributePool;
    std::size_t attributesUsed = 0;
    std::size_t head = 0;
    std::size_t queued = 0;
    bool gathering = false;
    // The node the reader stands on: one of the pool, or one of these.
    const Node* current = nullptr;
    Node declaration;
    Node none;
    int attributeIndex = -1;  // -1: on the node itself

    int openElements = 0;
    // The last start tag was written <name/>: its end event makes no node.
    bool emptyPending = false;
    // One entry per open element: whether xml:space="preserve" holds inside it.
    std::vector<bool> preserveSpace;

    // The end of the last markup the parser reported (text has no '<', so the
    // next markup starts at the first '<' from here). lineCursor and
    // cursorLine count lines up to an offset, moving forward only.
    std::size_t markupEnd = 0;
    std::size_t lineCursor = 0;
    int cursorLine = 1;
    bool hasCarriageReturn = false;

    // The first error libxml2 reported; failed also when it reported one only
    // through its generic handler.
    bool errorSeen = false;
    bool failed = false;
    std::string errorMessage;
    // What libxml2 said only through its generic handler.
    std::string genericMessages;
    int errorLine = 0;
    int errorColumn = 0;
    int errorCode = 0;

    bool Failed() const { return errorSeen || failed; }

    ~Impl() {
        if (parser != nullptr) xmlFreeParserCtxt(parser);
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
        if (!hasCarriageReturn && to - from < 64) {
            // Most stretches are the white space between two tags: a loop
            // beats a call.
            for (std::size_t i = from; i < to; ++i) breaks += text[i] == '\n' ? 1 : 0;
            return breaks;
        }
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

    // The line of the offset; offsets are asked for in document order.
    int LineAt(std::size_t offset) {
        if (offset > text.size()) offset = text.size();
        if (offset > lineCursor) {
            cursorLine += CountLineBreaks(lineCursor, offset);
            lineCursor = offset;
        }
        return cursorLine;
    }

    std::size_t Find(std::string_view what, std::size_t from) const {
        std::size_t at = text.find(what, from);
        return at == std::string::npos ? text.size() : at;
    }

    std::size_t FindMarkup() const {
        if (markupEnd >= text.size()) return text.size();
        // Usually a few characters of white space away.
        const std::size_t near = std::min(text.size(), markupEnd + 32);
        for (std::size_t i = markupEnd; i < near; ++i) {
            if (text[i] == '<') return i;
        }
        const void* lt = std::memchr(text.data() + markupEnd, '<', text.size() - markupEnd);
        return lt == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(lt) - text.data());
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

    // Where the parser stands in the text.
    std::size_t ParserOffset() const {
        const long consumed = xmlByteConsumed(parser);
        return consumed < 0 ? markupEnd : feedStart + static_cast<std::size_t>(consumed);
    }

    // ---- the node queue ----

    Attribute& AddAttribute(Node& node) {
        if (node.attributeCount == 0) node.attributeBegin = attributesUsed;
        if (attributesUsed == attributePool.size()) attributePool.emplace_back();
        Attribute& a = attributePool[attributesUsed++];
        ++node.attributeCount;
        a.name.clear();
        a.value.clear();
        return a;
    }

    const Attribute& AttributeOf(const Node& node, int index) const {
        return attributePool[node.attributeBegin + static_cast<std::size_t>(index)];
    }

    Node& NextSlot() {
        if (queued == pool.size()) pool.emplace_back();
        return pool[queued];
    }

    // A finished node joins the queue; a text or CDATA node being gathered
    // is finished first.
    Node& Queue(XmlNodeType kind, int nodeDepth, int nodeLine) {
        FinishGathered();
        Node& node = NextSlot();
        node.Reset(kind, nodeDepth, nodeLine);
        ++queued;
        return node;
    }

    void FinishGathered() {
        if (!gathering) return;
        gathering = false;
        Node& node = pool[queued];
        if (node.type == XmlNodeType::Text) {
            bool blank = true;
            for (char c : node.value) {
                if (!IsXmlSpace(c)) {
                    blank = false;
                    break;
                }
            }
            if (blank) {
                node.type = !preserveSpace.empty() && preserveSpace.back() ? XmlNodeType::SignificantWhitespace
                                                                          : XmlNodeType::Whitespace;
            }
        }
        ++queued;
    }

    // libxml2 reports no white space outside the root element; the reader
    // gives it as nodes of its own, as the runtime's reader does.
    void QueueOuterWhitespace(std::size_t end) {
        if (openElements != 0 || end <= markupEnd) return;
        std::string_view gap = text.substr(markupEnd, end - markupEnd);
        for (char c : gap) {
            if (!IsXmlSpace(c)) return;
        }
        Node& node = Queue(XmlNodeType::Whitespace, 0, LineAt(markupEnd));
        for (std::size_t i = 0; i < gap.size(); ++i) {
            if (gap[i] == '\r') {
                node.value += '\n';
                if (i + 1 < gap.size() && gap[i + 1] == '\n') ++i;
            } else {
                node.value += gap[i];
            }
        }
    }

    // The start of the markup the parser has just reported, with the white
    // space before it when it stands outside the root; its line.
    std::size_t BeginMarkup(int& line) {
        const std::size_t lt = FindMarkup();
        QueueOuterWhitespace(lt);
        FinishGathered();
        line = LineAt(lt);
        return lt;
    }

    void Gather(XmlNodeType kind, const xmlChar* chars, int length) {
        if (!gathering || pool[queued].type != kind) {
            int line = 0;
            if (kind == XmlNodeType::Text) {
                FinishGathered();
                line = LineAt(markupEnd);
            } else {
                const std::size_t lt = BeginMarkup(line);
                markupEnd = Find("]]>", lt + 9) + 3;
            }
            Node& node = NextSlot();
            node.Reset(kind, openElements, line);
            gathering = true;
        } else if (kind == XmlNodeType::CDATA && ParserOffset() >= markupEnd) {
            // A second section right after the first: one node, as the
            // runtime's reader gives it, but the end moves on.
            markupEnd = Find("]]>", FindMarkup() + 9) + 3;
        }
        pool[queued].value.append(reinterpret_cast<const char*>(chars), static_cast<std::size_t>(length));
    }

    // ---- what libxml2 reports ----

    static Impl& Self(void* context) { return *static_cast<Impl*>(context); }

    static void QualifiedName(std::string& out, const xmlChar* prefix, const xmlChar* localName) {
        if (prefix != nullptr) {
            out.append(Chars(prefix));
            out.push_back(':');
        }
        out.append(Chars(localName));
    }

    static void OnStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*,
                               int namespaceCount, const xmlChar** namespaces, int attributeCount, int,
                               const xmlChar** attributes) {
        Impl& s = Self(context);
        if (s.errorSeen) return;
        int line = 0;
        const std::size_t lt = s.BeginMarkup(line);
        Node& node = s.Queue(XmlNodeType::Element, s.openElements, line);
        QualifiedName(node.name, prefix, localName);
        // Namespace declarations first, as the runtime's reader lists them.
        for (int i = 0; i < namespaceCount; ++i) {
            Attribute& a = s.AddAttribute(node);
            a.name = "xmlns";
            if (namespaces[2 * i] != nullptr) {
                a.name.push_back(':');
                a.name.append(Chars(namespaces[2 * i]));
            }
            a.value.append(Chars(namespaces[2 * i + 1]));
        }
        bool preserve = !s.preserveSpace.empty() && s.preserveSpace.back();
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar** at = attributes + 5 * i;
            Attribute& a = s.AddAttribute(node);
            QualifiedName(a.name, at[1], at[0]);
            const char* begin = reinterpret_cast<const char*>(at[3]);
            const char* end = reinterpret_cast<const char*>(at[4]);
            AppendAttributeValue(a.value, std::string_view(begin, static_cast<std::size_t>(end - begin)));
            if (at[1] != nullptr && std::strcmp(Chars(at[1]), "xml") == 0 && std::strcmp(Chars(at[0]), "space") == 0) {
                if (a.value == "preserve") preserve = true;
                if (a.value == "default") preserve = false;
            }
        }
        // The parser stands on the tag's '>', or on the '/' of "/>".
        std::size_t end = s.ParserOffset();
        if (end < s.text.size() && s.text[end] == '/') {
            node.isEmpty = true;
            end += 2;
        } else if (end < s.text.size() && s.text[end] == '>') {
            end += 1;
        } else {
            end = s.EndOfStartTag(lt);
            node.isEmpty = end >= 2 && s.text[end - 2] == '/';
        }
        s.markupEnd = end;
        if (node.isEmpty) {
            s.emptyPending = true;
        } else {
            ++s.openElements;
            s.preserveSpace.push_back(preserve);
        }
    }

    // Without entity substitution libxml2 writes every '&' of an attribute
    // value as "&#38;" (a bare '&' cannot stand in a well-formed value).
    static void AppendAttributeValue(std::string& out, std::string_view value) {
        std::size_t from = 0;
        for (std::size_t amp = value.find('&'); amp != std::string_view::npos; amp = value.find('&', from)) {
            out.append(value.substr(from, amp - from));
            out.push_back('&');
            from = value.compare(amp, 5, "&#38;") == 0 ? amp + 5 : amp + 1;
        }
        out.append(value.substr(from));
    }

    static void OnEndElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*) {
        Impl& s = Self(context);
        if (s.errorSeen) return;
        if (s.emptyPending) {
            s.emptyPending = false;
            return;
        }
        // The text before the end tag is finished while the element still
        // counts as open: its white space is the element's.
        int line = 0;
        const std::size_t lt = s.BeginMarkup(line);
        if (s.openElements > 0) --s.openElements;
        if (!s.preserveSpace.empty()) s.preserveSpace.pop_back();
        Node& node = s.Queue(XmlNodeType::EndElement, s.openElements, line);
        QualifiedName(node.name, prefix, localName);
        // The parser has just passed the tag's '>'.
        const std::size_t end = s.ParserOffset();
        s.markupEnd = end > lt && end <= s.text.size() && s.text[end - 1] == '>' ? end : s.Find(">", lt) + 1;
    }

    static void OnCharacters(void* context, const xmlChar* chars, int length) {
        Impl& s = Self(context);
        if (s.errorSeen || length <= 0) return;
        s.Gather(XmlNodeType::Text, chars, length);
    }

    static void OnCdata(void* context, const xmlChar* chars, int length) {
        Impl& s = Self(context);
        if (s.errorSeen) return;
        s.Gather(XmlNodeType::CDATA, chars, length);
    }

    static void OnComment(void* context, const xmlChar* value) {
        Impl& s = Self(context);
        if (s.errorSeen) return;
        int line = 0;
        const std::size_t lt = s.BeginMarkup(line);
        Node& node = s.Queue(XmlNodeType::Comment, s.openElements, line);
        node.value.append(Chars(value));
        s.markupEnd = s.Find("-->", lt + 4) + 3;
    }

    static void OnProcessingInstruction(void* context, const xmlChar* target, const xmlChar* data) {
        Impl& s = Self(context);
        if (s.errorSeen) return;
        int line = 0;
        const std::size_t lt = s.BeginMarkup(line);
        Node& node = s.Queue(XmlNodeType::ProcessingInstruction, s.openElements, line);
        node.name.append(Chars(target));
        node.value.append(Chars(data));
        s.markupEnd = s.Find("?>", lt + 2) + 2;
    }

    // A document type declaration the prolog check did not see: refused all
    // the same, before anything it declares is used.
    static void OnDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        Impl& s = Self(context);
        if (s.errorSeen) return;
        s.errorSeen = true;
        s.errorMessage = "document type declarations are not allowed";
        s.errorLine = s.LineAt(s.FindMarkup());
    }

    static xmlSAXHandler Handlers() {
        xmlSAXHandler sax;
        std::memset(&sax, 0, sizeof sax);
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = &OnStartElement;
        sax.endElementNs = &OnEndElement;
        sax.characters = &OnCharacters;
        sax.ignorableWhitespace = &OnCharacters;
        sax.cdataBlock = &OnCdata;
        sax.comment = &OnComment;
        sax.processingInstruction = &OnProcessingInstruction;
        sax.internalSubset = &OnDocumentType;
        sax.serror = &OnError;
        return sax;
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

    // The declaration, which libxml2 never reports, and the refusal of a
    // document type declaration before libxml2 has parsed any of it.
    bool ReadProlog() {
        std::size_t start =
            text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;
        feedStart = start;
        fed = start;
        markupEnd = start;
        lineCursor = start;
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
                declaration.Reset(XmlNodeType::XmlDeclaration, 0, 1);
                declaration.name = "xml";
                declaration.value = std::string(
                    TrimXmlSpace(text.substr(start + 5, end - (start + 5))));
                markupEnd = end + 2;
                current = &declaration;
                return true;
            }
        }
        return false;
    }

    // Gives the parser text until it has reported a node, or the text is all
    // read; false at the end.
    bool Refill() {
        // Whatever is being gathered moves to the front of the pool.
        if (gathering && queued != 0) std::swap(pool[0], pool[queued]);
        head = 0;
        queued = 0;
        attributesUsed = 0;
        while (queued == 0 && !Failed() && !finished) {
            const std::size_t size = std::min(kChunkSize, text.size() - fed);
            const bool last = fed + size >= text.size();
            {
                QuietGenericErrors quiet(&genericMessages);
                xmlParseChunk(parser, text.data() + fed, static_cast<int>(size), last ? 1 : 0);
            }
            fed += size;
            // A failure reported only through the generic handler, or none.
            if (!parser->wellFormed) failed = true;
            if (last) {
                finished = true;
                if (!Failed()) {
                    FinishGathered();
                    QueueOuterWhitespace(text.size());
                }
            }
        }
        if (queued != 0) return true;
        if (Failed()) {
            xmlStopParser(parser);
            FailFromParser();
        }
        return false;
    }

    bool ReadNext() {
        if (state == State::Initial) {
            state = State::Reading;
            if (ReadProlog()) return true;
        }
        if (head == queued && !Refill()) {
            state = State::Eof;
            none.Reset(XmlNodeType::None, 0, cursorLine);
            current = &none;
            return false;
        }
        current = &pool[head++];
        return true;
    }

    [[noreturn]] void Fail(std::string message) {
        throw XmlException(std::move(message), sourceName, current->line > 0 ? current->line : cursorLine);
    }

    void SetNone() {
        none.Reset(XmlNodeType::None, 0, cursorLine);
        current = &none;
    }
};

XmlReader::XmlReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
XmlReader::XmlReader(XmlReader&&) noexcept = default;
XmlReader& XmlReader::operator=(XmlReader&&) noexcept = default;
XmlReader::~XmlReader() = default;

XmlReader XmlReader::FromString(std::string text, std::string sourceName) {
    auto impl = std::make_unique<Impl>();
    impl->owned = std::move(text);
    impl->text = impl->owned;
    return Open(std::move(impl), std::move(sourceName));
}

XmlReader XmlReader::Borrowing(std::string_view text, std::string sourceName) {
    auto impl = std::make_unique<Impl>();
    impl->text = text;
    return Open(std::move(impl), std::move(sourceName));
}

XmlReader XmlReader::Open(std::unique_ptr<Impl> impl, std::string sourceName) {
    detail::InitialiseXmlLibrary();
    impl->sourceName = std::move(sourceName);
    impl->hasCarriageReturn = impl->text.find('\r') != std::string_view::npos;
    impl->current = &impl->none;
    xmlSAXHandler handlers = Impl::Handlers();
    {
        QuietGenericErrors quiet(&impl->genericMessages);
        impl->parser = xmlCreatePushParserCtxt(&handlers, impl.get(), nullptr, 0, nullptr);
    }
    if (impl->parser == nullptr) {
        throw XmlException("the XML reader could not be created", impl->sourceName, 0);
    }
    // No XML_PARSE_NOENT or XML_PARSE_DTDLOAD: nothing outside the text is ever
    // loaded. XML_PARSE_IGNORE_ENC: the text is UTF-8 whatever it declares.
    xmlCtxtUseOptions(impl->parser, XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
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
    return impl_->attributeIndex >= 0 ? XmlNodeType::Attribute : impl_->current->type;
}

const std::string& XmlReader::Name() const {
    const Impl& s = *impl_;
    return s.attributeIndex >= 0 ? s.AttributeOf(*s.current, s.attributeIndex).name
                                 : s.current->name;
}

std::string_view XmlReader::LocalName() const {
    std::string_view qualified = Name();
    std::size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

const std::string& XmlReader::Value() const {
    const Impl& s = *impl_;
    return s.attributeIndex >= 0 ? s.AttributeOf(*s.current, s.attributeIndex).value
                                 : s.current->value;
}

int XmlReader::Depth() const {
    return impl_->current->depth + (impl_->attributeIndex >= 0 ? 1 : 0);
}

bool XmlReader::IsEmptyElement() const {
    return impl_->attributeIndex < 0 && impl_->current->isEmpty;
}

int XmlReader::LineNumber() const {
    return impl_->current->line;
}

const std::string& XmlReader::SourceName() const {
    return impl_->sourceName;
}

int XmlReader::AttributeCount() const {
    return impl_->current->attributeCount;
}

std::optional<std::string> XmlReader::GetAttribute(std::string_view name) const {
    const Impl::Node& node = *impl_->current;
    for (int i = 0; i < node.attributeCount; ++i) {
        const Impl::Attribute& a = impl_->AttributeOf(node, i);
        if (a.name == name) return a.value;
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
    if (index < 0 || index >= s.current->attributeCount) return false;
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
    if (s.current->type == XmlNodeType::Element && !s.current->isEmpty) {
        const int elementDepth = s.current->depth;
        while (Read()) {
            if (s.current->type == XmlNodeType::EndElement && s.current->depth == elementDepth) break;
        }
    }
    Read();
}

XmlNodeType XmlReader::MoveToContent() {
    if (MoveToElement()) return XmlNodeType::Element;
    do {
        switch (impl_->current->type) {
            case XmlNodeType::Element:
            case XmlNodeType::EndElement:
            case XmlNodeType::Text:
            case XmlNodeType::CDATA:
            case XmlNodeType::EntityReference:
                return impl_->current->type;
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
    if (s.current->type != XmlNodeType::Element) {
        s.Fail(std::string("element text was asked for on a ") + XmlNodeTypeName(s.current->type) + " node");
    }
    if (s.current->isEmpty) {
        Read();
        return {};
    }
    const std::string elementName = s.current->name;
    const int elementDepth = s.current->depth;
    std::string content;
    while (Read()) {
        const Impl::Node& node = *s.current;
        switch (node.type) {
            case XmlNodeType::Text:
            case XmlNodeType::CDATA:
            case XmlNodeType::Whitespace:
            case XmlNodeType::SignificantWhitespace:
                content += node.value;
                break;
            case XmlNodeType::Element:
                s.Fail("element '" + elementName + "' holds element '" + node.name +
                       "' where only text may stand");
            case XmlNodeType::EndElement:
                if (node.depth == elementDepth) {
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
