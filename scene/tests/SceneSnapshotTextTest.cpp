// The snapshot text on its own: writing, the checksum, verifying, reading
// records back, resolving their ids, and keeping saves in the store and the
// resources. The scene that captures and applies snapshots is tested in
// SceneSnapshotTest.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/CloudSaveStatus.h"
#include "app/tests/SaveFolderFixture.h"
#include "content/ContentElement.h"
#include "content/NodeDefinition.h"
#include "content/RuleElement.h"
#include "content/StyleElement.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/XmlReader.h"
#include "engine/tests/TempFolder.h"
#include "scene/NodeSnapshot.h"
#include "scene/SceneSnapshot.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// StateIds and ValueIds are parallel lists: entry i of one belongs to entry i of the other. The
// defaults leave a record with no states and no links at stack position 0, which is the top of its
// cell, so a call names just what its test is about.
std::shared_ptr<NodeSnapshot> Record(std::string node, std::string content, bool onBoard,
                                     CellCoord cell, std::vector<std::string> states = {},
                                     std::vector<std::string> values = {},
                                     std::vector<std::string> contained = {},
                                     std::vector<std::string> attached = {}, int stack = 0) {
    auto record = std::make_shared<NodeSnapshot>();
    record->NodeId = std::move(node);
    record->ContentId = std::move(content);
    record->OnBoard = onBoard;
    record->Cell = cell;
    record->StateIds = std::move(states);
    record->ValueIds = std::move(values);
    record->ContainedIds = std::move(contained);
    record->AttachedIds = std::move(attached);
    record->StackIndex = stack;
    return record;
}

// A snapshot with every kind of record: states, nesting, attachment, a stack
// of two, a panel off the board, a panel without content, text that needs
// escaping and a character outside the basic plane.
std::shared_ptr<SceneSnapshot> Sample() {
    auto sample = std::make_shared<SceneSnapshot>();
    SceneSnapshot& snapshot = *sample;
    snapshot.Mode = SceneMode::Closeup;
    snapshot.FocusedId = "hall";
    // 0.1f has no exact binary form, so it shows whether the writer picks the short decimal "0.1"
    // and whether that reads back to the same float.
    snapshot.PlayTime = 0.1f;
    snapshot.ActionCount = 17;
    // Two state pairs, hall-lit with hall-lit-no and hall-door with hall-door-shut. The contained
    // and attached ids name the next two records.
    snapshot.Nodes.push_back(Record("hall", "hall-dark", true, {0.0f, 1.0f},
                                    {"hall-lit", "hall-door"}, {"hall-lit-no", "hall-door-shut"},
                                    {"key"}, {"lamp"}));
    snapshot.Nodes.push_back(Record("key", "key-plain", false, CellCoord::Unset));
    snapshot.Nodes.push_back(Record("lamp", "", false, CellCoord::Unset));
    // The four escaped bytes are one character in UTF-8, and the id also holds the five characters
    // XML reserves. This record and the next share cell 1;0: cellar has stack position 1 and attic
    // keeps 0, so one stack attribute is expected in the text.
    snapshot.Nodes.push_back(
        Record("cellar", "cellar-<\"&'>-\xF0\x9F\x97\x9D", true, {1.0f, 0.0f}, {}, {}, {}, {}, 1));
    snapshot.Nodes.push_back(Record("attic", "attic-plain", true, {1.0f, 0.0f}));
    return sample;
}

// Uses EXPECT throughout, so one run reports every field that differs and not just the first.
void ExpectSameRecord(const NodeSnapshot& a, const NodeSnapshot& b) {
    EXPECT_EQ(a.NodeId, b.NodeId);
    EXPECT_EQ(a.ContentId, b.ContentId);
    EXPECT_EQ(a.OnBoard, b.OnBoard);
    // Whether the cells are set is compared first and their coordinates only when both are, so the
    // result doesn't rest on how two unset cells compare.
    EXPECT_EQ(a.Cell.IsSet(), b.Cell.IsSet());
    if (a.Cell.IsSet() && b.Cell.IsSet()) {
        EXPECT_TRUE(a.Cell == b.Cell) << a.NodeId;
    }
    EXPECT_EQ(a.StateIds, b.StateIds);
    EXPECT_EQ(a.ValueIds, b.ValueIds);
    EXPECT_EQ(a.ContainedIds, b.ContainedIds);
    EXPECT_EQ(a.AttachedIds, b.AttachedIds);
    EXPECT_EQ(a.StackIndex, b.StackIndex);
}

