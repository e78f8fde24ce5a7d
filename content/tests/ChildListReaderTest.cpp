/*
 * Feeds short XML strings to ChildListReader and checks the items that come back, the node the
 * reader is left on and what was logged. Item is the element type being read, while Names and
 * Place turn the result and the reader's position into strings that can be compared directly. A
 * LogCapture is set up ahead of the read whose messages it checks. The last two tests start on a
 * text node to reach the fatal path, once with a recording exit hook and once with the default
 * one.
 */
#include "content/ChildListReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/ContentElement.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"
#include "engine/Debug.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::XmlNodeType;
using testing::ReaderOn;

class Item : public ContentElement {
public:
    std::string_view GetElementName() const override { return "item"; }
};

// What the reader stands on after a read: kind and name.
std::string Place(const engine::XmlReader& reader) {
    return std::string(engine::XmlNodeTypeName(reader.NodeType())) + " " + reader.Name();
}

std::vector<std::string> Names(const std::vector<std::shared_ptr<Item>>& items) {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item->GetName());
    return names;
}

class ChildListReaderTest : public testing::RegistryTest {};

TEST_F(ChildListReaderTest, ReadsEveryItemAndStopsOnTheListsEndTag) {
    LogCapture log;
    auto reader = ReaderOn(
        "<items>\n"
        "  <item name=\"a\" id=\"a\" format=\"1\"/>\n"
        "  <item name=\"b\" id=\"b\" format=\"1\"><!-- inside an item --></item>\n"
        "</items>");
    auto items = ChildListReader::ReadChildList<Item>(reader);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Place(reader), "EndElement items");
    // The comment inside item b is consumed by that item's own read, so it is not reported as a
    // stray child; one placed directly in the list would be logged.
    EXPECT_EQ(log.Count(), 0);
}

TEST_F(ChildListReaderTest, SelfClosingListIsEmptyAndLeavesItsSiblings) {
    auto reader = ReaderOn("<root><items/><item name=\"after\" id=\"x\" format=\"1\"/></root>");
    testing::MoveToElement(reader, "items");
    auto items = ChildListReader::ReadChildList<Item>(reader);
    EXPECT_TRUE(items.empty());
    // A self-closing element has no end tag, so the reader stays on it. Searching onward for one
    // would take the sibling "after" as a child.
    EXPECT_EQ(Place(reader), "Element items");
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(Place(reader), "Element item");
}

TEST_F(ChildListReaderTest, CommentsAndListAttributesAreLoggedAndPassedOver) {
    LogCapture log;
    auto reader = ReaderOn(
        "<items kind=\"doors\">\n"
        "  <!-- a comment -->\n"
        "  <item name=\"a\" id=\"a\" format=\"1\"/>\n"
        "</items>");
    auto items = ChildListReader::ReadChildArray<Item>(reader);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"a"}));
    // One entry for the kind attribute and one for the comment; the line breaks and indentation
    // between the children add none.
    EXPECT_EQ(log.Count(), 2);
    EXPECT_TRUE(log.Contains("line 1: The attributes of an array element are not read"));
    EXPECT_TRUE(log.Contains("line 2: Not a list item: Comment \"\""));
}

TEST_F(ChildListReaderTest, ItemWithoutAResultIsLoggedAndPassedOverWhole) {
    LogCapture log;
    // A factory that knows no "gadget", and an item whose read fails on its
    // missing id: both are left behind whole, their siblings still read.
    auto reader = ReaderOn(
        "<items>"
        "<gadget><item name=\"inner\" id=\"inner\" format=\"1\"/></gadget>"
        "<item name=\"no-id\" format=\"1\"><item name=\"nested\" id=\"n\" format=\"1\"/></item>"
        "<item name=\"last\" id=\"last\" format=\"1\"/>"
        "</items>"
        "<!-- after the list -->");
    ElementFactory<Item> factory = [](engine::XmlReader& r) -> std::shared_ptr<Item> {
        // Null is returned here without moving the reader, so ReadChildList has to skip the whole
        // subtree itself. If it stepped over just the gadget's start tag, "inner" would be read as
        // a list item.
        if (r.Name() != "item") return nullptr;
        return ChildListReader::CreateAndRead<Item>(r);
    };
    auto items = ChildListReader::ReadChildList<Item>(reader, factory);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"last"}));
    EXPECT_EQ(Place(reader), "EndElement items");
    EXPECT_TRUE(log.Contains("line 1: A list item could not be read"));
    EXPECT_EQ(ContentElement::FindById("inner"), nullptr) << "the unknown item's content was not read";
}

TEST_F(ChildListReaderTest, ReadingFromANodeThatIsNotAnElementEndsTheProcess) {
    LogCapture log;
    std::vector<int> codes;
    ChildListReader::ExitHook previous =
        ChildListReader::SetExitHook([&codes](int code) { codes.push_back(code); });
    auto reader = ReaderOn("<items>text</items>");
    // ReaderOn leaves the reader on the root's start tag, so one Read() reaches the text.
    ASSERT_TRUE(reader.Read());
    ASSERT_EQ(reader.NodeType(), XmlNodeType::Text);
    auto items = ChildListReader::ReadChildList<Item>(reader);
    // The recording hook refers to the local codes, and the next test needs the default hook, so
    // the previous one goes back right after the read.
    ChildListReader::SetExitHook(std::move(previous));

    EXPECT_EQ(codes, (std::vector<int>{1}));
    EXPECT_TRUE(items.empty());
    EXPECT_TRUE(log.Contains("A child list must be read from an element, not from Text"));
}

TEST_F(ChildListReaderTest, DefaultHookEndsTheProcessWithCodeOne) {
    auto reader = ReaderOn("<items>text</items>");
    reader.Read();
    // The default hook really exits, so the read runs in a child process whose exit status is
    // checked.
    EXPECT_EXIT(ChildListReader::ReadChildList<Item>(reader), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace game
