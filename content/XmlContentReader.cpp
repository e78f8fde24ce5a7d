/*
 * Drives the reading of one XML element. ReadElement checks the name, passes the attributes to
 * ParseAttributes and then walks the child nodes, handing them to ReadChild until the matching end
 * tag. Derived kinds override these hooks and fetch their values with the TryGet methods;
 * attributes nobody asked for are warned about. A refusal travels up as false, a malformed value
 * mostly as an exception that is given the document and line on its way out. The place being read
 * is also kept per thread, for code that has no reader at hand.
 */
#include "content/XmlContentReader.h"

#include <cxxabi.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <memory>
#include <typeinfo>

#include "content/ContentMessages.h"
#include "content/ContentVocabulary.h"
#include "engine/Debug.h"

namespace game {
namespace {

namespace words = ContentVocabulary;

// Every line the reader writes; the parts between them are fixed by the
// reading protocol, the wording is ours.
constexpr std::string_view kBaseId = "(reader)";
constexpr std::string_view kNotABoolean = "Not a boolean (expected \"true\" or \"false\"): ";
// Numbered pieces belong to one message and are joined in order with the variable parts between
// them, such as: Element "a" found where "b" was expected. They carry their own spaces and quotes,
// as Cat adds none.
constexpr std::string_view kWrongName1 = "Element \"";
constexpr std::string_view kWrongName2 = "\" found where \"";
constexpr std::string_view kWrongName3 = "\" was expected";
constexpr std::string_view kAttributesFailed1 = "Missing or invalid attributes";
constexpr std::string_view kAttributesFailed2 = ": ";
constexpr std::string_view kAttributesFailed3 = " \"";
constexpr std::string_view kAttributesFailed4 = "\" read as \"";
constexpr std::string_view kAttributesFailed5 = "\"";
constexpr std::string_view kLeftover1 = ": ";
constexpr std::string_view kLeftover2 = " attribute(s) not read, the first is \"";
constexpr std::string_view kLeftover3 = "\"";
constexpr std::string_view kInputEnds = "The document ends inside element ";
constexpr std::string_view kChildrenRefused = "Some children were refused in element ";
constexpr std::string_view kWrongEndTag1 = "Reading \"";
constexpr std::string_view kWrongEndTag2 = "\": end tag \"";
constexpr std::string_view kWrongEndTag3 = "\" found, expected \"";
constexpr std::string_view kWrongEndTag4 = "\"";
constexpr std::string_view kWrongDepth1 = "Reading \"";
constexpr std::string_view kWrongDepth2 = "\": end tag at depth ";
constexpr std::string_view kWrongDepth3 = ", expected depth ";
constexpr std::string_view kRefused1 = "Child refused";
constexpr std::string_view kRefused2 = ": ";
constexpr std::string_view kRefused3 = " \"";
constexpr std::string_view kRefused4 = "\" inside \"";
constexpr std::string_view kRefused5 = "\"";

// The parts are only views. A temporary such as the result of Number lives until the end of the
// calling expression, which is long enough because the text is copied here.
std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text += part;
    return text;
}

std::string Number(long long value) { return engine::FormatInt(value); }

// Messages are for content authors: namespaces say nothing to them.
// "game::XmlKeyframeReader<double, engine::Vector3>" becomes
// "XmlKeyframeReader<double, Vector3>".
std::string WithoutQualifiers(std::string_view name) {
    constexpr std::string_view anonymous = "(anonymous namespace)";
    std::string plain;
    std::size_t i = 0;
    while (i < name.size()) {
        std::size_t end = i;
        // Tested before the identifier scan, because the marker starts with a bracket and holds a
        // space, so the scan would take it apart.
        if (name.substr(i, anonymous.size()) == anonymous) {
            end = i + anonymous.size();
        } else {
            // The cast is needed because isalnum is undefined for negative char values.
            while (end < name.size() && (std::isalnum(static_cast<unsigned char>(name[end])) || name[end] == '_')) {
                ++end;
            }
        }
        // A name followed by "::" is a qualifier and is dropped together with the colons; other
        // names are kept, and punctuation is copied one character at a time. "a::B<c::D>" thus
        // becomes "B<D>". At the end of the text substr gives an empty view, which is not "::".
        if (end > i && name.substr(end, 2) == "::") {
            i = end + 2;
        } else if (end > i) {
            plain.append(name.substr(i, end - i));
            i = end;
        } else {
            plain += name[i++];
        }
    }
    return plain;
}

std::string_view KindName(const engine::XmlReader& reader) {
    return engine::XmlNodeTypeName(reader.NodeType());
}

// The pieces of a number list, empty pieces dropped.
std::vector<std::string_view> NonEmptyPieces(std::string_view text, std::string_view separator) {
    // The pieces are views into the text, so the caller keeps the text alive while it uses them.
    std::vector<std::string_view> pieces = TextSeparators::SplitKeepEmpty(text, separator);
    std::erase_if(pieces, [](std::string_view piece) { return piece.empty(); });
    return pieces;
}

// A number of a number list; a malformed one is a content error.
float ParseListFloat(std::string_view piece) {
    try {
        return engine::ParseFloat(piece);
    } catch (const std::exception& error) {
        // Quotes the single piece, so the author sees which number of a long list is malformed.
        ContentError::Throw("\"" + std::string(piece) + "\" in a number list: " + error.what());
    }
}

}  // namespace