// A snapshot text with its checksum, from the body after the header's
// comment (the snapshot element and whatever follows it).
std::string Sealed(const std::string& body) {
    // The sixteen zeros hold the place of the digits, so the offsets already fit when the checksum
    // is computed. Putting the real digits in afterwards doesn't invalidate it, because the digits
    // are not part of what is hashed. Tests use this to get bad content past the checksum and on
    // to the reader.
    std::string text = std::string(SnapshotVocabulary::Header) + "0000000000000000-->" + body;
    text.replace(SceneSnapshot::ChecksumOffset, SceneSnapshot::ChecksumDigits,
                 SceneSnapshot::FormatChecksum(SceneSnapshot::ComputeChecksum(text)));
    return text;
}

// ---- Writing and verifying -------------------------------------------------------

TEST(SceneSnapshotText, WritesOneLineWithTheHeaderAndALowercaseChecksum) {
    const std::string text = Sample()->ToText();
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // rfind with position 0 can match only at the very start, so this is a "starts with" test.
    EXPECT_EQ(text.rfind(SnapshotVocabulary::Header, 0), 0u) << text;
    const std::string digits =
        text.substr(SceneSnapshot::ChecksumOffset, SceneSnapshot::ChecksumDigits);
    EXPECT_EQ(digits.find_first_not_of("0123456789abcdef"), std::string::npos) << digits;
    // Computed over the finished text, digits included, and still equal to them: the checksum
    // doesn't depend on its own digits.
    EXPECT_EQ(digits, SceneSnapshot::FormatChecksum(SceneSnapshot::ComputeChecksum(text)));
    // The hashed part begins at the end of the header's comment, directly after the last digit.
    EXPECT_EQ(text.substr(SceneSnapshot::HashStartOffset, 3), "-->");
    // The cell is written only when set, the lists only when not empty, the
    // stack position only below the top.
    EXPECT_NE(text.find("cell=\"0;1\""), std::string::npos) << text;
    EXPECT_NE(text.find("contains=\"key\" attached=\"lamp\""), std::string::npos) << text;
    // An empty content id is still written, since a record without the attribute would be dropped
    // on reading. The missing cell attribute shows that lamp's cell is unset.
    EXPECT_NE(text.find("<node id=\"lamp\" content=\"\" on-board=\"false\"><states>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("stack=\"1\""), std::string::npos);
    // Attic lies on top at position 0, so its record must carry no stack attribute at all.
    EXPECT_EQ(text.find("stack=\"0\""), std::string::npos);
    EXPECT_NE(text.find("mode=\"Closeup\" focus=\"hall\" play-time=\"0.1\" actions=\"17\""),
              std::string::npos)
        << text;
}

TEST(SceneSnapshotText, ReadsBackWhatItWrote) {
    // The shared pointer is held in its own variable so that the reference below stays valid for
    // the whole test.
    const std::shared_ptr<SceneSnapshot> original_ = Sample();
    const SceneSnapshot& original = *original_;
    const std::string text = original.ToText();
    std::shared_ptr<SceneSnapshot> read = SceneSnapshot::Verify(text, "sample");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Mode, original.Mode);
    EXPECT_EQ(read->FocusedId, original.FocusedId);
    EXPECT_EQ(read->PlayTime, original.PlayTime);
    EXPECT_EQ(read->ActionCount, original.ActionCount);
    EXPECT_EQ(read->SourceName, "sample");
    // Fatal on purpose: with unequal counts the loop below would index past the end of the shorter
    // list.
    ASSERT_EQ(read->Nodes.size(), original.Nodes.size());
    for (std::size_t i = 0; i < read->Nodes.size(); ++i)
        ExpectSameRecord(*read->Nodes[i], *original.Nodes[i]);
    // Writing the read snapshot again must give the identical text, which also covers what the
    // field checks might miss, such as order and number format.
    EXPECT_EQ(read->ToText(), text);
}

