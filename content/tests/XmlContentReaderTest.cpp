/*
 * Checks the loop with which a content reader walks one XML element: matching its name, taking
 * attributes, offering child nodes and stopping at the right end tag. Probe is a reader whose
 * answers each test sets, and CountReader nests readers inside each other to see how errors travel
 * outwards. The tests look at the return value, at where the XML reader is left and at the lines
 * logged. The reader's position matters because a caller goes on from exactly there.
 */
#include "content/XmlContentReader.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/tests/ContentTestSupport.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::XmlNodeType;
using testing::ReaderOn;

// A reader whose answers the test sets: it takes the listed attributes,
// accepts child elements (consuming them) unless refused, and records what
// it was asked.
class Probe : public XmlContentReader {
public:
    // Compared with the name of the element found; an asterisk accepts any element.
    std::string elementName = "probe";
    // Attributes present in the element but not named here are left over and get reported.
    std::vector<std::string> take;
    // Returned after the attributes have been taken, so a test can fail the parse and still have
    // some consumed.
    bool parseResult = true;
    int parseCalls = 0;
    std::set<std::string> refuse;
    std::vector<std::string> children;
    // When set, it replaces the whole of ReadChild: nothing is refused by name or recorded any
    // more.
    std::function<bool(engine::XmlReader&)> onChild;

    std::string_view GetElementName() const override { return elementName; }
    bool ParseAttributes(Attributes& attributes) override {
        ++parseCalls;
        // The result is ignored, so a listed name that the element lacks does no harm.
        for (const std::string& name : take) TryConsume(attributes, name);
        return parseResult;
    }
    bool ReadChild(engine::XmlReader& reader) override {
        if (onChild) return onChild(reader);
        // Nodes other than elements go to the base class, which accepts comments and refuses text.
        if (reader.NodeType() != XmlNodeType::Element) return XmlContentReader::ReadChild(reader);
        // Returns without moving the reader, so the refused element's own children are met next.
        if (refuse.count(reader.Name()) != 0) return false;
        children.push_back(reader.Name());
        // Passes over the child with all it contains, so elements inside an accepted child are not
        // offered.
        ConsumeElement(reader);
        return true;
    }
};

// With no attributes there is no call to ParseAttributes at all, so a reader cannot count on it
// being made.
TEST(XmlContentReaderTest, ElementWithoutAttributesIsReadWithoutParseAttributes) {
    LogCapture log;
    auto reader = ReaderOn("<probe>\n  <!-- a note for authors -->\n  <item><inner/></item>\n</probe>");
    Probe probe;
    EXPECT_TRUE(probe.ReadElement(reader));
    EXPECT_EQ(probe.parseCalls, 0);
    EXPECT_EQ(probe.children, (std::vector<std::string>{"item"})) << "the comment is accepted by the base";
    // The reader stops on the element's own end tag, not behind it.
    EXPECT_EQ(reader.NodeType(), XmlNodeType::EndElement);
    EXPECT_EQ(reader.Name(), "probe");
    EXPECT_EQ(log.Count(), 0);
}

// An empty element has no end tag to stop on. The reader must stay on the start tag, so that the
// caller's next Read reaches the sibling and does not jump over it.
TEST(XmlContentReaderTest, EmptyElementLeavesTheReaderOnItsStartTag) {
    auto reader = ReaderOn("<root><probe a=\"1\"/><next/></root>");
    testing::MoveToElement(reader, "probe");
    Probe probe;
    probe.take = {"a"};
    EXPECT_TRUE(probe.ReadElement(reader));
    EXPECT_EQ(probe.parseCalls, 1);
    EXPECT_EQ(reader.Name(), "probe");
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(reader.Name(), "next");
}

TEST(XmlContentReaderTest, FailedAttributesAreReportedAndTheChildrenNotRead) {
    LogCapture log;
    auto reader = ReaderOn("<?xml version=\"1.0\"?>\n<probe a=\"1\" x=\"2\" y=\"3\"><item/></probe>");
    Probe probe;
    probe.take = {"a"};
    probe.parseResult = false;
    EXPECT_FALSE(probe.ReadElement(reader));
    EXPECT_TRUE(probe.children.empty());
    // Two lines are expected: the error for the failed parse, and a warning for x and y, which
    // were not taken.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("test.xml, line 2: Missing or invalid attributes: Element \"probe\" read as \"probe\""));
    EXPECT_TRUE(log.Contains("Probe|(reader): 2 attribute(s) not read, the first is \"x\""));
}

