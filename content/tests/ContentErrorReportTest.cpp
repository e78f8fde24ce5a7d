// What a content author sees of a mistake in the content: every error and
// warning names the document and the line, an element whose read fails stays
// findable until the next load, and a reference to nothing says so once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/ChildListReader.h"
#include "content/ContentElement.h"
#include "content/ContentError.h"
#include "content/ContentMessages.h"
#include "content/ElementRef.h"
#include "content/LayerElement.h"
#include "content/ScriptBinding.h"
#include "content/XmlKeyframeReader.h"
#include "content/tests/ContentTestSupport.h"
#include "engine/Debug.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testing::ReaderOn;

// An element with one required attribute of its own.
class Item : public ContentElement {
public:
    std::string_view GetElementName() const override { return "item"; }
    bool ParseAttributes(Attributes& attributes) override {
        bool ok = ContentElement::ParseAttributes(attributes);
        // Unlike &&, &= evaluates its right side even when ok is already false, so colour is taken
        // from the attributes whether or not the base succeeded.
        ok &= TryGetString(attributes, "colour", colour);
        return ok;
    }
    std::string colour;
};

class ContentErrorReportTest : public ::testing::Test {
protected:
    // The registry is shared by the process, so ids left by other tests could be found here. It is
    // cleared again afterwards because items whose read failed stay registered until then.
    void SetUp() override { ContentElement::ClearRegistry(); }
    void TearDown() override { ContentElement::ClearRegistry(); }
};