TEST(SceneSnapshotText, NumbersRoundTripExactly) {
    // Values that expose a writer with too few digits: 1/3 has no finite decimal form, 123456.79f
    // would become 123457 with six significant digits, and 3.0e-7f would become 0 with six
    // decimals.
    for (float time : {0.0f, 0.1f, 1.0f / 3.0f, 123456.79f, 3.0e-7f}) {
        SceneSnapshot snapshot;
        snapshot.PlayTime = time;
        snapshot.Nodes.push_back(Record("a", "", true, {1.0f, 0.0f}));
        std::shared_ptr<SceneSnapshot> read = SceneSnapshot::Verify(snapshot.ToText());
        ASSERT_NE(read, nullptr) << time;
        // Exact equality is meant here; a tolerance would hide a lost last digit.
        EXPECT_EQ(read->PlayTime, time);
    }
}

TEST(SceneSnapshotText, AnyChangedCharacterFailsVerification) {
    const std::string text = Sample()->ToText();
    ASSERT_NE(SceneSnapshot::Verify(text), nullptr);
    LogCapture log;
    int accepted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string tampered = text;
        // The replacement is 'y' where the text already has an 'x', so every round really changes
        // the character. The loop covers the header, the digits and the hashed part alike.
        tampered[i] = tampered[i] == 'x' ? 'y' : 'x';
        if (SceneSnapshot::HasValidChecksum(tampered)) {
            ++accepted;
            // Doesn't end the test, so all accepted positions are listed in one run.
            ADD_FAILURE() << "accepted a change at " << i << ": " << tampered;
        }
    }
    EXPECT_EQ(accepted, 0);
    // Beyond single characters: an uppercase digit, a swap of two
    // characters, an added or a removed character, an empty text.
    std::string upper = text;
    // The digits may happen to hold no letter. The search then finds one further on, or nothing,
    // and the comparison below skips the check.
    std::size_t letter = upper.find_first_of("abcdef", SceneSnapshot::ChecksumOffset);
    if (letter < SceneSnapshot::HashStartOffset) {
        // For example 'c' becomes 'C'. The digits would still stand for the same number, so
        // verification has to compare them as text.
        upper[letter] = static_cast<char>(upper[letter] - 'a' + 'A');
        EXPECT_FALSE(SceneSnapshot::HasValidChecksum(upper));
    }
    std::string swapped = text;
    // These two positions fall on the 'o' and the 'h' of the closing snapshot tag. They differ, so
    // the swap is a real change, one that a plain sum of the characters would not notice.
    std::swap(swapped[text.size() - 3], swapped[text.size() - 4]);
    std::string added = text + " ";
    std::string removed = text.substr(0, text.size() - 1);
    // The empty text and the one cut to twenty characters check that verification copes with input
    // that ends before the body.
    for (const std::string& bad : {swapped, added, removed, std::string(), text.substr(0, 20)}) {
        // Without this, the messages of the previous bad text would satisfy the checks for the
        // next one.
        log.Clear();
        EXPECT_EQ(SceneSnapshot::Verify(bad, "bad.xml"), nullptr) << bad;
        EXPECT_TRUE(log.Contains("bad.xml", LogLevel::Error));
        EXPECT_TRUE(log.Contains("checksum", LogLevel::Error));
    }
}

TEST(SceneSnapshotText, ALeadingByteOrderMarkIsNoPartOfTheText) {
    const std::string text = Sample()->ToText();
    // The mark has to be dropped before any offset is used; its three bytes would otherwise shift
    // the header, the digits and the start of the hashed part.
    EXPECT_NE(SceneSnapshot::Verify("\xEF\xBB\xBF" + text), nullptr);
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), std::string::npos);
}

