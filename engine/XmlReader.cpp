/*
 * Reads an XML document node by node from text held in memory and checks its form on the way. Each
 * Read goes on at pos, chooses a method by the characters found there and fills one reusable Node,
 * which the accessors then look at; attributes are visited by moving an index over that node. Impl
 * also carries what outlasts a node: the open elements, the prefixes in scope, the line count and
 * how far the characters have been checked. The first fault found in the text is kept and raised
 * again by each later Read.
 */
#include "engine/XmlReader.h"

#include <libxml/parser.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/OrderedDictionary.h"
#include "engine/Utf8.h"

namespace engine {

namespace detail {
// libxml2 must be initialised once before writers are used from more than one
// thread; they call this first.
void InitialiseXmlLibrary() {
    // call_once makes threads that arrive together wait until the first has finished, so none
    // returns before the library is ready.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}
}  // namespace detail

namespace {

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

constexpr bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view TrimXmlSpace(std::string_view s) {
    while (!s.empty() && IsXmlSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsXmlSpace(s.back())) s.remove_suffix(1);
    return s;
}

// What each ASCII byte may be in a name; bytes from 0x80 up begin the
// characters WideNameChar decides.
enum : std::uint8_t { kNameStart = 1, kNameChar = 2, kColon = 4, kWide = 8 };

// The flags add up: 'a' gets start and inner, '7' only inner, ':' start, inner and colon, a space
// nothing. Bytes from 0x80 up get kWide alone, which sends them to WideNameChar.
constexpr std::array<std::uint8_t, 256> MakeNameTable() {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
        const bool inner = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        t[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((start ? kNameStart : 0) | (inner ? kNameChar : 0) |
                                                                   (c == ':' ? kColon : 0) | (c >= 0x80 ? kWide : 0));
    }
    return t;
}
constexpr std::array<std::uint8_t, 256> kNameTable = MakeNameTable();

// The gaps matter as much as the ranges: 0xD7 and 0xF7, the multiplication and division signs, are
// left out from among the accented letters.
bool IsWideNameStart(std::uint32_t c) {
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// The length of the character from 0x80 up at p when it may stand in a name
// (at its start when start is set), else 0. Bytes that are not well-formed
// UTF-8 pass as one: the text check reports them.
std::size_t WideNameChar(const char* p, const char* end, bool start) {
    const auto c = static_cast<unsigned char>(*p);
    // The first byte tells the length. A continuation byte standing alone, or a character that
    // would run past the end, passes as one byte.
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (length == 1 || end - p < static_cast<std::ptrdiff_t>(length)) return 1;
    // The mask keeps the payload bits of the first byte: 0x1F for length 2, 0x0F for 3, 0x07 for
    // 4. For the bytes C3 A9, 0x03 shifted by 6 and joined with 0x29 gives 0xE9.
    std::uint32_t code = c & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(p[k]);
        if ((b & 0xC0) != 0x80) return 1;
        code = (code << 6) | (b & 0x3Fu);
    }
    // These may continue a name but not begin one, for example the combining accents from 0x300.
    const bool inner = code == 0xB7 || (code >= 0x300 && code <= 0x36F) || (code >= 0x203F && code <= 0x2040);
    return IsWideNameStart(code) || (!start && inner) ? length : 0;
}

// The length of the character at p when it may begin a name, else 0.
std::size_t NameStartLength(const char* p, const char* end) {
    const std::uint8_t kind = kNameTable[static_cast<unsigned char>(*p)];
    if ((kind & kWide) != 0) return WideNameChar(p, end, true);
    return (kind & kNameStart) != 0 ? 1 : 0;
}

// Bytes that stand for themselves in the text: printable ASCII and the three
// white space controls. Everything else is checked as UTF-8.
constexpr std::array<bool, 256> MakePlainTable() {
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x80; ++c) t[static_cast<std::size_t>(c)] = true;
    t['\t'] = t['\n'] = t['\r'] = true;
    return t;
}
constexpr std::array<bool, 256> kPlain = MakePlainTable();

// Leaves out the control characters other than tab, line feed and carriage return, the surrogates
// from 0xD800 to 0xDFFF, and 0xFFFE and 0xFFFF.
bool IsXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The bytes an attribute value's scan stops at: what it changes or refuses,
// and each quote.
enum : std::uint8_t { kValueStop = 1, kDoubleQuote = 2, kSingleQuote = 4 };

constexpr std::array<std::uint8_t, 256> MakeValueTable() {
    // Each quote has its own flag so that the scan can ignore the other kind: an apostrophe inside
    // a value in double quotes is ordinary text.
    std::array<std::uint8_t, 256> t{};
    t['&'] = t['<'] = t['\t'] = t['\n'] = t['\r'] = kValueStop;
    t['"'] = kDoubleQuote;
    t['\''] = kSingleQuote;
    return t;
}
constexpr std::array<std::uint8_t, 256> kValueTable = MakeValueTable();

// What the scan of a text run does at each byte.
enum : std::uint8_t { kTextPlain, kTextSpace, kTextNewLine, kTextAmpersand, kTextBracket };

constexpr std::array<std::uint8_t, 256> MakeTextTable() {
    // Entries not set below are zero and so mean kTextPlain, which must therefore stay the first
    // enumerator.
    std::array<std::uint8_t, 256> t{};
    // A carriage return counts as plain white space here, because texts that hold one have their
    // lines counted by CountLineBreaks instead.
    t[' '] = t['\t'] = t['\r'] = kTextSpace;
    t['\n'] = kTextNewLine;
    t['&'] = kTextAmpersand;
    t[']'] = kTextBracket;
    return t;
}
constexpr std::array<std::uint8_t, 256> kTextTable = MakeTextTable();

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
// As deep as documents may nest: the readers above walk elements recursively.
constexpr int kMaxDepth = 256;

}  // namespace

// The base class is initialised first, so Compose has read message and sourceName before they are
// moved into the members.
XmlException::XmlException(std::string message, std::string sourceName, int lineNumber)
    : std::runtime_error(Compose(message, sourceName, lineNumber)),
      message_(std::move(message)),
      sourceName_(std::move(sourceName)),
      lineNumber_(lineNumber) {}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new one. The last return serves a value outside the enumeration.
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

// All of the reader's state. Some members refer to others: text may view owned, and current points
// at node or none. An Impl must therefore stay at its address and not be copied; the reader holds
// it by pointer, so moving a reader leaves these references intact.
struct XmlReader::Impl {
    struct Attribute {
        std::string name;
        std::string value;
    };