// The same failure as above is still logged, but a reader for any element goes on to the children
// and succeeds.
TEST(XmlContentReaderTest, WildcardReaderGoesOnAfterFailedAttributes) {
    LogCapture log;
    auto reader = ReaderOn("<anything a=\"1\"><item/></anything>");
    Probe probe;
    probe.elementName = "*";
    probe.take = {"a"};
    probe.parseResult = false;
    EXPECT_TRUE(probe.ReadElement(reader));
    EXPECT_EQ(probe.children, (std::vector<std::string>{"item"}));
    EXPECT_TRUE(log.Contains("Element \"anything\" read as \"*\""));
}

// zeta is named because it comes first in the document, although alpha would come first by name.
// kept was taken and does not count.
TEST(XmlContentReaderTest, LeftoverAttributesGiveOneLineWithCountAndFirstInDocumentOrder) {
    LogCapture log;
    auto reader = ReaderOn("<probe zeta=\"1\" kept=\"2\" alpha=\"3\"/>");
    Probe probe;
    probe.take = {"kept"};
    EXPECT_TRUE(probe.ReadElement(reader)) << "leftovers are reported, not failed";
    ASSERT_EQ(log.Count(), 1);
    EXPECT_TRUE(log.Contains("2 attribute(s) not read, the first is \"zeta\""));
}

// The name is checked first, and the message gives both the name found and the one expected.
TEST(XmlContentReaderTest, ElementOfAnotherNameIsRefused) {
    LogCapture log;
    auto reader = ReaderOn("<other/>");
    Probe probe;
    EXPECT_FALSE(probe.ReadElement(reader));
    EXPECT_TRUE(log.Contains("Element \"other\" found where \"probe\" was expected"));
}

TEST(XmlContentReaderTest, EndTagOfAnotherNameAtTheSameDepthFails) {
    LogCapture log;
    // The child reader runs past the end of its parent, so the parent's loop
    // meets its sibling's end tag at its own depth.
    auto reader = ReaderOn("<root><a><over/></a><b></b></root>");
    testing::MoveToElement(reader, "a");
    Probe probe;
    probe.elementName = "a";
    probe.onChild = [](engine::XmlReader& r) {
        // Skip moves past the empty element onto the end tag of a, and the loop's next step then
        // passes that tag. What follows is b, whose end tag has the depth at which a's own was
        // expected.
        if (r.Name() == "over") r.Skip();
        return true;
    };
    EXPECT_FALSE(probe.ReadElement(reader));
    EXPECT_TRUE(log.Contains("Reading \"a\": end tag \"b\" found, expected \"a\""));
}

// Since bad is not consumed, inner is offered and refused too, and then the end tag of bad turns
// up at depth 1. good is not reached, which is why no child is recorded.
TEST(XmlContentReaderTest, RefusedChildElementEndsTheReadWithTheDepthMessage) {
    LogCapture log;
    auto reader = ReaderOn("<probe>\n<bad><inner/></bad><good/></probe>");
    Probe probe;
    probe.refuse = {"bad", "inner"};
    EXPECT_FALSE(probe.ReadElement(reader));
    // The refused child is not consumed: its own child is offered next, and
    // its end tag, one level deeper, ends the read.
    EXPECT_TRUE(log.Contains("line 2: Child refused: Element \"bad\" inside \"probe\""));
    EXPECT_TRUE(log.Contains("line 2: Child refused: Element \"inner\" inside \"probe\""));
    EXPECT_TRUE(log.Contains("Reading \"probe\": end tag at depth 1, expected depth 0"));
    EXPECT_TRUE(probe.children.empty());
}