TEST(SceneSnapshotText, ATruncatedTextIsReportedWithItsSourceAndLine) {
    const std::string text = Sample()->ToText();
    LogCapture log;
    EXPECT_EQ(SceneSnapshot::Verify(text.substr(0, text.size() / 2), "slot-3.xml"), nullptr);
    EXPECT_TRUE(log.Contains("slot-3.xml", LogLevel::Error));
    EXPECT_TRUE(log.Contains("line 1", LogLevel::Error));

    // A start state kept as plain text has no checksum: the reader names
    // the line where the text breaks off.
    const std::string plain =
        "<snapshot mode=\"Board\">\n<nodes>\n<node id=\"a\" content=\"\" on-board=\"true\" "
        "cell=\"0;0\">\n<states>";
    // ReadFromText throws on broken XML, while Verify logs the error and returns null.
    try {
        SceneSnapshot::ReadFromText(plain, "start-2.xml");
        FAIL() << "a truncated text read";
    } catch (const engine::XmlException& error) {
        EXPECT_EQ(error.SourceName(), "start-2.xml");
        EXPECT_GE(error.LineNumber(), 4);
    }
}

TEST(SceneSnapshotText, MalformedXmlUnderAValidChecksumIsRefusedWithALine) {
    LogCapture log;
    // The nodes element is never closed. The checksum fits, so the refusal comes from the XML
    // reader, and Verify has to turn its exception into a log entry and a null result.
    EXPECT_EQ(
        SceneSnapshot::Verify(Sealed("<snapshot mode=\"Board\"><nodes></snapshot>"), "odd.xml"),
        nullptr);
    EXPECT_TRUE(log.Contains("odd.xml", LogLevel::Error));
    EXPECT_TRUE(log.Contains("line 1", LogLevel::Error));
    // A malformed number is a content error with its place.
    log.Clear();
    EXPECT_EQ(SceneSnapshot::Verify(Sealed("<snapshot play-time=\"soon\"><nodes/></snapshot>"),
                                    "odd.xml"),
              nullptr);
    EXPECT_TRUE(log.Contains("odd.xml, line 1", LogLevel::Error));
}

// ---- Reading -------------------------------------------------------------------

TEST(SceneSnapshotText, RefusesWhatIsNoUsableSnapshot) {
    struct Case {
        const char* body;
        const char* why;
    };
    // Each body gets a fitting checksum below, so it is refused for its content alone. NaN needs a
    // check of its own, because it is a valid float and a test for "less than 0" is false for it.
    const Case cases[] = {
        {"<level/>", "another root element would empty the board"},
        {"<snapshot mode=\"Sideways\"><nodes/></snapshot>", "a mode of no name"},
        {"<snapshot mode=\"2\"><nodes/></snapshot>", "a mode number"},
        {"<snapshot mode=\"Board\" play-time=\"NaN\"><nodes/></snapshot>",
         "a play time that is no time"},
        {"<snapshot mode=\"Board\" play-time=\"-4\"><nodes/></snapshot>", "a negative play time"},
        {"<snapshot mode=\"Board\" actions=\"-1\"><nodes/></snapshot>", "a negative action count"},
        {"", "no element at all"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(SceneSnapshot::Verify(Sealed(c.body)), nullptr) << c.why;
        // A refusal must leave at least one log entry, so that a null result can be explained.
        EXPECT_GE(log.Count(), 1) << c.why;
    }
}

TEST(SceneSnapshotText, AbsentAttributesReadAsTheirDefaults) {
    // No header or checksum is needed here, because ReadFromText only parses. An absent attribute
    // takes its default, unlike a present but invalid one, which makes the whole snapshot
    // unusable.
    std::shared_ptr<SceneSnapshot> read =
        SceneSnapshot::ReadFromText("<snapshot><nodes/></snapshot>");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Mode, SceneMode::Prologue);
    EXPECT_EQ(read->FocusedId, "");
    EXPECT_EQ(read->PlayTime, 0.0f);
    EXPECT_EQ(read->ActionCount, 0);
    EXPECT_TRUE(read->Nodes.empty());
}