TEST_F(ContentErrorReportTest, EveryReadingProblemNamesTheDocumentAndLineAtWarningOrAbove) {
    struct Case {
        const char* what;
        const char* text;
        LogLevel level;
        const char* fragment;
    };
    const Case cases[] = {
        {"a missing required attribute", "<list>\n<item id=\"a\" format=\"1\"/>\n</list>", LogLevel::Error,
         "test.xml, line 2: Missing or invalid attributes"},
        {"an attribute no taker reads", "<list>\n\n<item id=\"a\" format=\"1\" colour=\"red\" size=\"2\"/></list>",
         LogLevel::Warning, "test.xml, line 3: Item|a: 1 attribute(s) not read, the first is \"size\""},
        {"stray text in an item", "<list><item id=\"a\" format=\"1\" colour=\"red\">\nwords</item></list>",
         LogLevel::Error, "test.xml, line 2: Some children were refused in element item"},
        {"stray text in the list", "<list><item id=\"a\" format=\"1\" colour=\"red\"/>words</list>",
         LogLevel::Warning, "test.xml, line 1: Not a list item: Text"},
        {"a refused child element", "<list><item id=\"a\" format=\"1\" colour=\"red\">\n<child/></item></list>",
         LogLevel::Error, "test.xml, line 2: Child refused: Element \"child\" inside \"item\""},
        {"an item that fails", "<list>\n<item id=\"a\"/></list>", LogLevel::Error,
         "test.xml, line 2: A list item could not be read"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that a message from an earlier case cannot satisfy this
        // one.
        LogCapture log;
        auto reader = ReaderOn(c.text);
        (void)ChildListReader::ReadChildList<Item>(reader);
        EXPECT_TRUE(log.Contains(c.fragment, c.level)) << c.what;
        // Finding the expected fragment is not enough: further messages about the same mistake
        // must also carry the place and be at least warnings.
        for (const engine::LogLine& line : log.Lines()) {
            EXPECT_NE(line.level, LogLevel::Info) << c.what << ": " << line.text;
            // Searching backwards from position 0 can match nowhere but at the start, so this asks
            // whether the line begins with the document and line.
            EXPECT_EQ(line.text.rfind("test.xml, line ", 0), 0u) << c.what << ": " << line.text;
        }
        ContentElement::ClearRegistry();
    }
}

TEST_F(ContentErrorReportTest, AFailedItemStaysNamedAndRegisteredUntilTheNextLoad) {
    // The second item lacks format and colour, so its read fails, but it has the id and name by
    // which it can be found.
    auto reader = ReaderOn("<list><item id=\"good\" format=\"1\" colour=\"red\"/><item id=\"bad\" name=\"Bad\"/></list>");
    LogCapture log;
    const std::vector<std::shared_ptr<Item>> items = ChildListReader::ReadChildList<Item>(reader);
    ASSERT_EQ(items.size(), 1u) << "the list leaves the failed item out";
    // The list left this item out and the test holds no owning pointer to it, so neither bad nor
    // reference is followed once the registry has been cleared below.
    ContentElement* bad = ContentElement::FindById("bad");
    ASSERT_NE(bad, nullptr) << "yet the registry still finds it";
    EXPECT_EQ(bad->GetName(), "Bad");
    const ElementRef<Item> reference(items[0].get(), std::string_view("bad"));
    EXPECT_EQ(reference.Get(), bad);

    ContentElement::ClearRegistry();
    EXPECT_EQ(ContentElement::FindById("bad"), nullptr) << "the next load lets it go";
}

TEST_F(ContentErrorReportTest, AReferenceToNothingIsReportedOnceWhereItWasWritten) {
    auto reader = ReaderOn("<layers>\n<layer id=\"l\" format=\"1\"\n binding=\"door-opef\"/>\n"
                           "<binding id=\"door-open\" format=\"1\" class=\"TableValueBehaviour\"/></layers>");
    // Steps past the enclosing layers element first, so that ReadElement starts on the layer
    // itself.
    testing::MoveToElement(reader, "layer");
    LayerElement layer;
    ASSERT_TRUE(layer.ReadElement(reader));
    // Capturing starts after the read, so the one error counted below comes from asking for the
    // binding. The second call must remember that the first has reported it.
    LogCapture log;
    EXPECT_EQ(layer.GetBinding(), nullptr);
    EXPECT_EQ(layer.GetBinding(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "once, however often it is asked";
    EXPECT_TRUE(log.Contains("test.xml, line 2: the reference \"door-opef\" names no element", LogLevel::Error));

    // An id of an element of another kind says that instead.
    testing::MoveToElement(reader, "binding");
    ScriptBinding binding;
    ASSERT_TRUE(binding.ReadElement(reader));
    // The id exists but belongs to a script binding. Get compares the kind as well and gives null,
    // not a pointer of the wrong type.
    const ElementRef<LayerElement> wrongKind(&binding, std::string_view("door-open"));
    // The error from the layer is still in the capture; it is dropped so that the zero below
    // speaks for this reference alone.
    log.Clear();
    EXPECT_EQ(wrongKind.Get(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "a reference made in code reports nothing itself";
}

TEST_F(ContentErrorReportTest, ABindingOfAnUnknownClassIsKeptWithoutBehaviourAndOneWarning) {
    auto reader = ReaderOn("<bindings>\n<binding id=\"b\" format=\"1\" class=\"Game.NoSuchBehavour\"/></bindings>");
    testing::MoveToElement(reader, "binding");
    ScriptBinding binding;
    LogCapture log;
    EXPECT_TRUE(binding.ReadElement(reader));
    // The part up to the dot is cut off, so "Game.NoSuchBehavour" is looked up and reported
    // without "Game.".
    EXPECT_EQ(binding.GetClassName(), "NoSuchBehavour");
    EXPECT_EQ(ContentElement::FindById("b"), &binding);
    EXPECT_EQ(binding.ResolveBehaviour(), nullptr);
    // Counted after both the read and ResolveBehaviour, so asking for the missing behaviour must
    // not repeat the warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("test.xml, line 2: Script binding \"b\": no behaviour class named \"NoSuchBehavour\"",
                             LogLevel::Warning));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ContentErrorReportTest, AKeyframeTimeThatIsNotFiniteIsAContentError) {
    // "1e999" is a well-formed number that is too large for a float or a double, so a check for
    // the words alone would miss it. A NaN time compares false with every other time, which would
    // leave the keys without a usable order.
    for (const char* time : {"NaN", "nan", "Infinity", "-Infinity", "1e999"}) {
        auto reader = ReaderOn(std::string("<keyframes>\n<key time=\"0\" value=\"1;1;1\"/>\n<key time=\"") + time +
                               "\" value=\"2;2;2\"/></keyframes>");
        VectorKeyframeReader keyframes;
        try {
            keyframes.ReadElement(reader);
            ADD_FAILURE() << time << " was taken as a time";
        } catch (const ContentError& error) {
            EXPECT_EQ(error.line(), 3) << time;
            EXPECT_EQ(error.sourceName(), "test.xml") << time;
        }
        // The key at time 0 may already be stored when the read is cut short. Whatever was kept,
        // the refused time must not be among it; an empty result passes too.
        for (const auto& [t, value] : keyframes.GetKeyframes()) EXPECT_TRUE(std::isfinite(t)) << time;
    }
}

}  // namespace
}  // namespace game