// ---- Virtual operations ----------------------------------------------------

std::string_view XmlContentReader::GetId() const { return kBaseId; }

std::string_view XmlContentReader::GetElementName() const { return words::BaseElement; }

// A kind without children needs no override: comments pass and any other node is refused.
bool XmlContentReader::ReadChild(engine::XmlReader& reader) { return IsComment(reader); }

// Takes nothing and still succeeds, so attributes on such an element lead to a warning rather than
// a failure.
bool XmlContentReader::ParseAttributes(Attributes&) { return true; }

// ---- Reading ---------------------------------------------------------------

bool XmlContentReader::IsComment(const engine::XmlReader& reader) {
    return reader.NodeType() == engine::XmlNodeType::Comment;
}

XmlContentReader::Attributes XmlContentReader::ReadAttributes(engine::XmlReader& reader) {
    Attributes attributes;
    if (reader.MoveToFirstAttribute()) {
        do {
            attributes.AddBorrowed(reader.Name(), reader.Value());
        } while (reader.MoveToNextAttribute());
    }
    // The loop leaves the reader on an attribute. Without this step the name, node type and
    // emptiness asked for later would not be the element's.
    reader.MoveToElement();
    return attributes;
}

bool XmlContentReader::CheckName(const engine::XmlReader& reader) const {
    std::string_view expected = GetElementName();
    // The wildcard name accepts whatever element the reader stands on.
    if (expected == words::AnyElement || reader.Name() == expected) return true;
    LogContentError(reader, Cat({kWrongName1, reader.Name(), kWrongName2, expected, kWrongName3}));
    return false;
}

bool XmlContentReader::ParseAttributesChecked(engine::XmlReader& reader) {
    // Without attributes ParseAttributes is not called at all: fields keep their initial values,
    // and a check for a required attribute inside it does not run.
    if (!reader.HasAttributes()) return true;
    Attributes attributes = ReadAttributes(reader);
    bool ok;
    {
        // Lets code called from ParseAttributes ask CurrentSourceName and CurrentLine for this
        // element. The inner block ends the scope before anything is logged below.
        const PlaceScope place(reader.SourceName(), reader.LineNumber());
        try {
            ok = ParseAttributes(attributes);
        } catch (...) {
            RethrowWithPlace(reader);
        }
    }
    // Does not return yet, so leftover attributes are reported too; a misspelt name often explains
    // the missing one.
    if (!ok) {
        LogContentError(reader, Cat({kAttributesFailed1, kAttributesFailed2, KindName(reader),
                                     kAttributesFailed3, reader.Name(), kAttributesFailed4,
                                     GetElementName(), kAttributesFailed5}));
    }
    if (!attributes.Empty()) {
        // The element reads on without them: a misspelt name, or one this
        // kind does not know, would otherwise go unseen.
        LogContentWarning(reader, Cat({ClassName(), words::CornerSeparator, GetId(), kLeftover1,
                                       Number(attributes.Count()), kLeftover2,
                                       attributes.FirstName(), kLeftover3}));
    }
    return ok;
}

