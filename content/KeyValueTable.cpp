/*
 * Reads key and value pairs from XML into ordered tables, one of text and one of 64-bit integers.
 * Both ReadChild methods pass the node to ReadEntry, which separates three outcomes: refused,
 * accepted without a pair, and accepted with a pair. Only the last reaches a table, and the
 * integer table also requires the text to parse. Bad entries are logged with the line on which
 * they began.
 */
#include "content/KeyValueTable.h"

#include <optional>

#include "content/ContentMessages.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"

namespace game {
namespace {

namespace words = TableVocabulary;

// The pieces are joined around the names, giving for example: A table entry needs both "key" and
// "value", skipped: entry.
constexpr std::string_view kIncompleteEntry1 = "A table entry needs both \"";
constexpr std::string_view kIncompleteEntry2 = "\" and \"";
constexpr std::string_view kIncompleteEntry3 = "\", skipped: ";
constexpr std::string_view kNotAnEntry1 = "Not a table entry: ";
constexpr std::string_view kNotAnEntry2 = " \"";
constexpr std::string_view kNotAnEntry3 = "\"";
constexpr std::string_view kNotAnInteger1 = "Not a whole number in table entry \"";
constexpr std::string_view kNotAnInteger2 = "\": \"";
constexpr std::string_view kNotAnInteger3 = "\", skipped";


struct Entry {
    std::string key;
    std::string value;
};

// The one reading rule of every table: comments pass, a complete pair is
// returned, an incomplete one is reported and skipped, anything else refused.
// Returns whether the child was accepted.
bool ReadEntry(engine::XmlReader& reader, std::optional<Entry>& entry) {
    // Cleared first, so that an accepted comment or incomplete entry leaves the caller with no
    // pair to store.
    entry.reset();
    if (XmlContentReader::IsComment(reader)) return true;
    const int line = reader.LineNumber();
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogContentError(reader.SourceName(), line,
                        std::string(kNotAnEntry1) + engine::XmlNodeTypeName(reader.NodeType()) +
                            std::string(kNotAnEntry2) + reader.Name() + std::string(kNotAnEntry3));
        return false;
    }
    if (reader.Name() != words::EntryElement) {
        LogContentError(reader.SourceName(), line, std::string(kNotAnEntry1) + reader.Name());
        return false;
    }
    // The optionals tell a missing attribute from an empty one: value="" is a complete entry with
    // empty text.
    std::optional<std::string> key = reader.GetAttribute(words::KeyAttribute);
    std::optional<std::string> value = reader.GetAttribute(words::ValueAttribute);
    // Copied before the element is consumed, since the reader moves on and the message below still
    // needs it.
    const std::string name = reader.Name();
    // An accepted child must be left on its last node.
    XmlContentReader::ConsumeElement(reader);
    if (!key || !value) {
        LogContentError(reader.SourceName(), line,
                        std::string(kIncompleteEntry1) + std::string(words::KeyAttribute) +
                            std::string(kIncompleteEntry2) + std::string(words::ValueAttribute) +
                            std::string(kIncompleteEntry3) + name);
        // Still accepted: the element has been consumed, and returning false would refuse the
        // child instead of skipping it.
        return true;
    }
    entry.emplace(Entry{std::move(*key), std::move(*value)});
    return true;
}

}  // namespace

bool KeyValueTable::ReadChild(engine::XmlReader& reader) {
    std::optional<Entry> entry;
    if (!ReadEntry(reader, entry)) return false;
    if (entry) table_.Set(std::move(entry->key), std::move(entry->value));
    return true;
}

bool NamedCollectionElement::ReadChild(engine::XmlReader& reader) {
    // Taken before ReadEntry consumes the element, so a bad number is reported where its entry
    // starts.
    const int line = reader.LineNumber();
    std::optional<Entry> entry;
    if (!ReadEntry(reader, entry)) return false;
    if (!entry) return true;
    std::optional<std::int64_t> number = engine::TryParseInt64(entry->value);
    // Text such as "abc" is logged and skipped without touching the table, so an earlier number
    // under the same key stays.
    if (!number) {
        LogContentError(reader.SourceName(), line,
                        std::string(kNotAnInteger1) + entry->key + std::string(kNotAnInteger2) + entry->value +
                            std::string(kNotAnInteger3));
        return true;
    }
    table_.Set(std::move(entry->key), *number);
    return true;
}

}  // namespace game