TEST(SceneSnapshotText, RecordsWithoutTheirRequiredAttributesAreLeftOut) {
    LogCapture log;
    // The first five records each break one rule: no id, no content, no on-board, an on-board
    // value that is no boolean, and a negative stack position. A bad record costs only itself, and
    // the snapshot is still returned.
    std::shared_ptr<SceneSnapshot> read = SceneSnapshot::ReadFromText(
        "<snapshot mode=\"Board\"><nodes>"
        "<node content=\"\" on-board=\"true\"><states/></node>"
        "<node id=\"b\" on-board=\"true\"><states/></node>"
        "<node id=\"c\" content=\"\"><states/></node>"
        "<node id=\"d\" content=\"\" on-board=\"maybe\"><states/></node>"
        "<node id=\"e\" content=\"\" on-board=\"false\" stack=\"-1\"><states/></node>"
        "<node id=\"ok\" content=\"\" on-board=\"false\"><states/></node>"
        "</nodes></snapshot>",
        "records.xml");
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Nodes.size(), 1u);
    EXPECT_EQ(read->Nodes[0]->NodeId, "ok");
    // The cell is optional: without the attribute the record is kept and its cell stays unset.
    EXPECT_FALSE(read->Nodes[0]->Cell.IsSet());
    // One entry or more for each of the five dropped records.
    EXPECT_GE(log.Count(), 5);
}

TEST(SceneSnapshotText, StatePairsMergeInDocumentOrderAndLaterValuesWin) {
    // Both element groups feed one ordered list. s1 takes v1 and s2 takes v2; then s1 comes again
    // and its value becomes v3 in its old first place, while s3 is appended with v4.
    std::shared_ptr<SceneSnapshot> read = SceneSnapshot::ReadFromText(
        "<snapshot><nodes><node id=\"a\" content=\"\" on-board=\"true\"><states>"
        "<element><entry key=\"s1\" value=\"v1\"/><entry key=\"s2\" value=\"v2\"/></element>"
        "<element><entry key=\"s1\" value=\"v3\"/><entry key=\"s3\" value=\"v4\"/></element>"
        "</states></node></nodes></snapshot>");
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Nodes.size(), 1u);
    EXPECT_EQ(read->Nodes[0]->StateIds, (std::vector<std::string>{"s1", "s2", "s3"}));
    EXPECT_EQ(read->Nodes[0]->ValueIds, (std::vector<std::string>{"v3", "v2", "v4"}));
}

TEST(SceneSnapshotText, PassesOverTheExtraElementAndRefusedChildrenWhole) {
    LogCapture log;
    // The skipped elements hold records of their own. A reader that passed over only the opening
    // tags would take in x or y, so the whole subtree has to be consumed before reading goes on at
    // the real nodes element.
    std::shared_ptr<SceneSnapshot> read = SceneSnapshot::ReadFromText(
        "<snapshot mode=\"Board\"><!-- a note -->"
        "<extra><node id=\"x\" content=\"\" on-board=\"true\"/></extra>"
        "<unknown><nodes><node id=\"y\" content=\"\" on-board=\"true\"/></nodes></unknown>"
        "<nodes><node id=\"a\" content=\"\" on-board=\"true\"><states/></node></nodes>"
        "</snapshot>");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Mode, SceneMode::Board);
    ASSERT_EQ(read->Nodes.size(), 1u);
    EXPECT_EQ(read->Nodes[0]->NodeId, "a");
    EXPECT_TRUE(log.Contains("unknown"));
}

// ---- Resolving -------------------------------------------------------------------

constexpr const char* kDefinitions =
    R"(<panel id="hall" format="1" name="hall" content="hall-dark" animated="false" flag-b="false">
  <scenes><scene id="hall-scene" format="1">
    <contents>
      <content id="hall-dark" format="1" name="hall-dark" linked="" linked-layers=""/>
    </contents>
    <variables>
      <state id="hall-lit" format="1" name="hall-lit">
        <values>
          <value id="hall-lit-no" format="1" name="hall-lit-no"/>
          <value id="hall-lit-yes" format="1" name="hall-lit-yes"/>
        </values>
      </state>
      <state id="hall-door" format="1" name="hall-door">
        <values><value id="hall-door-shut" format="1" name="hall-door-shut"/></values>
      </state>
    </variables>
  </scene></scenes>
</panel>)";