namespace {
struct Place {
    std::string_view sourceName;
    int line = 0;
};
// One per thread, so documents read in parallel do not overwrite each other's place.
thread_local Place currentPlace;
}  // namespace

XmlContentReader::PlaceScope::PlaceScope(std::string_view sourceName, int line)
    : sourceName_(currentPlace.sourceName), line_(currentPlace.line) {
    currentPlace = Place{sourceName, line};
}

// Runs during unwinding as well, so an exception does not leave the place of a dead scope behind.
XmlContentReader::PlaceScope::~PlaceScope() { currentPlace = Place{sourceName_, line_}; }

std::string_view XmlContentReader::CurrentSourceName() { return currentPlace.sourceName; }

int XmlContentReader::CurrentLine() { return currentPlace.line; }

bool XmlContentReader::ReadChildStamped(engine::XmlReader& reader) {
    // What a child's reader makes of it (a reference built from a parameter
    // table, say) is placed at the child.
    const PlaceScope place(reader.SourceName(), reader.LineNumber());
    try {
        return ReadChild(reader);
    } catch (...) {
        // Does not return, so no result is needed after the handler.
        RethrowWithPlace(reader);
    }
}

// Expects the reader on the element's start tag. On success it stands on the matching end tag, or
// still on the element itself when that is empty, so the caller's next Read goes on behind it.
// After a failure the position depends on how far reading got.
bool XmlContentReader::ReadElement(engine::XmlReader& reader) {
    if (!CheckName(reader)) return false;
    // For the wildcard kind, failed attributes are logged but the children are still read.
    if (!ParseAttributesChecked(reader) && GetElementName() != words::AnyElement) return false;
    // An empty element has no end tag. The loop below would take the following nodes, and finally
    // the parent's end tag, for its own.
    if (reader.IsEmptyElement()) return true;

    // Kept as a copy, because the reader's name changes with each node while the end tag must
    // match the start.
    const std::string name = reader.Name();
    const int depth = reader.Depth();
    // A refused child does not end the loop by itself. The refusal is remembered until the end
    // tag, so later ones can be logged in the same pass.
    bool childrenOk = true;
    bool advance = true;
    while (true) {
        // After a skipped element the reader already stands on the next node.
        bool ended = advance ? !reader.Read() : reader.Eof();
        advance = true;
        if (ended) {
            LogContentError(reader, Cat({kInputEnds, name}));
            return false;
        }
        switch (reader.NodeType()) {
            // Indentation between children carries no content and is not offered to ReadChild.
            case engine::XmlNodeType::Whitespace:
                break;
            case engine::XmlNodeType::EndElement:
                // Catches a child reader that stopped too early. For an element at depth 2, a
                // child left half read shows its own end tag at depth 3, which must not close this
                // element.
                if (reader.Depth() != depth) {
                    LogContentError(reader, Cat({kWrongDepth1, GetElementName(), kWrongDepth2,
                                                 Number(reader.Depth()), kWrongDepth3, Number(depth)}));
                    return false;
                }
                // The right depth with another name means a child reader ran past this element's
                // end, and the tag found belongs to a sibling.
                if (reader.Name() != name) {
                    LogContentError(reader, Cat({kWrongEndTag1, GetElementName(), kWrongEndTag2,
                                                 reader.Name(), kWrongEndTag3, name, kWrongEndTag4}));
                    return false;
                }
                if (childrenOk) return true;
                LogContentError(reader, Cat({kChildrenRefused, GetElementName()}));
                return false;
            case engine::XmlNodeType::Element: {
                if (reader.Name() == words::SkipElement) {
                    reader.Skip();
                    // Another Read would lose the node Skip stopped on, which may be this
                    // element's end tag.
                    advance = false;
                    break;
                }
                // Taken before ReadChild, which may have moved on when it refuses.
                const int line = reader.LineNumber();
                const std::string childName = reader.Name();
                // ReadChild has to leave the reader on the last node of the child, since the next
                // Read starts from there. Nothing here moves it past a refused child.
                if (!ReadChildStamped(reader)) {
                    LogContentError(reader.SourceName(), line,
                                    Cat({kRefused1, kRefused2,
                                         engine::XmlNodeTypeName(engine::XmlNodeType::Element),
                                         kRefused3, childName, kRefused4, GetElementName(),
                                         kRefused5}));
                    childrenOk = false;
                }
                break;
            }
            // Text, comments and other nodes. A refusal gets no line of its own here, unlike that
            // of an element; ReadChild logs the details if it wants them known.
            default:
                if (!ReadChildStamped(reader)) childrenOk = false;
                break;
        }
    }
}