    // The node the reader stands on. Its strings, and the attribute pool,
    // keep their buffers from one node to the next, so a steady read
    // allocates nothing.
    struct Node {
        XmlNodeType type = XmlNodeType::None;
        int depth = 0;
        bool isEmpty = false;
        int line = 0;
        std::string name;
        std::string value;
        int attributeCount = 0;

        // clear() leaves the strings their memory, and setting the count to zero leaves the old
        // attributes in the pool as spare buffers.
        void Reset(XmlNodeType kind, int nodeDepth, int nodeLine) {
            type = kind;
            depth = nodeDepth;
            isEmpty = false;
            line = nodeLine;
            name.clear();
            value.clear();
            attributeCount = 0;
        }
    };

    // A namespace prefix in scope, declared on the element at depth.
    struct Binding {
        std::string prefix;
        int depth = 0;
    };

    // Filled only by FromString; a borrowing reader leaves it empty and its text views the
    // caller's memory.
    std::string owned;
    std::string_view text;
    std::string sourceName;
    // Found once when the reader is opened. While it is false, a line ends only at '\n' and raw
    // text can be copied unchanged, which several shortcuts below depend on.
    bool hasCarriageReturn = false;

    enum class State { Initial, Reading, Eof };
    State state = State::Initial;
    // Set by Read when ReadNext throws; from then on Read raises it again.
    std::optional<XmlException> failure;

    std::size_t pos = 0;  // where the next node starts
    Node node;
    // What the accessors see before the first node, after the end and after a fault: type None and
    // no attributes.
    Node none;
    const Node* current = &none;
    int attributeIndex = -1;  // -1: on the node itself
    std::vector<Attribute> attributes;

    // The open elements, innermost last: their names (a pool that grows only),
    // and whether xml:space="preserve" holds inside each.
    std::vector<std::string> openNames;
    std::vector<bool> preserveSpace;
    // Also the depth the next child will have. openNames and preserveSpace may be longer; entries
    // from this index on are spare.
    int openElements = 0;
    bool rootSeen = false;
    // The last node was an empty element: its namespace scope ends now.
    bool emptyPending = false;
    std::vector<Binding> bindings;
    // Entries of bindings at or beyond this count are spare and keep their string buffers.
    std::size_t bindingCount = 0;
    // How many bindings of each prefix are in scope.
    std::unordered_map<std::string, int, TransparentStringHash, std::equal_to<>> prefixesInScope;
    // The names of the current element's attributes, as views of the text.
    std::vector<std::string_view> attributeNames;
    // Used only for an element with more than 16 attributes; see RepeatedAttribute.
    std::unordered_set<std::string_view> manyNames;

    // The text is checked for well-formed UTF-8 and allowed characters a
    // stretch ahead of the nodes; badOffset is the first fault found.
    std::size_t checkedTo = 0;
    // npos while no fault has been found.
    std::size_t badOffset = std::string_view::npos;
    std::string badMessage;

    // Lines up to lineCursor, counted moving forward only.
    std::size_t lineCursor = 0;
    int cursorLine = 1;

    // ---- lines ----

    int CountLineBreaks(std::size_t from, std::size_t to) const {
        // Counts the breaks in [from, to). For '\r' the character after it is looked up even when
        // it lies beyond to, so a "\r\n" split between two calls is still counted once.
        int breaks = 0;
        if (!hasCarriageReturn) {
            const char* p = text.data() + from;
            const char* end = text.data() + to;
            if (to - from < 64) {
                // Mostly the white space between two tags: a loop beats a call.
                for (; p < end; ++p) breaks += *p == '\n' ? 1 : 0;
                return breaks;
            }
            while (p < end) {
                p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
                if (p == nullptr) break;
                ++breaks;
                ++p;
            }
            return breaks;
        }
        for (std::size_t i = from; i < to; ++i) {
            const char c = text[i];
            if (c == '\n') {
                ++breaks;
            } else if (c == '\r') {
                // "\r\n" counts once, at its '\n'; a lone '\r' ends a line too.
                if (i + 1 >= text.size() || text[i + 1] != '\n') ++breaks;
            }
        }
        return breaks;
    }

    // The line of the offset; nodes ask in document order.
    int LineAt(std::size_t offset) {
        if (offset > text.size()) offset = text.size();
        if (offset >= lineCursor) {
            cursorLine += CountLineBreaks(lineCursor, offset);
            lineCursor = offset;
            return cursorLine;
        }
        // An offset behind the cursor is counted from the start of the text and leaves the cursor
        // where it is.
        return 1 + CountLineBreaks(0, offset);
    }

    // ---- faults ----

    [[noreturn]] void FailAt(std::size_t offset, std::string message) {
        // A character fault earlier in the text, or at the place itself, comes
        // first.
        CheckText(offset + 1);
        throw XmlException(std::move(message), sourceName, LineAt(offset));
    }

    // The text ran out inside markup: named at its very end.
    [[noreturn]] void FailAtEnd(const std::string& message) { FailAt(text.size(), message); }

    // The text ran out with elements still open: named at the last line that
    // holds anything.
    [[noreturn]] void FailUnclosed() {
        std::size_t end = text.size();
        while (end > pos && IsXmlSpace(text[end - 1])) --end;
        FailAt(end > 0 ? end - 1 : 0, "the document ends before all its elements are closed");
    }

    // Checks the text up to at least offset (and a stretch beyond, so that the
    // check runs in long loops); a fault before offset is raised.
    void CheckText(std::size_t offset) {
        if (offset > text.size()) offset = text.size();
        // After a fault has been recorded no more text is scanned, so badOffset remains the
        // earliest one.
        if (offset > checkedTo && badOffset == std::string_view::npos) {
            // Asking for offset 100 in a long text scans the first 16384 bytes at once; further
            // requests within them cost two comparisons.
            const std::size_t to = std::min(text.size(), std::max(offset, checkedTo + 16 * 1024));
            checkedTo = ScanCharacters(checkedTo, to);
        }
        // A fault further ahead waits its turn: with one at 5000, nodes that end before it are
        // still delivered, and the error comes once a node reaches it.
        if (badOffset < offset) {
            const std::size_t at = badOffset;
            throw XmlException(badMessage, sourceName, LineAt(at));
        }
    }