// An empty child has no end tag that could turn up one level too deep, so the loop carries on to
// good and the element fails only at its end.
TEST(XmlContentReaderTest, RefusedEmptyChildFailsTheElementAtItsEnd) {
    LogCapture log;
    auto reader = ReaderOn("<probe><bad/><good/>text</probe>");
    Probe probe;
    probe.refuse = {"bad"};
    EXPECT_FALSE(probe.ReadElement(reader));
    EXPECT_EQ(probe.children, (std::vector<std::string>{"good"})) << "later children are still read";
    EXPECT_EQ(log.Count(), 2) << "the refused text node clears the flag without a line of its own";
    EXPECT_TRUE(log.Contains("Some children were refused in element probe"));
}

// Neither form of skip, with content or empty, is offered to the reader. Otherwise the nested bad
// would be refused and logged, and items would be recorded. first and second show that the sibling
// right after a skip is not lost.
TEST(XmlContentReaderTest, SkipElementIsPassedOverWholeAndItsSiblingStillRead) {
    LogCapture log;
    auto reader = ReaderOn(
        "<probe><skip><item/><deep><item/><bad/></deep></skip><first/><skip/><second/></probe>");
    Probe probe;
    probe.refuse = {"bad"};
    EXPECT_TRUE(probe.ReadElement(reader));
    EXPECT_EQ(probe.children, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(log.Count(), 0);
}

// Accepts any element and reads each child element with a fresh reader of the same kind, so an
// error deep in the document has to pass through every reader around it.
class CountReader : public XmlContentReader {
public:
    std::int32_t count = 0;
    std::string_view GetElementName() const override { return "*"; }
    bool ParseAttributes(Attributes& attributes) override {
        return TryGetInt(attributes, "count", count);
    }
    bool ReadChild(engine::XmlReader& reader) override {
        // Between elements only comments are accepted.
        if (reader.NodeType() != XmlNodeType::Element) return IsComment(reader);
        CountReader child;
        return child.ReadElement(reader);
    }
};

// The error that a read raised, with the type of the error it nests.
struct Raised {
    int line = 0;
    std::string source;
    std::string what;
    bool nestsFormat = false;
    bool nestsOverflow = false;
};

// Turns the thrown error into plain values that a test can compare after the read has ended.
Raised ReadExpectingError(const std::string& text) {
    Raised raised;
    auto reader = ReaderOn(text);
    CountReader root;
    try {
        root.ReadElement(reader);
        ADD_FAILURE() << "no content error for " << text;
    } catch (const ContentError& error) {
        raised.line = error.line();
        raised.source = error.sourceName();
        raised.what = error.what();
        try {
            // Throws the inner error again if there is one and does nothing otherwise. With no
            // inner error, or one of another type, both flags stay false.
            std::rethrow_if_nested(error);
        } catch (const engine::FormatException&) {
            raised.nestsFormat = true;
        } catch (const engine::OverflowException&) {
            raised.nestsOverflow = true;
        } catch (...) {
        }
    }
    return raised;
}

TEST(XmlContentReaderTest, ContentErrorInATakerEndsTheReadWithItsPlace) {
    Raised format = ReadExpectingError("<root count=\"1\">\n\n  <inner count=\"many\"/>\n</root>");
    EXPECT_EQ(format.line, 3) << "the line of the element whose attribute failed";
    EXPECT_EQ(format.source, testing::kDocumentName);
    EXPECT_NE(format.what.find("test.xml, line 3: attribute \"count\" = \"many\""), std::string::npos)
        << format.what;
    EXPECT_TRUE(format.nestsFormat);

    // The number is above 2147483647, the largest value a 32-bit count can hold: it is well formed
    // but too large, so the nested error is the overflow one.
    Raised overflow = ReadExpectingError("<root count=\"99999999999\"/>");
    EXPECT_EQ(overflow.line, 1);
    EXPECT_TRUE(overflow.nestsOverflow);
}

// Opening the document and reading it share one lambda, so the check holds whichever of the two
// steps throws.
TEST(XmlContentReaderTest, MalformedDocumentRaisesTheXmlError) {
    // The XML reader may see the fault as soon as it opens the document.
    auto read = [] {
        auto reader = ReaderOn("<probe><item></probe>");
        Probe probe;
        probe.ReadElement(reader);
    };
    EXPECT_THROW(read(), engine::XmlException);
}

}  // namespace
}  // namespace game