// Moves to the end tag of the current element and stops on it, not behind it. Comparing depths is
// enough, as nested elements of the same name lie deeper. Does nothing on an empty element or
// another node, and returns quietly when the input ends first.
void XmlContentReader::ConsumeElement(engine::XmlReader& reader) {
    if (reader.NodeType() != engine::XmlNodeType::Element || reader.IsEmptyElement()) return;
    const int depth = reader.Depth();
    while (reader.Read()) {
        if (reader.NodeType() == engine::XmlNodeType::EndElement && reader.Depth() == depth) return;
    }
}

std::string XmlContentReader::ClassName() const {
    // Taken through the object, so typeid gives the derived kind being read and not this base
    // class.
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, so it has to be released with free, not
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // If demangling fails the raw name is used, so the message still says something.
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    return WithoutQualifiers(name);
}

void StampContentError(ContentError& error, const engine::XmlReader& reader) {
    if (error.line() == 0) error.SetPlace(reader.SourceName(), reader.LineNumber());
}

// Call only from inside a catch block: the bare throw picks up the exception being handled, and
// without one it ends the process. An exception that is not derived from std::exception matches no
// handler and goes on unchanged.
void RethrowWithPlace(const engine::XmlReader& reader) {
    try {
        throw;
    } catch (ContentError& error) {
        // Caught by reference, so the stamp goes into the very object that is thrown on, and its
        // exact type is kept.
        StampContentError(error, reader);
        throw;
    } catch (const engine::XmlException&) {
        throw;  // already names the document and line
    } catch (const std::exception& error) {
        // Thrown and caught on the spot to get a ContentError that can be stamped before it
        // leaves. A std::out_of_range, for example, goes on as a ContentError with the same text.
        try {
            ContentError::Throw(error.what());
        } catch (ContentError& wrapped) {
            StampContentError(wrapped, reader);
            throw;
        }
    }
}

// ---- Takers ----------------------------------------------------------------

const std::string* XmlContentReader::Take(Attributes& attributes, std::string_view name) {
    return attributes.Take(name);
}

// Like the other takers, it overwrites out even when the attribute is absent. A caller with a
// default of its own has to set it after a false result, not before the call.
bool XmlContentReader::TryGetString(Attributes& attributes, std::string_view name, std::string& out) {
    const std::string* text = Take(attributes, name);
    if (text != nullptr) {
        out = *text;
    } else {
        out.clear();
    }
    return text != nullptr;
}

// For attributes that are accepted but whose value is not needed; it keeps them out of the
// leftover warning.
bool XmlContentReader::TryConsume(Attributes& attributes, std::string_view name) {
    return attributes.Remove(name);
}