    // Checks [from, to) (a character across `to` is checked whole) and
    // returns where it stopped; records the first fault.
    std::size_t ScanCharacters(std::size_t from, std::size_t to) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t n = text.size();
        std::size_t i = from;
        while (i < to) {
            // Runs of plain ASCII, eight at a time where the word has no
            // byte from 0x80 up and none below 0x20.
            while (i + 8 <= to) {
                std::uint64_t w;
                // Copying the bytes allows a read at any alignment.
                std::memcpy(&w, bytes + i, 8);
                constexpr std::uint64_t kOnes = 0x0101010101010101ull;
                constexpr std::uint64_t kHigh = 0x8080808080808080ull;
                // A byte below 0x20 borrows into its own top bit.
                if ((w & kHigh) != 0 || ((w - kOnes * 0x20) & ~w & kHigh) != 0) break;
                i += 8;
            }
            if (i >= to) break;
            const unsigned char c = bytes[i];
            if (kPlain[c]) {
                ++i;
                continue;
            }
            if (c < 0x80) {
                RecordBad(i, "the character 0x" + Hex(c) + " is not allowed in XML");
                return i;
            }
            std::uint32_t code = 0;
            std::size_t length = 0;
            // The range allowed for the second byte. Some first bytes narrow it, which rules out
            // forms longer than needed and codes that are out of range.
            std::uint8_t low = 0x80;
            std::uint8_t high = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                length = 2;
                code = c & 0x1Fu;
            } else if (c >= 0xE0 && c <= 0xEF) {
                length = 3;
                code = c & 0x0Fu;
                // A second byte below 0xA0 here would encode a character that fits in two bytes.
                if (c == 0xE0) low = 0xA0;
                if (c == 0xED) high = 0x9F;  // no surrogates
            } else if (c >= 0xF0 && c <= 0xF4) {
                length = 4;
                code = c & 0x07u;
                if (c == 0xF0) low = 0x90;
                // Any higher second byte would go beyond 0x10FFFF.
                if (c == 0xF4) high = 0x8F;
            } else {
                // Reached by continuation bytes standing alone, by 0xC0 and 0xC1, and by
                // everything from 0xF5 up.
                RecordBad(i, "the text is not valid UTF-8");
                return i;
            }
            // Measured against the end of the text, not of the stretch, because a character may
            // reach across to.
            if (i + length > n) {
                RecordBad(i, "the text is not valid UTF-8");
                return i;
            }
            for (std::size_t k = 1; k < length; ++k) {
                const unsigned char b = bytes[i + k];
                if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) {
                    RecordBad(i, "the text is not valid UTF-8");
                    return i;
                }
                code = (code << 6) | (b & 0x3Fu);
            }
            // After the checks above only U+FFFE and U+FFFF can still fail here.
            if (!IsXmlChar(code)) {
                RecordBad(i, "the character U+" + Hex(code) + " is not allowed in XML");
                return i;
            }
            i += length;
        }
        return i;
    }

    // Pads to at least four digits: 1 gives "0001", and 0xFFFE gives "FFFE".
    static std::string Hex(std::uint32_t value) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(value));
        return buffer;
    }

    // The message is stored with the place because CheckText may raise the fault only at a later
    // node.
    void RecordBad(std::size_t at, std::string message) {
        badOffset = at;
        badMessage = std::move(message);
    }

    // ---- scanning ----

    bool At(std::size_t at, std::string_view what) const { return text.compare(at, what.size(), what) == 0; }

    // Gives the text's size when nothing is found, so a caller can test a cut-off construct with
    // one comparison.
    std::size_t Find(std::string_view what, std::size_t from) const {
        const std::size_t at = text.find(what, from);
        return at == std::string_view::npos ? text.size() : at;
    }

    std::size_t SkipSpace(std::size_t at) const {
        while (at < text.size() && IsXmlSpace(text[at])) ++at;
        return at;
    }

    // The same, adding the line feeds passed over to breaks.
    std::size_t SkipSpace(std::size_t at, int& breaks) const {
        while (at < text.size() && IsXmlSpace(text[at])) {
            breaks += text[at] == '\n' ? 1 : 0;
            ++at;
        }
        return at;
    }

    // A name at `at`; its end, or `at` when none starts there. colon, when
    // given, tells whether the name holds a ':'.
    std::size_t ScanName(std::size_t at, bool* colon = nullptr) const {
        const char* end = text.data() + text.size();
        if (at >= text.size()) return at;
        const std::size_t first = NameStartLength(text.data() + at, end);
        if (first == 0) return at;
        const char* p = text.data() + at + first;
        // Gathers the flags of the name's characters, so that whether a ':' occurred is known
        // without searching the name again.
        std::uint8_t seen = kNameTable[static_cast<unsigned char>(text[at])];
        while (p < end) {
            const std::uint8_t kind = kNameTable[static_cast<unsigned char>(*p)];
            if ((kind & kNameChar) != 0) {
                seen |= kind;
                ++p;
            } else if ((kind & kWide) != 0) {
                // A wide character that may not stand in a name ends it; the caller then judges
                // what follows.
                const std::size_t length = WideNameChar(p, end, false);
                if (length == 0) break;
                p += length;
            } else {
                break;
            }
        }
        if (colon != nullptr) *colon = (seen & kColon) != 0;
        return static_cast<std::size_t>(p - text.data());
    }

    // The next '<' from `from`, or the end. Mostly a few characters of
    // white space away: a loop beats a call.
    std::size_t FindMarkup(std::size_t from) const {
        // Only the first 32 characters are searched by the loop; memchr takes over for longer
        // text.
        const std::size_t near = std::min(text.size(), from + 32);
        for (std::size_t i = from; i < near; ++i) {
            if (text[i] == '<') return i;
        }
        if (near == text.size()) return near;
        const void* lt = std::memchr(text.data() + near, '<', text.size() - near);
        return lt == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(lt) - text.data());
    }

    // Appends raw text with its line ends made "\n".
    void AppendRaw(std::string& out, std::size_t from, std::size_t to) const {
        if (!hasCarriageReturn) {
            out.append(text.data() + from, to - from);
            return;
        }
        for (std::size_t i = from; i < to; ++i) {
            if (text[i] == '\r') {
                out.push_back('\n');
                // Steps over the '\n' of a pair, so "a\r\nb\rc" becomes "a\nb\nc".
                if (i + 1 < to && text[i + 1] == '\n') ++i;
            } else {
                out.push_back(text[i]);
            }
        }
    }

    // Decodes the reference at `amp` into out; returns the offset after it.
    std::size_t AppendReference(std::string& out, std::size_t amp, std::size_t limit) {
        // limit is the first offset that does not belong to the surrounding text or value; a
        // reference that reaches it before its ';' is an error.
        std::size_t i = amp + 1;
        if (i < limit && text[i] == '#') {
            ++i;
            // Only a small 'x' marks a hexadecimal number: "&#x41;" and "&#65;" both give 'A'.
            const bool hex = i < limit && text[i] == 'x';
            if (hex) ++i;
            std::uint32_t code = 0;
            const std::size_t digits = i;
            while (i < limit) {
                const char c = text[i];
                int d = -1;
                if (c >= '0' && c <= '9') d = c - '0';
                if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                if (d < 0) break;
                code = code * (hex ? 16u : 10u) + static_cast<std::uint32_t>(d);
                // Held at this value, a long row of digits cannot wrap round to a valid code: the
                // next step is at most 0x110000 * 16 + 15, which fits in 32 bits, and is cut back
                // again.
                if (code > 0x10FFFF) code = 0x110000;  // stays out of range
                ++i;
            }
            if (i == digits || i >= limit || text[i] != ';') FailAt(amp, "malformed character reference");
            // Refuses, for example, 0 and the surrogates, which a literal character could not be
            // either.
            if (!IsXmlChar(code)) FailAt(amp, "the character reference &#" + std::string(text.substr(digits, i - digits)) + "; is not an XML character");
            AppendUtf8(static_cast<char32_t>(code), out);
            return i + 1;
        }
        // A named reference must be one of the five that XML defines itself.
        const std::size_t end = ScanName(i);
        if (end == i) FailAt(amp, "'&' must begin a reference (write &amp;)");
        if (end >= limit || text[end] != ';') FailAt(amp, "the entity reference is not ended with ';'");
        const std::string_view name = text.substr(i, end - i);
        char c = 0;
        if (name == "lt") c = '<';
        else if (name == "gt") c = '>';
        else if (name == "amp") c = '&';
        else if (name == "apos") c = '\'';
        else if (name == "quot") c = '"';
        else FailAt(amp, "Entity '" + std::string(name) + "' not defined");
        out.push_back(c);
        return end + 1;
    }

    // ---- nodes ----

    Attribute& AddAttribute() {
        // The pool grows only when each of its entries is in use. The reference returned holds
        // until the next call, because growing may move the entries.
        if (static_cast<std::size_t>(node.attributeCount) == attributes.size()) attributes.emplace_back();
        Attribute& a = attributes[static_cast<std::size_t>(node.attributeCount++)];
        a.name.clear();
        a.value.clear();
        return a;
    }

    // The pool belongs to the node being read, so the node argument has no influence. The index
    // must lie below that node's attributeCount.
    const Attribute& AttributeOf(const Node&, int index) const { return attributes[static_cast<std::size_t>(index)]; }

    void EndScope(int depth) {
        // Bindings are added while descending, so their depths never fall towards the back, and
        // those of the closing element are found by popping from there.
        while (bindingCount > 0 && bindings[bindingCount - 1].depth >= depth) {
            --bindingCount;
            // A count is needed because an inner element may declare a prefix again. When it
            // closes, the count falls from 2 to 1 and the outer declaration still holds.
            --prefixesInScope.find(bindings[bindingCount].prefix)->second;
        }
    }

    bool Declared(std::string_view prefix) const {
        // XML binds this prefix itself, so it needs no declaration.
        if (prefix == "xml") return true;
        const auto found = prefixesInScope.find(prefix);
        return found != prefixesInScope.end() && found->second > 0;
    }

    void Declare(std::string_view prefix, int depth) {
        if (bindingCount == bindings.size()) bindings.emplace_back();
        Binding& b = bindings[bindingCount++];
        b.prefix.assign(prefix);
        b.depth = depth;
        // The map's entry stays when its count returns to 0; Declared therefore asks for a count
        // above 0, not just for an entry.
        ++prefixesInScope.try_emplace(b.prefix, 0).first->second;
    }

    // Whether the element being read already has an attribute of the name.
    // A table takes over from the search once an element has many, so that
    // no element costs time growing with the square of its attributes.
    bool RepeatedAttribute(std::string_view name) {
        constexpr int kSearched = 16;
        const int count = node.attributeCount;
        // Must be called once per attribute, before AddAttribute raises the count, so that the
        // names compared are those of the earlier attributes.
        if (count < kSearched) {
            for (int k = 0; k < count; ++k) {
                const std::string_view other = attributeNames[static_cast<std::size_t>(k)];
                if (other.size() == name.size() && other[0] == name[0] && other == name) return true;
            }
            return false;
        }
        // The seventeenth attribute finds 16 before it and fills the table with them. The range
        // stops at count, because attributeNames may still hold names of an earlier element behind
        // it.
        if (count == kSearched) {
            manyNames.clear();
            manyNames.insert(attributeNames.begin(), attributeNames.begin() + count);
        }
        // The insertion both tests the name and records it for the attributes to come.
        return !manyNames.insert(name).second;
    }

    // version="1.n", then optionally encoding="name" and standalone="yes" or
    // "no", in that order.
    void CheckDeclaration(std::size_t start, std::string_view content) {
        static constexpr std::string_view kNames[] = {"version", "encoding", "standalone"};
        // The first part that may still follow. Searching from here on enforces the order and
        // refuses repeats.
        std::size_t next = 0;
        bool first = true;
        while (!content.empty()) {
            if (!first) {
                if (!IsXmlSpace(content.front())) FailAt(start, "malformed XML declaration: space expected");
                content = TrimXmlSpace(content);
            }
            // After the version next is 1, so standalone is found at 2 with the encoding left out.
            // After standalone next is 3 and any further part is an error.
            std::size_t kind = next;
            while (kind < 3 && content.substr(0, kNames[kind].size()) != kNames[kind]) ++kind;
            if (kind == 3 || (first && kind != 0)) {
                FailAt(start, first ? "malformed XML declaration: the version comes first"
                                    : "malformed XML declaration: unknown or misplaced part");
            }
            content = TrimXmlSpace(content.substr(kNames[kind].size()));
            if (content.empty() || content.front() != '=') FailAt(start, "malformed XML declaration: '=' expected");
            content = TrimXmlSpace(content.substr(1));
            if (content.empty() || (content.front() != '"' && content.front() != '\'')) {
                FailAt(start, "malformed XML declaration: a quoted value expected");
            }
            const std::size_t close = content.find(content.front(), 1);
            if (close == std::string_view::npos) FailAt(start, "malformed XML declaration: the value is not closed");
            const std::string_view value = content.substr(1, close - 1);
            bool good = !value.empty();
            if (kind == 0) {
                // "1.0" is the shortest version accepted; "1." and "2.0" are refused.
                good = value.size() >= 3 && value.substr(0, 2) == "1." &&
                       std::all_of(value.begin() + 2, value.end(), [](char c) { return c >= '0' && c <= '9'; });
            } else if (kind == 1) {
                // Setting bit 0x20 turns a capital ASCII letter into its small one, so one range
                // test covers both. The name must begin with a letter.
                good = good && ((value[0] | 0x20) >= 'a' && (value[0] | 0x20) <= 'z') &&
                       std::all_of(value.begin(), value.end(), [](char c) {
                           return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                                  c == '_' || c == '-';
                       });
            } else {
                good = value == "yes" || value == "no";
            }
            if (!good) FailAt(start, "malformed XML declaration: the " + std::string(kNames[kind]) + " is not valid");
            content = content.substr(close + 1);
            next = kind + 1;
            first = false;
        }
        if (first) FailAt(start, "malformed XML declaration: the version comes first");
    }

    // The declaration, when the text begins with one.
    bool ReadDeclaration(std::size_t start) {
        // White space must follow the name, so an instruction such as "<?xml-stylesheet" is not
        // taken for the declaration.
        if (!At(start, "<?xml") || start + 5 >= text.size() || !IsXmlSpace(text[start + 5])) return false;
        const std::size_t end = text.find("?>", start + 5);
        if (end == std::string_view::npos) FailAtEnd("the XML declaration is not closed");
        CheckText(end + 2);
        const std::string_view content = TrimXmlSpace(text.substr(start + 5, end - (start + 5)));
        CheckDeclaration(start, content);
        // The declaration opens the text, so its line is 1 without counting. The line cursor stays
        // at the start, and breaks inside the declaration are counted at the next node.
        node.Reset(XmlNodeType::XmlDeclaration, 0, 1);
        node.name = "xml";
        node.value.assign(content);
        pos = end + 2;
        current = &node;
        return true;
    }

    // Most text inside elements is the line feed and the spaces between two
    // tags: one pass finds its end, counts its lines and takes it whole.
    bool ReadIndentation(std::size_t start) {
        // The shortcut needs three things: '\n' as the only line end, an open element to take the
        // space setting from, and a line cursor standing exactly here, so that cursorLine is this
        // node's line.
        if (hasCarriageReturn || openElements == 0 || lineCursor != start) return false;
        const std::size_t n = text.size();
        std::size_t i = start;
        int breaks = 0;
        for (; i < n; ++i) {
            const char c = text[i];
            if (c == '\n') {
                ++breaks;
            } else if (c != ' ' && c != '\t') {
                break;
            }
        }
        // Other text, a reference or the end of the document follows. Nothing has been changed
        // yet, so ReadText can start over from the same place.
        if (i >= n || text[i] != '<') return false;
        CheckText(i);
        const bool preserve = preserveSpace[static_cast<std::size_t>(openElements - 1)];
        // Uses cursorLine before the breaks are added: the node's line is where the white space
        // begins.
        node.Reset(preserve ? XmlNodeType::SignificantWhitespace : XmlNodeType::Whitespace, openElements, cursorLine);
        node.value.assign(text.data() + start, i - start);
        cursorLine += breaks;
        lineCursor = i;
        pos = i;
        return true;
    }

    void ReadText() {
        const std::size_t start = pos;
        if (ReadIndentation(start)) return;
        const std::size_t end = FindMarkup(start);
        if (openElements == 0) {
            // Outside the root element only white space may stand; the message depends on whether
            // the root has already been read.
            for (std::size_t i = start; i < end; ++i) {
                if (!IsXmlSpace(text[i])) {
                    FailAt(i, rootSeen ? "Extra content at the end of the document" : "Start tag expected, '<' not found");
                }
            }
        } else if (end == text.size()) {
            // Text running to the end while an element is open means that its end tag never comes.
            FailUnclosed();
        }
        CheckText(end);
        node.Reset(XmlNodeType::Text, openElements, LineAt(start));
        std::string& out = node.value;
        bool blank = true;
        int breaks = 0;
        std::size_t from = start;
        for (std::size_t i = start; i < end; ++i) {
            switch (kTextTable[static_cast<unsigned char>(text[i])]) {
                case kTextPlain:
                    blank = false;
                    break;
                case kTextSpace:
                    break;
                case kTextNewLine:
                    ++breaks;
                    break;
                case kTextAmpersand:
                    blank = false;
                    AppendRaw(out, from, i);
                    // The plain run before the '&' has been appended; the decoded character
                    // follows it. The -1 makes up for the loop's own ++i, and from marks where the
                    // next plain run begins.
                    i = AppendReference(out, i, end) - 1;
                    from = i + 1;
                    break;
                case kTextBracket:
                    blank = false;
                    // Only the literal sequence is refused; "]]&gt;" passes and yields the same
                    // characters.
                    if (At(i, "]]>")) FailAt(i, "Sequence ']]>' not allowed in content");
                    break;
            }
        }
        if (!hasCarriageReturn && lineCursor == start) {
            // The lines of the text are counted on the way: the next node's
            // line is known.
            cursorLine += breaks;
            lineCursor = end;
        }
        AppendRaw(out, from, end);
        if (!blank) {
            // A reference may stand for white space only.
            blank = std::all_of(out.begin(), out.end(), IsXmlSpace);
        }
        if (blank) {
            // White space directly inside an element with xml:space="preserve" in force is
            // significant; elsewhere it is plain Whitespace.
            node.type = openElements > 0 && preserveSpace[static_cast<std::size_t>(openElements - 1)]
                            ? XmlNodeType::SignificantWhitespace
                            : XmlNodeType::Whitespace;
        }
        pos = end;
    }

    void ReadComment() {
        const std::size_t start = pos;
        const std::size_t dashes = Find("--", start + 4);
        // Find gives the text's size when there is no "--", so this covers both a missing end and
        // a text cut off right after the dashes.
        if (dashes + 2 >= text.size()) FailAtEnd("the comment is not closed");
        // The first "--" must be the one that closes the comment, so "<!-- a -- b -->" and a
        // comment ending in "--->" are refused.
        if (text[dashes + 2] != '>') FailAt(dashes, "Double hyphen within comment");
        CheckText(dashes + 3);
        node.Reset(XmlNodeType::Comment, openElements, LineAt(start));
        AppendRaw(node.value, start + 4, dashes);
        pos = dashes + 3;
    }

    void ReadProcessingInstruction() {
        const std::size_t start = pos;
        bool colon = false;
        const std::size_t nameEnd = ScanName(start + 2, &colon);
        if (nameEnd == start + 2) FailAt(start, "a processing instruction needs a target name");
        if (colon) FailAt(start, "colons are forbidden from processing instruction targets");
        const std::string_view target = text.substr(start + 2, nameEnd - (start + 2));
        // Compared without regard to case, so "XML" is refused as a target too. A proper
        // declaration at the start has already been taken by ReadDeclaration.
        if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l') {
            FailAt(start, "XML declaration allowed only at the start of the document");
        }
        std::size_t dataStart = nameEnd;
        // "<?a?>" has an empty value. Otherwise white space must follow the target and is dropped,
        // while space before the "?>" is kept: "<?a  b ?>" gives "b ".
        if (!At(nameEnd, "?>")) {
            if (nameEnd >= text.size() || !IsXmlSpace(text[nameEnd])) {
                FailAt(start, "processing instruction " + std::string(target) + ": space expected after the target");
            }
            dataStart = SkipSpace(nameEnd);
        }
        const std::size_t end = text.find("?>", dataStart);
        if (end == std::string_view::npos) FailAtEnd("the processing instruction is not closed");
        CheckText(end + 2);
        node.Reset(XmlNodeType::ProcessingInstruction, openElements, LineAt(start));
        node.name.assign(target);
        AppendRaw(node.value, dataStart, end);
        pos = end + 2;
    }

    void ReadCdata() {
        const std::size_t start = pos;
        if (openElements == 0) FailAt(start, "CDATA section outside the root element");
        node.Reset(XmlNodeType::CDATA, openElements, LineAt(start));
        std::size_t at = start;
        // Sections right after one another make one node.
        do {
            // 9 is the length of "<![CDATA[". Joining sections lets text contain the closing mark:
            // "<![CDATA[x]]]]><![CDATA[>y]]>" reads as "x]]>y".
            const std::size_t end = text.find("]]>", at + 9);
            if (end == std::string_view::npos) FailAtEnd("the CDATA section is not closed");
            CheckText(end + 3);
            // Kept byte for byte, carriage returns too: the writer's CDATA
            // reads back as it was written.
            node.value.append(text.data() + at + 9, end - (at + 9));
            at = end + 3;
        } while (At(at, "<![CDATA["));
        pos = at;
    }

    void ReadEndTag() {
        const std::size_t start = pos;
        const std::size_t nameEnd = ScanName(start + 2);
        if (nameEnd == start + 2) FailAt(start, "an end tag needs a name");
        // White space may stand between the name and the '>', but not before the name.
        const std::size_t close = SkipSpace(nameEnd);
        if (close >= text.size()) FailAtEnd("the document ends inside the end tag of '" + std::string(text.substr(start + 2, nameEnd - (start + 2))) + "'");
        if (text[close] != '>') FailAt(close, "the end tag is not closed with '>'");
        const std::string_view name = text.substr(start + 2, nameEnd - (start + 2));
        if (openElements == 0) FailAt(start, "Extra content at the end of the document");
        const std::string& open = openNames[static_cast<std::size_t>(openElements - 1)];
        // Names are compared as written, prefix included, with the innermost open element.
        if (name != open) {
            FailAt(start, "Opening and ending tag mismatch: " + open + " and " + std::string(name));
        }
        CheckText(close + 1);
        // Lowered before the node is filled, so that an end tag has the same depth as its start
        // tag; Skip and ReadElementContentAsString pair the two that way.
        --openElements;
        node.Reset(XmlNodeType::EndElement, openElements, LineAt(start));
        node.name.assign(name);
        // openElements is now the depth of the closed element, so exactly its own prefix
        // declarations are dropped.
        EndScope(openElements);
        pos = close + 1;
    }

    // Accepts "a:b" and names without a colon; refuses ":a", "a:", "a:b:c" and "a:1b".
    void CheckQualifiedName(std::size_t at, std::string_view name) {
        const std::size_t colon = name.find(':');
        if (colon == std::string_view::npos) return;
        if (colon == 0 || colon + 1 == name.size() || name.find(':', colon + 1) != std::string_view::npos ||
            NameStartLength(name.data() + colon + 1, name.data() + name.size()) == 0) {
            FailAt(at, "Failed to parse QName '" + std::string(name) + "'");
        }
    }

    [[noreturn]] void FailInsideStartTag() {
        FailAtEnd("the document ends inside the start tag of '" + node.name + "'");
    }

    void ReadStartTag() {
        const std::size_t start = pos;
        bool prefixed = false;
        const std::size_t nameEnd = ScanName(start + 1, &prefixed);
        if (nameEnd == start + 1) FailAt(start, "StartTag: invalid element name");
        if (openElements == 0 && rootSeen) FailAt(start, "Extra content at the end of the document");
        // Depths run from 0 to 255; an element inside 256 open ones is refused, even an empty one.
        if (openElements >= kMaxDepth) {
            FailAt(start, "Excessive depth in document: " + std::to_string(kMaxDepth));
        }
        const int depth = openElements;
        // LineAt also moves the line cursor to start when it was behind, which the shortcut at the
        // end of this method tests for.
        node.Reset(XmlNodeType::Element, depth, LineAt(start));
        const std::string_view name = text.substr(start + 1, nameEnd - (start + 1));
        if (prefixed) CheckQualifiedName(start, name);
        bool anyPrefixed = prefixed;
        node.name.assign(name);
        // An element takes over its parent's setting unless its own xml:space says otherwise; the
        // root begins with false.
        bool preserve = depth > 0 && preserveSpace[static_cast<std::size_t>(depth - 1)];
        bool namespaces = false;
        int breaks = 0;  // line feeds inside the tag
        std::size_t at = nameEnd;
        while (true) {
            // Each round reads one attribute or the end of the tag. at stands just behind the
            // previous part, so spaced equal to at means that no white space came between.
            const std::size_t spaced = SkipSpace(at, breaks);
            if (spaced >= text.size()) FailInsideStartTag();
            const char c = text[spaced];
            if (c == '>') {
                at = spaced + 1;
                break;
            }
            if (c == '/') {
                if (spaced + 1 >= text.size()) FailInsideStartTag();
                if (text[spaced + 1] != '>') FailAt(spaced, "expected '>' after '/' in the start tag");
                node.isEmpty = true;
                at = spaced + 2;
                break;
            }
            if (spaced == at) FailAt(spaced, "attributes construct error: space expected between attributes");
            const std::size_t attributeEnd = ScanName(spaced, &prefixed);
            if (attributeEnd == spaced) FailAt(spaced, "attributes construct error");
            const std::string_view attributeName = text.substr(spaced, attributeEnd - spaced);
            if (prefixed) CheckQualifiedName(spaced, attributeName);
            anyPrefixed = anyPrefixed || prefixed;
            std::size_t eq = SkipSpace(attributeEnd, breaks);
            if (eq >= text.size()) FailInsideStartTag();
            if (text[eq] != '=') FailAt(eq, "the attribute " + std::string(attributeName) + " has no value");
            const std::size_t quote = SkipSpace(eq + 1, breaks);
            if (quote >= text.size()) FailInsideStartTag();
            const char q = text[quote];
            if (q != '"' && q != '\'') FailAt(quote, "AttValue: \" or ' expected");
            if (RepeatedAttribute(attributeName)) {
                FailAt(spaced, "Attribute " + std::string(attributeName) + " redefined");
            }
            // Until the reordering below, attributeNames and attributes match index by index.
            if (static_cast<std::size_t>(node.attributeCount) == attributeNames.size()) attributeNames.emplace_back();
            attributeNames[static_cast<std::size_t>(node.attributeCount)] = attributeName;
            Attribute& a = AddAttribute();
            a.name.assign(attributeName);
            // a stays valid here, since no attribute is added while its value is read.
            const std::size_t valueEnd = ReadAttributeValue(a.value, quote + 1, q, breaks);
            if (attributeName[0] == 'x' && attributeName.size() >= 5 && attributeName.substr(0, 5) == "xmlns" &&
                (attributeName.size() == 5 || attributeName[5] == ':')) {
                namespaces = true;
                // A plain xmlns sets the default namespace and declares no prefix, so there is
                // nothing to record.
                if (attributeName.size() > 5) {
                    const std::string_view prefix = attributeName.substr(6);
                    if (prefix == "xmlns") FailAt(spaced, "the prefix xmlns cannot be declared");
                    if (prefix == "xml" && a.value != kXmlNamespace) FailAt(spaced, "the prefix xml cannot be bound elsewhere");
                    if (a.value.empty()) FailAt(spaced, "xmlns:" + std::string(prefix) + ": empty namespace name");
                    Declare(prefix, depth);
                }
            } else if (attributeName == "xml:space") {
                // Any other value leaves the inherited setting as it is.
                if (a.value == "preserve") preserve = true;
                if (a.value == "default") preserve = false;
            }
            at = valueEnd + 1;
        }
        // Comes before the prefix check, so that a bad character inside the tag is reported ahead
        // of an undeclared prefix.
        CheckText(at);
        // Every prefix must be declared on this element or around it.
        auto checkPrefix = [&](std::string_view qualified, std::string_view of) {
            const std::size_t colon = qualified.find(':');
            if (colon == std::string_view::npos) return;
            const std::string_view prefix = qualified.substr(0, colon);
            if (prefix == "xmlns" || Declared(prefix)) return;
            FailAt(start, "Namespace prefix " + std::string(prefix) + " on " + std::string(of) + " is not defined");
        };
        // Waits until the whole tag has been read, because a declaration may follow its use: <p:a
        // p:x="1" xmlns:p="u"/> is valid.
        if (anyPrefixed) {
            checkPrefix(node.name, node.name);
            for (int k = 0; k < node.attributeCount; ++k) {
                const std::string& attributeName = attributes[static_cast<std::size_t>(k)].name;
                checkPrefix(attributeName, attributeName);
            }
        }
        // The partition keeps the order within both groups. It moves only attributes, so
        // attributeNames no longer matches them afterwards.
        if (namespaces) {
            // Namespace declarations first, as the runtime's reader lists them.
            std::stable_partition(attributes.begin(), attributes.begin() + node.attributeCount, [](const Attribute& a) {
                return a.name.compare(0, 5, "xmlns") == 0 && (a.name.size() == 5 || a.name[5] == ':');
            });
        }
        rootSeen = true;
        if (node.isEmpty) {
            // No end tag node follows an empty element, so it is not put among the open ones. Its
            // prefix declarations have its own depth, which equals openElements, and the next
            // ReadNext drops them.
            emptyPending = true;
        } else {
            if (static_cast<std::size_t>(openElements) == openNames.size()) {
                openNames.emplace_back();
                preserveSpace.push_back(false);
            }
            openNames[static_cast<std::size_t>(openElements)].assign(name);
            preserveSpace[static_cast<std::size_t>(openElements)] = preserve;
            ++openElements;
        }
        if (!hasCarriageReturn && lineCursor == start) {
            // The tag's lines were counted on the way.
            cursorLine += breaks;
            lineCursor = at;
        }
        pos = at;
    }

    // The value from `from` up to the closing quote, as XML normalises it:
    // references decoded, each white space character (a CR LF pair counting
    // as one) a space. Returns where the closing quote stands.
    std::size_t ReadAttributeValue(std::string& out, std::size_t from, char quote, int& breaks) {
        // For a value in double quotes the mask holds kValueStop and kDoubleQuote, so an
        // apostrophe does not halt the scan.
        const std::uint8_t stop = kValueStop | (quote == '"' ? kDoubleQuote : kSingleQuote);
        const std::size_t n = text.size();
        std::size_t run = from;
        for (std::size_t i = from; i < n; ++i) {
            const char c = text[i];
            if ((kValueTable[static_cast<unsigned char>(c)] & stop) == 0) continue;
            if (c == quote) {
                // Ordinary characters are appended in whole runs; run marks the start of the one
                // not yet copied.
                out.append(text.data() + run, i - run);
                return i;
            }
            if (c == '&') {
                out.append(text.data() + run, i - run);
                // A decoded character is appended as it is, so "&#10;" keeps a line feed in the
                // value where a literal one becomes a space. The -1 makes up for the loop's ++i.
                i = AppendReference(out, i, n) - 1;
                run = i + 1;
            } else if (c == '<') {
                FailAt(i, "Unescaped '<' not allowed in attributes values");
            } else if (c == '\n' || c == '\t' || c == '\r') {
                out.append(text.data() + run, i - run);
                out.push_back(' ');
                breaks += c == '\n' ? 1 : 0;
                // Steps over the '\n' of a pair, so that "\r\n" gives one space and not two.
                if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
                run = i + 1;
            }
        }
        FailInsideStartTag();
    }

    // Chooses by the character after '<'. What is not an end tag, an instruction or a "<!" form
    // goes to ReadStartTag, which refuses a bad name.
    void ReadMarkup() {
        const std::size_t start = pos;
        if (start + 1 >= text.size()) FailAtEnd("the document ends inside markup");
        const char c = text[start + 1];
        if (c == '/') {
            ReadEndTag();
        } else if (c == '?') {
            ReadProcessingInstruction();
        } else if (c == '!') {
            if (At(start, "<!--")) {
                ReadComment();
            } else if (At(start, "<![CDATA[")) {
                ReadCdata();
            } else if (At(start, "<!DOCTYPE")) {
                // Without these declarations a document cannot define entities of its own, which
                // fits AppendReference knowing only the five built-in names.
                FailAt(start, "document type declarations are not allowed");
            } else {
                FailAt(start, "malformed markup after '<!'");
            }
        } else {
            ReadStartTag();
        }
    }

    bool ReadNext() {
        if (state == State::Initial) {
            state = State::Reading;
            // A byte order mark is skipped, and the character check and the line count both begin
            // behind it.
            const std::size_t start = At(0, kByteOrderMark) ? kByteOrderMark.size() : 0;
            pos = start;
            checkedTo = start;
            lineCursor = start;
            if (ReadDeclaration(start)) return true;
        }
        // The scope of an empty element ends only now, one step after its node was delivered.
        if (emptyPending) {
            emptyPending = false;
            EndScope(openElements);
        }
        // The text ends properly only with no element open and a root seen. An empty text thus
        // fails with the missing root.
        if (pos >= text.size()) {
            if (openElements > 0) FailUnclosed();
            if (!rootSeen) FailAt(text.size(), "the document has no root element");
            state = State::Eof;
            SetNone();
            return false;
        }
        current = &node;
        if (text[pos] == '<') {
            ReadMarkup();
        } else {
            ReadText();
        }
        return true;
    }

    [[noreturn]] void Fail(std::string message) {
        // Used for misuse by the caller or unexpected content, at the line of the current node, or
        // at the last counted line when that node has none. Unlike a fault met in ReadNext, it is
        // not kept in failure.
        throw XmlException(std::move(message), sourceName, current->line > 0 ? current->line : cursorLine);
    }

    void SetNone() {
        none.Reset(XmlNodeType::None, 0, cursorLine);
        current = &none;
    }
};

