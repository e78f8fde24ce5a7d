// The words of the content format that every element kind shares: reserved
// element names, the attributes every content element reads, the boolean
// words and the texts the reader generates. docs/content-vocabulary.md
// describes them for content authors; change both together.
#pragma once

#include <string_view>

#include "foundation/TextSeparators.h"

namespace game::ContentVocabulary {

// An element of this name, with everything inside it, is passed over by the
// reader wherever children are read: authors wrap content in it to switch it
// off without deleting it.
inline constexpr std::string_view SkipElement = "skip";

// A reader whose element name is this accepts an element of any name.
inline constexpr std::string_view AnyElement = "*";

// The element name of a reader that names none of its own; no content
// element uses it.
inline constexpr std::string_view BaseElement = "element";

// The only texts a boolean attribute accepts.
inline constexpr std::string_view TrueWord = "true";
inline constexpr std::string_view FalseWord = "false";

// Attributes every content element reads. The id and the format marker are
// required on every element that has attributes at all; the note is free
// text for authors. Neither marker's value is used.
inline constexpr std::string_view NameAttribute = "name";
inline constexpr std::string_view IdAttribute = "id";
inline constexpr std::string_view FormatAttribute = "format";
inline constexpr std::string_view NoteAttribute = "note";

// Names and ids made for elements that do not give them:
// "unnamed-7", "unnamed-7#3", "sounds@<guid>".
inline constexpr std::string_view GeneratedNamePrefix = "unnamed-";
inline constexpr std::string_view GeneratedIdInfix = "#";
inline constexpr std::string_view UniqueIdSeparator = "@";

// Joins element names into a path ("level/panel-1/door"); sprite-sheet page
// keys use it too.
inline constexpr std::string_view PathSeparator = "/";

// Keyframe lists: <keyframes><key time="0.5" value="1;2;3"/></keyframes>.
inline constexpr std::string_view KeyframeListElement = "keyframes";
inline constexpr std::string_view KeyframeElement = "key";
inline constexpr std::string_view KeyframeTimeAttribute = "time";
inline constexpr std::string_view KeyframeValueAttribute = "value";

// Separators of number lists and of the two corners of a bounds text.
inline constexpr std::string_view ListSeparator = TextSeparators::List;
inline constexpr std::string_view CornerSeparator = TextSeparators::Corner;

}  // namespace game::ContentVocabulary