// Reads the hall panel above into the element registry, which is shared by all tests in the
// process. It gives one panel, one content and two variables, hall-lit with two values and
// hall-door with one.
class SnapshotResolveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Elements left by an earlier test could otherwise be found under the ids used here.
        ContentElement::ClearRegistry();
        engine::XmlReader reader = engine::XmlReader::FromString(kDefinitions, "hall.xml");
        // Moves the reader on to the root element, where ReadElement expects to start.
        reader.MoveToContent();
        definition_ = std::make_shared<NodeDefinition>();
        ASSERT_TRUE(definition_->ReadElement(reader));
    }
    // The registry is emptied while definition_ still lives; the fixture and its members are
    // destroyed only after TearDown.
    void TearDown() override { ContentElement::ClearRegistry(); }

    // Gives null when the element under the id is of another kind, so a comparison with its result
    // checks the type as well.
    template <class T>
    T* Find(const char* id) {
        return dynamic_cast<T*>(ContentElement::FindById(id));
    }

    std::shared_ptr<NodeDefinition> definition_;
};

TEST_F(SnapshotResolveTest, ResolvesIdsOfTheRightKindsOnly) {
    // The five pairs in turn: a valid one, an unknown variable, hall-door with a value of
    // hall-lit, a value id in place of a variable, and hall-lit with a content id. The last
    // repeats the first variable, so it also shows that a bad later pair doesn't overwrite or
    // remove a good earlier one.
    auto record =
        Record("hall", "hall-dark", true, {0.0f, 0.0f},
               {"hall-lit", "gone", "hall-door", "hall-lit-no", "hall-lit"},
               {"hall-lit-yes", "hall-lit-no", "hall-lit-no", "hall-lit-yes", "hall-dark"},
               {"hall", "gone", "hall-dark"}, {"hall"});
    // Until a resolver is set nothing resolves, even though the ids are already registered.
    EXPECT_FALSE(record->HasNode());
    EXPECT_EQ(record->ResolveStates().Count(), 0);
    // Passed as a raw pointer; the fixture keeps the definition alive for as long as the record is
    // used.
    record->SetResolver(definition_.get());
    EXPECT_TRUE(record->HasNode());
    EXPECT_EQ(record->ResolveNode(), definition_.get());
    EXPECT_EQ(record->ResolveContent(), ContentElement::FindById("hall-dark"));
    // Ids that are unknown or belong to a content are dropped from the result and leave no null
    // entries behind.
    EXPECT_EQ(record->ResolveLinksA(), (std::vector<NodeDefinition*>{definition_.get()}));
    EXPECT_EQ(record->ResolveLinksB(), (std::vector<NodeDefinition*>{definition_.get()}));
    // An unknown variable, a value of another variable, a value named as a
    // variable and an element that is no value are all left out.
    NodeSnapshot::StateMap states = record->ResolveStates();
    ASSERT_EQ(states.Count(), 1);
    // In the registry a variable is a StyleElement and each of its values a RuleList.
    EXPECT_EQ(states.begin()->first, Find<StyleElement>("hall-lit"));
    EXPECT_EQ(states.begin()->second, Find<RuleList>("hall-lit-yes"));

    // The id is registered, so a lookup that didn't check the element's kind would succeed here.
    auto other = Record("hall-dark", "", true, {0.0f, 0.0f});
    other->SetResolver(definition_.get());
    EXPECT_FALSE(other->HasNode()) << "a content id is no panel";
}

TEST_F(SnapshotResolveTest, UnequalIdListsGiveNoStates) {
    // Pairs are formed by index, so with two variables and one value the lists can't be trusted to
    // line up. The first pair would be valid by itself, yet it is given up too.
    auto record =
        Record("hall", "", true, {0.0f, 0.0f}, {"hall-lit", "hall-door"}, {"hall-lit-yes"});
    record->SetResolver(definition_.get());
    EXPECT_EQ(record->ResolveStates().Count(), 0);
    // An empty content id stands for a panel without content and resolves to null.
    EXPECT_EQ(record->ResolveContent(), nullptr);
}

