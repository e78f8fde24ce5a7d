// Base of every object read from content XML. An element's attributes become
// a dictionary that the typed takers empty one by one; its children are read
// with strict name and depth checks; whatever no taker consumed is reported.
//
// A new element kind overrides GetElementName (its element name),
// ParseAttributes (the takers of its attributes) and, when it has children,
// ReadChild; ReadElement then does the rest:
//
//   bool Door::ParseAttributes(Attributes& attributes) {
//       bool ok = ContentElement::ParseAttributes(attributes);
//       ok &= TryGetDoubleRect(attributes, "rect", rect_);   // required
//       TryGetBool(attributes, "locked", locked_);           // optional
//       return ok;
//   }
//
// A content error raised by a taker (a malformed number, an enumeration name
// of no member, too few parts) is not caught here: it ends the read of the
// document, stamped with the line and document of the element being read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "content/ContentAttributes.h"
#include "content/ContentError.h"
#include "engine/Bounds.h"
#include "engine/Color.h"
#include "engine/NumberText.h"
#include "engine/OrderedDictionary.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"
#include "engine/XmlReader.h"
#include "foundation/CellCoord.h"
#include "foundation/Ease.h"
#include "foundation/RectD.h"
#include "foundation/TransformMatrix.h"

namespace game {

class XmlContentReader {
public:
    // Attribute name to text, in document order.
    using Attributes = ContentAttributes;

    XmlContentReader() = default;
    virtual ~XmlContentReader() = default;
    XmlContentReader(const XmlContentReader&) = delete;
    XmlContentReader& operator=(const XmlContentReader&) = delete;

    // ---- What an element kind overrides ---------------------------------

    // What identifies this reader in messages; content elements give their id.
    virtual std::string_view GetId() const;
    // The element name this reader accepts; ContentVocabulary::AnyElement
    // accepts every name.
    virtual std::string_view GetElementName() const;
    // Called for each child node the reading loop does not handle itself
    // (every element but the skip element, and every node but white space and
    // end tags); returns whether the child was accepted. An accepted child
    // element must be consumed whole: the reader is left on its last node
    // (its end tag, or its start tag when it is empty). The base accepts
    // comments only.
    virtual bool ReadChild(engine::XmlReader& reader);
    // Takes this element's attributes out of the dictionary with the takers;
    // false when a required one is missing or invalid. Called only for
    // elements that have attributes.
    virtual bool ParseAttributes(Attributes& attributes);

    // ---- Reading ---------------------------------------------------------

    // Reads the element under the reader completely. On success the reader
    // stands on the element's end tag, or on its start tag when it is empty.
    bool ReadElement(engine::XmlReader& reader);
    // True when this reader accepts the node's name; otherwise logs and false.
    bool CheckName(const engine::XmlReader& reader) const;
    // Reads the attributes and calls ParseAttributes; logs a failure and any
    // attributes left over. True at once for an element without attributes.
    bool ParseAttributesChecked(engine::XmlReader& reader);
    // The attributes of the element under the reader, good until the reader
    // moves on; the reader is moved back to the element.
    static Attributes ReadAttributes(engine::XmlReader& reader);
    // Whether the node under the reader is a comment.
    static bool IsComment(const engine::XmlReader& reader);
    // From an element's start tag to its last node, so that a factory or a
    // ReadChild that does not want an element can still leave the reader
    // where the contract asks. Does nothing on an empty element or on a node
    // that is not a start tag.
    static void ConsumeElement(engine::XmlReader& reader);

    // ---- Takers ------------------------------------------------------------
    //
    // Each takes one attribute out of the dictionary, writes the output in
    // every case (the default below when the attribute is absent) and returns
    // whether the attribute was present.

    // Absent: empty.
    static bool TryGetString(Attributes& attributes, std::string_view name, std::string& out);
    // Reads an attribute and ignores its value.
    static bool TryConsume(Attributes& attributes, std::string_view name);
    // Base-10 integers; absent: 0.
    static bool TryGetInt(Attributes& attributes, std::string_view name, std::int32_t& out);
    static bool TryGetLong(Attributes& attributes, std::string_view name, std::int64_t& out);
    static bool TryGetUInt(Attributes& attributes, std::string_view name, std::uint32_t& out);
    // Numbers with sign, decimal point, exponent, group separators and blanks
    // around; beyond the type's range is an error. Absent: 0.
    static bool TryGetFloat(Attributes& attributes, std::string_view name, float& out);
    static bool TryGetDouble(Attributes& attributes, std::string_view name, double& out);
    // Exactly the true or the false word. Any other text gives false, one
    // log line and a false result, and is still taken out. Absent: false.
    static bool TryGetBool(Attributes& attributes, std::string_view name, bool& out);
    // A signed 32-bit decimal integer read as ARGB, one byte per channel
    // (alpha in the top byte). Absent: all channels NaN.
    static bool TryGetColor(Attributes& attributes, std::string_view name, engine::Color& out);
    // A curve name; a name of no curve gives null and still counts as
    // present. Absent: the linear curve.
    static bool TryGetEasing(Attributes& attributes, std::string_view name, const Ease*& out);
    // Row and column; fewer than two parts is an error. Absent: unset.
    static bool TryGetCell(Attributes& attributes, std::string_view name, CellCoord& out);
    // Vector2Parser and the others; absent: every component NaN.
    static bool TryGetVector2(Attributes& attributes, std::string_view name, engine::Vector2& out);
    static bool TryGetVector3(Attributes& attributes, std::string_view name, engine::Vector3& out);
    static bool TryGetVector4(Attributes& attributes, std::string_view name, engine::Vector4& out);
    // BoundsParser; absent: centre and size NaN.
    static bool TryGetBounds(Attributes& attributes, std::string_view name, engine::Bounds& out);
    // x, y, width, height; fewer than four parts is an error. Absent: empty.
    static bool TryGetDoubleRect(Attributes& attributes, std::string_view name, RectD& out);
    // Sixteen numbers row by row (empty parts dropped, extra numbers
    // ignored); fewer is an error. Absent: the invalid matrix.
    static bool TryGetMatrix(Attributes& attributes, std::string_view name, TransformMatrix& out);
    // The text split on the caller's separator, empty pieces kept; the
    // point and rectangle arrays convert each piece. Absent: empty.
    static bool TryGetStringArray(Attributes& attributes, std::string_view name,
                                  std::string_view separator, std::vector<std::string>& out);
    static bool TryGetPointArray(Attributes& attributes, std::string_view name,
                                 std::string_view separator, std::vector<engine::Vector2>& out);
    static bool TryGetRectArray(Attributes& attributes, std::string_view name,
                                std::string_view separator, std::vector<engine::Rect>& out);