// These members are defined here because the unique_ptr can destroy an Impl only where the type is
// complete. A reader that was moved from holds no Impl and may only be destroyed or assigned to.
XmlReader::XmlReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
XmlReader::XmlReader(XmlReader&&) noexcept = default;
XmlReader& XmlReader::operator=(XmlReader&&) noexcept = default;
XmlReader::~XmlReader() = default;

XmlReader XmlReader::FromString(std::string text, std::string sourceName) {
    auto impl = std::make_unique<Impl>();
    impl->owned = std::move(text);
    // The view is taken after the move, from the string in its final place: a short string keeps
    // its characters inside the object, so a view of the parameter would be left dangling.
    impl->text = impl->owned;
    return Open(std::move(impl), std::move(sourceName));
}

// The text is not copied, so the caller has to keep it alive and unchanged while the reader is in
// use.
XmlReader XmlReader::Borrowing(std::string_view text, std::string sourceName) {
    auto impl = std::make_unique<Impl>();
    impl->text = text;
    return Open(std::move(impl), std::move(sourceName));
}

XmlReader XmlReader::Open(std::unique_ptr<Impl> impl, std::string sourceName) {
    impl->sourceName = std::move(sourceName);
    // One search through the whole text up front; the answer decides which line counting and
    // copying paths may be used.
    impl->hasCarriageReturn = impl->text.find('\r') != std::string_view::npos;
    impl->current = &impl->none;
    return XmlReader(std::move(impl));
}