// False means absent, with 0 in out. A present value is parsed inside ConvertAttribute, which is
// also given the attribute's name and text. The other number takers work the same way.
bool XmlContentReader::TryGetInt(Attributes& attributes, std::string_view name, std::int32_t& out) {
    const std::string* text = Take(attributes, name);
    out = text ? ConvertAttribute(name, *text, [&] { return engine::ParseInt32(*text); }) : 0;
    return text != nullptr;
}

bool XmlContentReader::TryGetLong(Attributes& attributes, std::string_view name, std::int64_t& out) {
    const std::string* text = Take(attributes, name);
    out = text ? ConvertAttribute(name, *text, [&] { return engine::ParseInt64(*text); }) : 0;
    return text != nullptr;
}

bool XmlContentReader::TryGetUInt(Attributes& attributes, std::string_view name, std::uint32_t& out) {
    const std::string* text = Take(attributes, name);
    out = text ? ConvertAttribute(name, *text, [&] { return engine::ParseUInt32(*text); }) : 0u;
    return text != nullptr;
}

bool XmlContentReader::TryGetFloat(Attributes& attributes, std::string_view name, float& out) {
    const std::string* text = Take(attributes, name);
    out = text ? ConvertAttribute(name, *text, [&] { return engine::ParseFloat(*text); }) : 0.0f;
    return text != nullptr;
}

bool XmlContentReader::TryGetDouble(Attributes& attributes, std::string_view name, double& out) {
    const std::string* text = Take(attributes, name);
    out = text ? ConvertAttribute(name, *text, [&] { return engine::ParseDouble(*text); }) : 0.0;
    return text != nullptr;
}

// The result, not out, tells a written "false" (true is returned) from an absent attribute (false
// is returned). Other text, such as "1", is logged and then treated as absent instead of throwing.
bool XmlContentReader::TryGetBool(Attributes& attributes, std::string_view name, bool& out) {
    const std::string* text = Take(attributes, name);
    out = false;
    if (!text) return false;
    if (*text == words::TrueWord) {
        out = true;
        return true;
    }
    if (*text == words::FalseWord) return true;
    LogAttributeError(Cat({kNotABoolean, *text}));
    return false;
}

bool XmlContentReader::TryGetColor(Attributes& attributes, std::string_view name, engine::Color& out) {
    const std::string* text = Take(attributes, name);
    if (!text) {
        constexpr float nan = std::numeric_limits<float>::quiet_NaN();
        // NaN marks a colour that was not given. It compares unequal even to itself, so test for
        // it with isnan, not with ==.
        out = engine::Color(nan, nan, nan, nan);
        return false;
    }
    // The colour is one signed integer with alpha in the top byte, then red, green and blue.
    // -65536 has the bits 0xffff0000: red and alpha are 255 / 255 = 1, green and blue are 0.
    const std::int32_t argb = ConvertAttribute(name, *text, [&] { return engine::ParseInt32(*text); });
    const auto bits = static_cast<std::uint32_t>(argb);
    auto channel = [bits](int shift) { return static_cast<float>((bits >> shift) & 0xffu) / 255.0f; };
    out = engine::Color(channel(16), channel(8), channel(0), channel(24));
    return true;
}

bool XmlContentReader::TryGetEasing(Attributes& attributes, std::string_view name, const Ease*& out) {
    const std::string* text = Take(attributes, name);
    // Absent means linear easing, so out can be used even when the result is false.
    out = text ? Ease::Parse(std::string_view(*text)) : &Ease::Linear();
    return text != nullptr;
}

bool XmlContentReader::TryGetCell(Attributes& attributes, std::string_view name, CellCoord& out) {
    const std::string* text = Take(attributes, name);
    // Absent gives the Unset cell, which the caller can tell from a cell that was read.
    out = text ? ConvertAttribute(name, *text, [&] { return CellCoord::Parse(*text); }) : CellCoord::Unset;
    return text != nullptr;
}