TEST_F(SnapshotResolveTest, ResolvedNodesAndFocusSkipWhatDoesNotResolve) {
    SceneSnapshot snapshot;
    snapshot.Nodes = {Record("gone", "", true, {0.0f, 0.0f}),
                      Record("hall", "", true, {0.0f, 0.0f})};
    snapshot.FocusedId = "hall";
    // The records have had no resolver set; ResolvedNodes takes it as an argument and returns only
    // the records whose panel is found.
    SceneSnapshot::NodeList nodes = snapshot.ResolvedNodes(definition_.get());
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->NodeId, "hall");
    EXPECT_EQ(snapshot.ResolveFocused(definition_.get()), definition_.get());
    // An empty focus, an unknown id and an id of the wrong kind all give no focused panel.
    for (const char* id : {"", "gone", "hall-dark"}) {
        snapshot.FocusedId = id;
        EXPECT_EQ(snapshot.ResolveFocused(definition_.get()), nullptr) << id;
    }
}

// ---- Store and resources ---------------------------------------------------------

class SnapshotStoreTest : public SaveFolderFixture {};

TEST_F(SnapshotStoreTest, SavesAndLoadsThroughTheStore) {
    const std::shared_ptr<SceneSnapshot> sample = Sample();
    ASSERT_TRUE(sample->TrySave("slot-1.xml"));
    std::shared_ptr<SceneSnapshot> read = SceneSnapshot::LoadFromFile("slot-1.xml");
    ASSERT_NE(read, nullptr);
    // Comparing the written texts compares the whole snapshot at once.
    EXPECT_EQ(read->ToText(), sample->ToText());
    // The source name is the store's full location for the file, not the short name passed in, so
    // later messages point to the actual place.
    EXPECT_EQ(read->SourceName, CloudSaveStatus::LocationOf("slot-1.xml"));
}

TEST_F(SnapshotStoreTest, AMissingFileGivesNothingWithOneLine) {
    LogCapture log;
    EXPECT_EQ(SceneSnapshot::LoadFromFile("never.xml"), nullptr);
    // LoadFromFile also looks for a backup, but two missing files must still give a single entry.
    EXPECT_EQ(log.Count(), 1);
    EXPECT_TRUE(log.Contains("never.xml"));
}

TEST_F(SnapshotStoreTest, ADamagedSaveFallsBackToThePreviousGoodCopy) {
    std::shared_ptr<SceneSnapshot> first = Sample();
    first->ActionCount = 1;
    std::shared_ptr<SceneSnapshot> second = Sample();
    second->ActionCount = 2;
    ASSERT_TRUE(first->Save("autosave.xml"));
    // The second save moves the first to autosave.xml.bak, so the counts 1 and 2 tell backup and
    // main file apart.
    ASSERT_TRUE(second->Save("autosave.xml"));

    std::string text;
    ASSERT_TRUE(CloudSaveStatus::TryReadText("autosave.xml", text));
    // Cuts off the last forty characters through WriteText, which leaves the backup alone. Had it
    // replaced the backup with the main file, the load below would give 2 and not 1.
    ASSERT_TRUE(CloudSaveStatus::WriteText("autosave.xml", text.substr(0, text.size() - 40)));
    LogCapture log;
    std::shared_ptr<SceneSnapshot> read = SceneSnapshot::LoadFromFile("autosave.xml");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ActionCount, 1);
    // The damaged main file is an error, and the switch to the backup is a warning that names the
    // backup's location.
    EXPECT_TRUE(log.Contains("checksum", LogLevel::Error));
    EXPECT_TRUE(log.Contains(CloudSaveStatus::LocationOf("autosave.xml.bak"), LogLevel::Warning));

    // A damaged main file is never kept as the backup: the next save keeps
    // the good backup and replaces the main file.
    std::shared_ptr<SceneSnapshot> third = Sample();
    third->ActionCount = 3;
    ASSERT_TRUE(third->Save("autosave.xml"));
    std::string backup;
    ASSERT_TRUE(CloudSaveStatus::TryReadText("autosave.xml.bak", backup));
    // The backup still holds the first snapshot, because the third save checked the main file
    // before keeping it.
    EXPECT_EQ(backup, first->ToText());
    EXPECT_EQ(SceneSnapshot::LoadFromFile("autosave.xml")->ActionCount, 3);
}

