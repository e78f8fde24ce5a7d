// Small tables of named values inside content elements: text parameters,
// element parameters, and the table of named integers of the content root.
// They are plain readers of the content XML, not content elements: no id, no
// name, no place in the element tree. Each entry is one pair element,
//
//   <parameters>
//     <entry key="speed" value="fast"/>
//     <entry key="label" value=""/>
//   </parameters>
//
// whose key and value are read straight from the pair element, so they are
// never reported as attributes left unread. A later entry of the same key
// replaces the earlier one; an entry without key or value is reported and
// skipped, and the table reads on. A table has no attributes of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "content/XmlContentReader.h"
#include "engine/OrderedDictionary.h"

namespace game {

namespace TableVocabulary {
inline constexpr std::string_view ParametersElement = "parameters";  // KeyValueTableA
inline constexpr std::string_view ValuesElement = "values";          // KeyValueTableB, NamedCollectionElement
inline constexpr std::string_view EntryElement = "entry";
inline constexpr std::string_view KeyAttribute = "key";
inline constexpr std::string_view ValueAttribute = "value";
}  // namespace TableVocabulary

// Key to text, in the order the keys were first met. Keeps the reader's
// default element name; the two kinds below name their own.
class KeyValueTable : public XmlContentReader {
public:
    using Table = engine::OrderedDictionary<std::string, std::string>;

    bool ReadChild(engine::XmlReader& reader) override;
    const Table& GetTable() const { return table_; }

private:
    Table table_;
};

class KeyValueTableA : public KeyValueTable {
public:
    std::string_view GetElementName() const override { return TableVocabulary::ParametersElement; }
};

class KeyValueTableB : public KeyValueTable {
public:
    std::string_view GetElementName() const override { return TableVocabulary::ValuesElement; }
};

// Key to a base-10 64-bit integer, under the same element name as
// KeyValueTableB. A value that is not a whole number is reported and the
// entry skipped; it never ends the content load.
class NamedCollectionElement : public XmlContentReader {
public:
    using Table = engine::OrderedDictionary<std::string, std::int64_t>;

    std::string_view GetElementName() const override { return TableVocabulary::ValuesElement; }
    bool ReadChild(engine::XmlReader& reader) override;
    const Table& GetTable() const { return table_; }

private:
    Table table_;
};

}  // namespace game