bool XmlContentReader::TryGetVector2(Attributes& attributes, std::string_view name,
                                     engine::Vector2& out) {
    const std::string* text = Take(attributes, name);
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Three outcomes: absent gives NaN and false, two numbers give the vector, any other count
    // gives the zero vector and still true. A piece that is not a number throws. The larger
    // vectors follow the same pattern.
    out = text ? ConvertAttribute(name, *text, [&] { return Vector2Parser::Parse(*text); })
               : engine::Vector2(nan, nan);
    return text != nullptr;
}

bool XmlContentReader::TryGetVector3(Attributes& attributes, std::string_view name,
                                     engine::Vector3& out) {
    const std::string* text = Take(attributes, name);
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    out = text ? ConvertAttribute(name, *text, [&] { return Vector3Parser::Parse(*text); })
               : engine::Vector3(nan, nan, nan);
    return text != nullptr;
}

bool XmlContentReader::TryGetVector4(Attributes& attributes, std::string_view name,
                                     engine::Vector4& out) {
    const std::string* text = Take(attributes, name);
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    out = text ? ConvertAttribute(name, *text, [&] { return Vector4Parser::Parse(*text); })
               : engine::Vector4(nan, nan, nan, nan);
    return text != nullptr;
}

bool XmlContentReader::TryGetBounds(Attributes& attributes, std::string_view name,
                                    engine::Bounds& out) {
    const std::string* text = Take(attributes, name);
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Absent gives NaN in centre and size alike, while a value without exactly two corners gives
    // zero bounds.
    out = text ? ConvertAttribute(name, *text, [&] { return BoundsParser::Parse(*text); })
               : engine::Bounds(engine::Vector3(nan, nan, nan), engine::Vector3(nan, nan, nan));
    return text != nullptr;
}

bool XmlContentReader::TryGetDoubleRect(Attributes& attributes, std::string_view name, RectD& out) {
    const std::string* text = Take(attributes, name);
    // Absent gives the empty rectangle here, not NaN as for vectors and bounds.
    out = text ? ConvertAttribute(name, *text, [&] { return RectD::Parse(*text); }) : RectD::Empty;
    return text != nullptr;
}

bool XmlContentReader::TryGetMatrix(Attributes& attributes, std::string_view name,
                                    TransformMatrix& out) {
    const std::string* text = Take(attributes, name);
    if (!text) {
        // The invalid matrix, and not the identity, so a missing matrix can be told from one that
        // changes nothing.
        out = TransformMatrix::Invalid();
        return false;
    }
    out = ConvertAttribute(name, *text, [&] {
        std::vector<float> numbers = ParseFloatList(*text);
        // Stricter than the vectors: too few numbers are an error, not a zero value. Numbers after
        // the sixteenth must still parse but are ignored.
        if (numbers.size() < 16) {
            throw ContentError("a matrix needs 16 numbers, found " + Number(static_cast<long long>(numbers.size())));
        }
        return TransformMatrix(std::span<const float>(numbers.data(), 16));
    });
    return true;
}

bool XmlContentReader::TryGetStringArray(Attributes& attributes, std::string_view name,
                                         std::string_view separator, std::vector<std::string>& out) {
    const std::string* text = Take(attributes, name);
    out.clear();
    if (!text) return false;
    // Empty pieces are kept, so indexes match the text: with the separator "|", "a||b" gives "a",
    // "" and "b".
    for (std::string_view piece : TextSeparators::SplitKeepEmpty(*text, separator)) {
        out.emplace_back(piece);
    }
    return true;
}

bool XmlContentReader::TryGetPointArray(Attributes& attributes, std::string_view name,
                                        std::string_view separator, std::vector<engine::Vector2>& out) {
    const std::string* text = Take(attributes, name);
    out.clear();
    if (!text) return false;
    ConvertAttribute(name, *text, [&] {
        // An empty piece holds no numbers and becomes the zero point, which keeps later points at
        // their index. If a piece throws, out keeps the points read before it.
        for (std::string_view piece : TextSeparators::SplitKeepEmpty(*text, separator)) {
            out.push_back(Vector2Parser::Parse(piece));
        }
    });
    return true;
}