TEST_F(SnapshotStoreTest, AFailedWriteIsReportedAndLeavesTheOldSave) {
    std::shared_ptr<SceneSnapshot> first = Sample();
    first->ActionCount = 1;
    ASSERT_TRUE(first->TrySave("slot-2.xml"));
    // Every stage of a write is made to fail in turn, up to the final replacement, so the old save
    // has to survive each of them.
    for (platform::WriteStep step :
         {platform::WriteStep::CreateTemporary, platform::WriteStep::WriteData,
          platform::WriteStep::SyncData, platform::WriteStep::Replace}) {
        // The lambda captures the step by value and fails that one step, letting the others run
        // normally.
        store().SetWriteFault([step](platform::WriteStep s) { return s == step; });
        std::shared_ptr<SceneSnapshot> next = Sample();
        // Differs from the 1 in the existing save, so the read below shows which of the two is in
        // the store.
        next->ActionCount = 9;
        LogCapture log;
        EXPECT_FALSE(next->TrySave("slot-2.xml")) << static_cast<int>(step);
        // The fault is lifted before reading back, so the load runs against a store that works
        // normally.
        store().SetWriteFault({});
        std::shared_ptr<SceneSnapshot> read = SceneSnapshot::LoadFromFile("slot-2.xml");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->ActionCount, 1);
    }
}

TEST_F(SnapshotStoreTest, AnUnwritableIdIsCaughtByTrySave) {
    SceneSnapshot snapshot;
    // XML 1.0 can't hold the character 1, not even escaped, so the text can't be built. The hex
    // escape ends before the 'i', which is no hex digit.
    snapshot.Nodes.push_back(Record(std::string("bad\x01id"), "", true, {0.0f, 0.0f}));
    LogCapture log;
    EXPECT_FALSE(snapshot.TrySave("slot-4.xml"));
    EXPECT_TRUE(log.Contains("slot-4.xml"));
    // The failure comes while the text is being made, before the store is touched, so no file is
    // left behind.
    EXPECT_FALSE(CloudSaveStatus::FileExists("slot-4.xml"));
}

TEST(SnapshotResourceTest, LoadsVerifiedStartStatesFromTextResources) {
    engine::testing::TempFolder temp;
    std::shared_ptr<SceneSnapshot> sample = Sample();
    temp.Write("root/starts/start-1.xml", sample->ToText());
    std::string tampered = sample->ToText();
    // This is the slash of the closing tag, which lies in the hashed part, so the checksum no
    // longer fits.
    tampered[tampered.size() - 10] = 'x';
    temp.Write("root/starts/start-2.xml", tampered);
    temp.Write("root/starts/plain.xml", "<snapshot mode=\"Ending\"><nodes/></snapshot>");
    // The resource root is shared by the whole process, so the old one is remembered here and set
    // again at the end of the test.
    const std::filesystem::path previous = engine::Resources::root();
    ASSERT_TRUE(engine::Resources::SetRoot(temp.path() / "root"));

    // Resource names are relative to the root and have no extension, while the log names the file
    // with its .xml.
    std::shared_ptr<SceneSnapshot> read = SceneSnapshot::LoadFromResource("starts/start-1");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ToText(), sample->ToText());
    LogCapture log;
    EXPECT_EQ(SceneSnapshot::LoadFromResource("starts/start-2"), nullptr);
    EXPECT_TRUE(log.Contains("start-2.xml", LogLevel::Error));
    EXPECT_EQ(SceneSnapshot::LoadFromResource("starts/none"), nullptr);
    EXPECT_EQ(SceneSnapshot::LoadFromResource("starts/plain"), nullptr)
        << "a plain text is not verified";

    // The same text that LoadFromResource refuses is accepted through LoadFromTextAsset, which
    // reads an asset already in hand without asking for a checksum.
    engine::TextAsset* plain = engine::Resources::Load<engine::TextAsset>("starts/plain");
    ASSERT_NE(plain, nullptr);
    std::shared_ptr<SceneSnapshot> asset = SceneSnapshot::LoadFromTextAsset(*plain);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->Mode, SceneMode::Ending);
    engine::Resources::SetRoot(previous);
}

}  // namespace
}  // namespace game