    // A member name of E (case-sensitive), a number, or a comma list of
    // member names; a text naming no member is an error. Absent: E's member
    // of the lowest value. E needs an engine::EnumNames table.
    template <class E>
    static bool TryGetEnum(Attributes& attributes, std::string_view name, E& out);

    // A new T built from (owner, text); absent: a T built without arguments.
    // For element references, whose owner is the element being read.
    template <class T>
    static bool TryGetObject(Attributes& attributes, std::string_view name,
                             const XmlContentReader* owner, T& out);
    // The same, but absent gives no object at all.
    template <class T>
    static bool TryGetObjectOrNull(Attributes& attributes, std::string_view name,
                                   const XmlContentReader* owner, std::optional<T>& out);

    // While ParseAttributes or ReadChild runs on this thread: the document
    // and the line of the element (or child) being read, so that what a
    // taker or an element kind reports names them; empty and 0 otherwise.
    static std::string_view CurrentSourceName();
    static int CurrentLine();
    // Sets the place for its lifetime (a reader of another document inside
    // restores the outer place when it ends).
    class PlaceScope {
    public:
        PlaceScope(std::string_view sourceName, int line);
        ~PlaceScope();
        PlaceScope(const PlaceScope&) = delete;
        PlaceScope& operator=(const PlaceScope&) = delete;

    private:
        std::string_view sourceName_;
        int line_;
    };

protected:
    // The reader's class name for messages ("NodeDefinition").
    std::string ClassName() const;

private:
    // Takes the attribute's text out of the dictionary; null when absent.
    static const std::string* Take(Attributes& attributes, std::string_view name);
    // ReadChild, with an error it raises stamped with the reader's place.
    bool ReadChildStamped(engine::XmlReader& reader);
};

// Stamps a content error with the reader's line and document unless an inner
// reader already did.
void StampContentError(ContentError& error, const engine::XmlReader& reader);
// Inside a catch block: rethrows the error in flight with the reader's place.
// A content error is stamped; an XML error already carries its place; any
// other error becomes a stamped content error that nests it.
[[noreturn]] void RethrowWithPlace(const engine::XmlReader& reader);

// ---- Value parsers ---------------------------------------------------------
//
// The text forms of engine vectors, rectangles and bounds. The numbers are
// split on the list separator with empty pieces dropped; every piece must be
// a number (a malformed one is a content error), but a wrong count never is:
// it gives the zero value.

struct Vector2Parser {
    static engine::Vector2 Parse(std::string_view text);
};
struct Vector3Parser {
    static engine::Vector3 Parse(std::string_view text);
};
struct Vector4Parser {
    static engine::Vector4 Parse(std::string_view text);
};
// x, y, width, height.
struct RectParser {
    static engine::Rect Parse(std::string_view text);
};
// Two corners in Vector3Parser form joined by the corner separator: centre
// halfway between them, size from the first to the second.
struct BoundsParser {
    static engine::Bounds Parse(std::string_view text);
};

// The numbers of a number list, empty pieces dropped, each a float.
std::vector<float> ParseFloatList(std::string_view text);

// ---- Template takers -------------------------------------------------------

template <class E>
bool XmlContentReader::TryGetEnum(Attributes& attributes, std::string_view name, E& out) {
    static_assert(std::is_enum_v<E>, "TryGetEnum reads enumerations only");
    const std::string* text = Take(attributes, name);
    if (!text) {
        using U = std::underlying_type_t<E>;
        const auto& members = engine::EnumNames<E>::members;
        std::int64_t lowest = members[0].value;
        for (const auto& member : members) lowest = member.value < lowest ? member.value : lowest;
        out = static_cast<E>(static_cast<U>(lowest));
        return false;
    }
    out = ConvertAttribute(name, *text, [&] { return engine::ParseEnum<E>(*text); });
    return true;
}

template <class T>
bool XmlContentReader::TryGetObject(Attributes& attributes, std::string_view name,
                                    const XmlContentReader* owner, T& out) {
    const std::string* text = Take(attributes, name);
    if (!text) {
        out = T();
        return false;
    }
    out = T(owner, *text);
    return true;
}

template <class T>
bool XmlContentReader::TryGetObjectOrNull(Attributes& attributes, std::string_view name,
                                          const XmlContentReader* owner, std::optional<T>& out) {
    const std::string* text = Take(attributes, name);
    if (!text) {
        out.reset();
        return false;
    }
    out.emplace(owner, *text);
    return true;
}

}  // namespace game
