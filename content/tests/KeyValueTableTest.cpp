/*
 * Checks tables that read key and value pairs from entry elements into an ordered collection, once
 * with text values and once with 64-bit integers. A faulty entry is reported and skipped while
 * reading goes on, but a child that is not an entry fails the whole table. The tests read XML from
 * a string, compare the entries in order and look for the expected messages in a captured log.
 */
#include "content/KeyValueTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "content/tests/ContentTestSupport.h"
#include "engine/Debug.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testing::ReaderOn;

// Copies the entries in the order the table yields them, so a comparison checks the order as well
// as the content. The value type comes from the table, which lets text and integer tables share
// this helper.
template <class Table>
std::vector<std::pair<std::string, typename Table::mapped_type>> Entries(const Table& table) {
    std::vector<std::pair<std::string, typename Table::mapped_type>> entries;
    for (const auto& [key, value] : table) entries.emplace_back(key, value);
    return entries;
}

using TextEntries = std::vector<std::pair<std::string, std::string>>;

// The second "speed" is written with a separate end tag and the others close themselves; both
// forms must leave the reader ready for the next entry.
TEST(KeyValueTableTest, PairsAreReadStraightFromTheEntryAndALaterKeyWins) {
    LogCapture log;
    KeyValueTableA table;
    auto reader = ReaderOn(
        "<parameters>\n"
        "  <!-- speeds -->\n"
        "  <entry key=\"speed\" value=\"slow\"/>\n"
        "  <entry key=\"label\" value=\"\"/>\n"
        "  <entry key=\"speed\" value=\"fast\"></entry>\n"
        "</parameters>");
    ASSERT_TRUE(table.ReadElement(reader));
    // The later "speed" keeps the place of the first; an empty value is a value.
    EXPECT_EQ(Entries(table.GetTable()), (TextEntries{{"speed", "fast"}, {"label", ""}}));
    // Key and value never show up as attributes left unread.
    EXPECT_EQ(log.Count(), 0);
    // The reader is left on the table's own end tag and not beyond it, so a caller can carry on
    // from a known place.
    EXPECT_EQ(reader.NodeType(), engine::XmlNodeType::EndElement);
    EXPECT_EQ(reader.Name(), "parameters");
}

TEST(KeyValueTableTest, AnIncompleteEntryIsReportedAndSkippedAndTheTableReadsOn) {
    LogCapture log;
    KeyValueTableB table;
    auto reader = ReaderOn(
        "<values>\n"
        "  <entry key=\"no-value\"/>\n"
        "  <entry value=\"no key\"><!-- a comment inside --></entry>\n"
        "  <entry key=\"kept\" value=\"yes\"/>\n"
        "</values>");
    ASSERT_TRUE(table.ReadElement(reader));
    EXPECT_EQ(Entries(table.GetTable()), (TextEntries{{"kept", "yes"}}));
    // One error for each incomplete entry, whichever half is missing. The second also holds a
    // comment, which must be passed over without ending the table early.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("line 2: A table entry needs both \"key\" and \"value\", skipped: entry"));
    EXPECT_TRUE(log.Contains("line 3: "));
}

TEST(KeyValueTableTest, AnythingButEntriesAndCommentsFailsTheTable) {
    struct Case {
        const char* document;
        const char* message;
    };
    const Case cases[] = {
        {"<values><pair key=\"a\" value=\"b\"/></values>", "line 1: Not a table entry: pair"},
        {"<values>loose text</values>", "line 1: Not a table entry: Text \"\""},
    };
    // The fault is in a direct child of the table here, so the read itself returns false, unlike
    // an entry that only lacks its key or value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        LogCapture log;
        KeyValueTableB table;
        auto reader = ReaderOn(c.document);
        EXPECT_FALSE(table.ReadElement(reader));
        EXPECT_TRUE(log.Contains(c.message));
    }
}

TEST(KeyValueTableTest, TheTableKindsAnswerToTheirOwnElementNames) {
    EXPECT_EQ(KeyValueTableA().GetElementName(), "parameters");
    EXPECT_EQ(KeyValueTableB().GetElementName(), "values");
    // The named integers share the second kind's element.
    EXPECT_EQ(NamedCollectionElement().GetElementName(), KeyValueTableB().GetElementName());
    LogCapture log;
    KeyValueTableA table;
    auto reader = ReaderOn("<values/>");
    // A table refuses an element with another table's name even when it is empty and so has no
    // entry to object to.
    EXPECT_FALSE(table.ReadElement(reader));
}

// 9007199254740993 is 2^53 + 1, which a double can't hold, so reading it exactly shows that the
// value does not pass through floating point. 9223372036854775808 is 2^63, one more than the
// largest signed 64-bit integer, and is refused rather than wrapped or clamped. Blanks around -42
// are allowed.
TEST(NamedCollectionElementTest, ValuesAreBase10SixtyFourBitIntegers) {
    LogCapture log;
    NamedCollectionElement table;
    auto reader = ReaderOn(
        "<values>\n"
        "  <entry key=\"chapters\" value=\"12\"/>\n"
        "  <entry key=\"big\" value=\"9007199254740993\"/>\n"
        "  <entry key=\"low\" value=\" -42 \"/>\n"
        "  <entry key=\"half\" value=\"1.5\"/>\n"
        "  <entry key=\"huge\" value=\"9223372036854775808\"/>\n"
        "  <entry key=\"word\" value=\"many\"/>\n"
        "</values>");
    // A value that is not a whole number never ends the load: it is
    // reported and left out.
    ASSERT_TRUE(table.ReadElement(reader));
    using IntEntries = std::vector<std::pair<std::string, std::int64_t>>;
    EXPECT_EQ(Entries(table.GetTable()),
              (IntEntries{{"chapters", 12}, {"big", 9007199254740993LL}, {"low", -42}}));
    // One message each for the fraction, the number out of range and the word. The three good
    // entries come before them and keep their order.
    EXPECT_EQ(log.Count(), 3);
    EXPECT_TRUE(log.Contains("line 5: Not a whole number in table entry \"half\": \"1.5\", skipped"));
    EXPECT_TRUE(log.Contains("\"huge\""));
    EXPECT_TRUE(log.Contains("\"word\": \"many\""));
}

}  // namespace
}  // namespace game