bool XmlReader::Read() {
    Impl& s = *impl_;
    // A reader that has failed does not go on: each further call raises the same exception, with
    // the same line.
    if (s.failure) throw *s.failure;
    if (s.state == Impl::State::Eof) return false;
    s.attributeIndex = -1;
    try {
        return s.ReadNext();
    } catch (const XmlException& e) {
        s.failure = e;
        // Keeps Eof false after a fault, so that a broken document does not look like one read to
        // its end.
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

// The reference leads into buffers that are used again, so the string changes with the next Read.
// A caller who needs it longer must copy it.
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
    // An attribute lies one level below its element: on an attribute of the root this gives 1.
    return impl_->current->depth + (impl_->attributeIndex >= 0 ? 1 : 0);
}

bool XmlReader::IsEmptyElement() const {
    return impl_->attributeIndex < 0 && impl_->current->isEmpty;
}

int XmlReader::LineNumber() const {
    // An attribute reports its element's line, that of the '<', even if it stands further down in
    // the tag.
    return impl_->current->line;
}

const std::string& XmlReader::SourceName() const {
    return impl_->sourceName;
}

int XmlReader::AttributeCount() const {
    return impl_->current->attributeCount;
}

// Looks at the element's attributes whether the reader stands on the element or on one of them,
// and leaves the position alone. A missing attribute gives nullopt, an empty one an empty string.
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
    // On the node itself the index is -1, so the first call moves to attribute 0.
    return MoveToAttribute(impl_->attributeIndex + 1);
}

