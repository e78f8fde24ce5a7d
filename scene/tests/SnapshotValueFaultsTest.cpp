// Records whose numbers do not read, as the snapshot fuzzer made them: the
// unverified reader (start states kept as plain text) raises a content error
// that names the source and the line, and the verifier refuses the save
// with one error line, so neither path takes half a record or ends the game.
// A flag that is no flag leaves its record out, as a missing one does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/ContentError.h"
#include "engine/Debug.h"
#include "engine/XmlReader.h"
#include "scene/SceneSnapshot.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

std::string Sealed(const std::string& body) {
    std::string text = std::string(SnapshotVocabulary::Header) + "0000000000000000-->" + body;
    text.replace(SceneSnapshot::ChecksumOffset, SceneSnapshot::ChecksumDigits,
                 SceneSnapshot::FormatChecksum(SceneSnapshot::ComputeChecksum(text)));
    return text;
}

// One record on the third line, with the attributes given.
std::string WithRecord(const std::string& attributes) {
    return "<snapshot mode=\"Board\">\n<nodes>\n<node id=\"a\" content=\"a-plain\" " + attributes +
           "><states><element/></states></node></nodes></snapshot>";
}

TEST(SnapshotValueFaults, AValueThatDoesNotReadIsAContentErrorWithItsPlace) {
    const char* const cases[] = {
        "on-board=\"true\" cell=\"0&amp;;1\"",  // the fuzzer's: an entity inside a number
        "on-board=\"true\" cell=\"1\"",
        "on-board=\"true\" stack=\"top\"",
    };
    for (const char* attributes : cases) {
        const std::string body = WithRecord(attributes);
        try {
            SceneSnapshot::ReadFromText(body, "start-2.xml");
            ADD_FAILURE() << "read: " << attributes;
        } catch (const ContentError& error) {
            EXPECT_NE(std::string(error.what()).find("start-2.xml, line 3"), std::string::npos)
                << attributes << ": " << error.what();
        }

        LogCapture log;
        EXPECT_EQ(SceneSnapshot::Verify(Sealed(body), "slot-1.xml"), nullptr) << attributes;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << attributes;
        EXPECT_TRUE(log.Contains("slot-1.xml, line 3", LogLevel::Error)) << attributes;
    }
}

TEST(SnapshotValueFaults, AFlagThatIsNoFlagLeavesItsRecordOut) {
    const std::string body =
        "<snapshot mode=\"Board\">\n<nodes>\n"
        "<node id=\"a\" content=\"\" on-board=\"maybe\"><states><element/></states></node>\n"
        "<node id=\"b\" content=\"\" on-board=\"false\"><states><element/></states></node>"
        "</nodes></snapshot>";
    LogCapture log;
    std::shared_ptr<SceneSnapshot> read = SceneSnapshot::Verify(Sealed(body), "slot-1.xml");
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Nodes.size(), 1u);
    EXPECT_EQ(read->Nodes[0]->NodeId, "b");
    EXPECT_TRUE(log.Contains("line 3"));
}

}  // namespace
}  // namespace game