bool XmlContentReader::TryGetRectArray(Attributes& attributes, std::string_view name,
                                       std::string_view separator, std::vector<engine::Rect>& out) {
    const std::string* text = Take(attributes, name);
    out.clear();
    if (!text) return false;
    ConvertAttribute(name, *text, [&] {
        // The separator must differ from the one between numbers. Otherwise each piece would hold
        // a single number and come out as a zero rectangle.
        for (std::string_view piece : TextSeparators::SplitKeepEmpty(*text, separator)) {
            out.push_back(RectParser::Parse(piece));
        }
    });
    return true;
}

// ---- Value parsers ---------------------------------------------------------

// Every piece of the list is parsed (a malformed one is an error wherever it
// stands); the first few numbers are kept. Returns how many there were. The
// vector and rectangle attributes of a large document are read without
// building a list for each.
template <std::size_t N>
std::size_t ParseFloats(std::string_view text, std::array<float, N>& out) {
    std::size_t count = 0;
    std::size_t from = 0;
    // Runs once more when from equals the size, which handles empty text and a trailing separator
    // as an empty piece. After the last piece from lies beyond the size and the loop ends.
    while (from <= text.size()) {
        std::size_t at = text.find(words::ListSeparator, from);
        if (at == std::string_view::npos) at = text.size();
        const std::string_view piece = text.substr(from, at - from);
        if (!piece.empty()) {
            const float number = ParseListFloat(piece);
            // Numbers beyond N are counted but not stored, so the caller can tell an exact fit
            // from too many: three numbers with N = 2 return 3 and the value is rejected.
            if (count < N) out[count] = number;
            ++count;
        }
        from = at + words::ListSeparator.size();
    }
    return count;
}

// For lists whose length is not fixed, such as the matrix, where the caller checks the count.
// Empty text gives an empty list.
std::vector<float> ParseFloatList(std::string_view text) {
    std::vector<float> numbers;
    for (std::string_view piece : NonEmptyPieces(text, words::ListSeparator)) {
        numbers.push_back(ParseListFloat(piece));
    }
    return numbers;
}

engine::Vector2 Vector2Parser::Parse(std::string_view text) {
    std::array<float, 2> n{};
    // The count must match exactly; a partly filled array is not used.
    return ParseFloats(text, n) == 2 ? engine::Vector2(n[0], n[1]) : engine::Vector2::zero();
}

engine::Vector3 Vector3Parser::Parse(std::string_view text) {
    std::array<float, 3> n{};
    return ParseFloats(text, n) == 3 ? engine::Vector3(n[0], n[1], n[2]) : engine::Vector3::zero();
}

engine::Vector4 Vector4Parser::Parse(std::string_view text) {
    std::array<float, 4> n{};
    return ParseFloats(text, n) == 4 ? engine::Vector4(n[0], n[1], n[2], n[3]) : engine::Vector4::zero();
}

engine::Rect RectParser::Parse(std::string_view text) {
    std::array<float, 4> n{};
    // Four numbers are passed on in the order written; any other count gives a rectangle of zeros.
    return ParseFloats(text, n) == 4 ? engine::Rect(n[0], n[1], n[2], n[3]) : engine::Rect(0, 0, 0, 0);
}

engine::Bounds BoundsParser::Parse(std::string_view text) {
    std::vector<std::string_view> corners = NonEmptyPieces(text, words::CornerSeparator);
    // A single corner, or more than two, gives bounds of no size at the origin.
    if (corners.size() != 2) return engine::Bounds(engine::Vector3::zero(), engine::Vector3::zero());
    engine::Vector3 first = Vector3Parser::Parse(corners[0]);
    engine::Vector3 second = Vector3Parser::Parse(corners[1]);
    // Turns two opposite corners into centre and size: (0, 0, 0) and (2, 4, 6) give centre (1, 2,
    // 3) and size (2, 4, 6). The lower corner has to come first, or the size turns negative.
    return engine::Bounds((first + second) / 2.0f, second - first);
}

}  // namespace game