bool XmlReader::MoveToAttribute(int index) {
    Impl& s = *impl_;
    // A failed move leaves the reader where it was, so a loop over the attributes ends on the last
    // one until MoveToElement is called.
    if (index < 0 || index >= s.current->attributeCount) return false;
    s.attributeIndex = index;
    return true;
}

bool XmlReader::MoveToElement() {
    if (impl_->attributeIndex < 0) return false;
    impl_->attributeIndex = -1;
    return true;
}

// Moves past the current node. For an element with content this reads up to its own end tag and
// one node further; an empty element or any other node takes a single Read.
void XmlReader::Skip() {
    MoveToElement();
    Impl& s = *impl_;
    if (s.current->type == XmlNodeType::Element && !s.current->isEmpty) {
        const int elementDepth = s.current->depth;
        while (Read()) {
            // Elements nested inside have a greater depth, so the first end tag at this depth is
            // the matching one.
            if (s.current->type == XmlNodeType::EndElement && s.current->depth == elementDepth) break;
        }
    }
    Read();
}

XmlNodeType XmlReader::MoveToContent() {
    // On an attribute the answer is its element, which is content already, so nothing is read.
    if (MoveToElement()) return XmlNodeType::Element;
    do {
        // The current node is judged before any reading, so a reader already on content stays
        // there. Comments, instructions, white space and the declaration are passed over.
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
    // After a fault the current node is empty; raising the stored exception gives the real cause
    // rather than a complaint about the node's type.
    if (s.failure) throw *s.failure;
    if (s.current->type != XmlNodeType::Element) {
        s.Fail(std::string("element text was asked for on a ") + XmlNodeTypeName(s.current->type) + " node");
    }
    if (s.current->isEmpty) {
        Read();
        return {};
    }
    // Copied because the next Read overwrites the node's name.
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
                // Text, CDATA and white space are joined, while comments and instructions are
                // passed over: <a>x<!-- c -->y</a> gives "xy".
                content += node.value;
                break;
            case XmlNodeType::Element:
                s.Fail("element '" + elementName + "' holds element '" + node.name +
                       "' where only text may stand");
            case XmlNodeType::EndElement:
                if (node.depth == elementDepth) {
                    // Steps past the end tag, so the reader is left on the node after the element,
                    // as it also is for an empty one.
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
