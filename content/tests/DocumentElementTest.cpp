/*
 * Reads small level documents, and the bundled one, and checks the tree, the references and the
 * error messages that come out. The text helpers build a document, Read puts a reader on its root,
 * and ReadRoot turns it into a tree, or into null when it refuses the document. Which class reads
 * the items of a list is decided by factories that outlast a single root, so the fixture installs
 * the test kind for four lists before a test and clears them afterwards. Tests of the built-in
 * kinds clear the factories they need to first.
 */
#include "content/DocumentElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/ContentError.h"
#include "content/ConditionElement.h"
#include "content/HotspotElement.h"
#include "content/ImageSourceElement.h"
#include "content/SceneContentElement.h"
#include "content/SceneDefinition.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "scene/ContentBehaviourRegistry.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testing::ReaderOn;
using List = DocumentElement::List;

// Stands in the tests for the item kinds still to come (variants, board
// images, the items of lists B and C).
class Item : public ContentElement {
public:
    std::string_view GetElementName() const override { return "item"; }
};

// A template because the lists point to different element classes; an item needs no more than
// GetName() here.
template <class Items>
std::vector<std::string> Names(const Items& items) {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item->GetName());
    return names;
}

std::vector<std::string> ChildNames(const ContentElement& element) {
    std::vector<std::string> names;
    for (const auto& child : element.GetChildren()) names.push_back(child->GetName());
    return names;
}

// Name and id are the same text, so the names a test compares are also the ids that the root's
// start and goal attributes refer to.
std::string ItemXml(const char* name) {
    return std::string("<item name=\"") + name + "\" id=\"" + name + "\" format=\"1\"/>";
}

std::string PanelXml(const char* name) {
    return std::string("<panel name=\"") + name + "\" id=\"" + name +
           "\" format=\"1\" content=\"c\" animated=\"true\" flag-b=\"false\"/>";
}

// A root element with every attribute, around the given children.
std::string Level(const std::string& children, const std::string& attributes = {}) {
    return "<level id=\"level\" name=\"level\" format=\"1\" text-a=\"Title\" text-b=\"Subtitle\"\n"
           "       start=\"p1\" prologue-goal=\"g0\" board-goal=\"g1\" close-up-goal=\"g2\"" +
           attributes + ">\n" + children + "</level>";
}

class DocumentElementTest : public testing::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        // The panels are missing from this loop because they are read by their real class, which
        // is why PanelXml has to write a panel's full set of attributes.
        for (List list : {List::ListB, List::ListC, List::BoardImages, List::Variants}) {
            DocumentElement::SetItemFactory(list, &ChildListReader::CreateAndRead<class Item>);
        }
    }
    void TearDown() override {
        // An empty factory takes the test kind out again. Without this the setting would carry
        // over into later tests in the same process, where the built-in kinds are expected.
        for (List list : {List::ListB, List::ListC, List::BoardImages, List::Variants}) {
            DocumentElement::SetItemFactory(list, {});
        }
        RegistryTest::TearDown();
    }

    // Gives null when the root is refused, so tests of good documents assert on the result before
    // using it. Malformed XML leaves as an exception instead.
    static std::shared_ptr<DocumentElement> Read(const std::string& text) {
        auto reader = ReaderOn(text);
        return DocumentElement::ReadRoot(reader);
    }
};

TEST_F(DocumentElementTest, TheLayoutConstantsAreSharedByEveryView) {
    EXPECT_EQ(DocumentElement::ViewSize, 350);
    EXPECT_EQ(DocumentElement::ViewRect, RectD(0, 0, 350, 350));
    EXPECT_EQ(DocumentElement::ViewSizeVector.x, 350.0f);
    EXPECT_EQ(DocumentElement::ViewSizeVector.y, 350.0f);
    const engine::Color32 background = DocumentElement::BackgroundColor;
    EXPECT_EQ(background.r, 242);
    EXPECT_EQ(background.g, 242);
    EXPECT_EQ(background.b, 240);
    EXPECT_EQ(background.a, 255);
}

TEST_F(DocumentElementTest, ReadsTheListsAsChildrenInReadingOrderAndResolvesItsReferences) {
    LogCapture log;
    auto root = Read(Level(
        "  <!-- the level -->\n"
        "  <variants>" + ItemXml("v1") + ItemXml("v2") + "</variants>\n"
        "  <panels>" + PanelXml("p1") + PanelXml("p2") + "</panels>\n"
        "  <list-b>" + ItemXml("g0") + "</list-b>\n"
        "  <list-c>" + ItemXml("g1") + "</list-c>\n"
        "  <board-images>" + ItemXml("g2") + "</board-images>\n"
        "  <named-values><values><entry key=\"chapters\" value=\"12\"/></values>"
        "<values><entry key=\"ignored\" value=\"1\"/></values></named-values>\n",
        " overlay-a=\"top\" overlay-c=\"bottom\""));
    ASSERT_NE(root, nullptr);
    // Not one message may be logged for a well-formed document, and this comes before the lookups
    // so that it covers the reading alone.
    EXPECT_EQ(log.Count(), 0);

    EXPECT_EQ(Names(root->GetListA()), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(Names(root->GetListB()), (std::vector<std::string>{"g0"}));
    EXPECT_EQ(Names(root->GetListC()), (std::vector<std::string>{"g1"}));
    EXPECT_EQ(Names(root->GetListD()), (std::vector<std::string>{"v1", "v2"}));
    EXPECT_EQ(Names(root->GetListE()), (std::vector<std::string>{"g2"}));
    // The named tables join no tree; the items join it in reading order.
    EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"v1", "v2", "p1", "p2", "g0", "g1", "g2"}));
    EXPECT_EQ(root->GetListA()[0]->GetParent(), root.get());

    // The attributes holding these ids stand on the root's start tag, ahead of the items they
    // name, so the lookup can succeed only after the lists have been read. The three goals come
    // from three different lists, which shows that a reference is not tied to one kind of list.
    EXPECT_EQ(root->GetRefA(), root->GetListA()[0].get());
    EXPECT_EQ(root->GetModeRef0(), root->GetListB()[0].get());
    EXPECT_EQ(root->GetModeRef1(), root->GetListC()[0].get());
    EXPECT_EQ(root->GetModeRef2(), root->GetListE()[0].get());
    EXPECT_EQ(root->GetTextA(), "Title");
    EXPECT_EQ(root->GetTextB(), "Subtitle");
    EXPECT_EQ(root->GetImageNameA(), "top");
    // The document gives no overlay-b, and a missing image name reads as an empty string without a
    // message.
    EXPECT_EQ(root->GetImageNameB(), "");
    EXPECT_EQ(root->GetImageNameC(), "bottom");
    // Only the first table of the list counts.
    ASSERT_EQ(root->GetNamedItems().Count(), 1);
    EXPECT_EQ(root->GetNamedItems().At("chapters"), 12);
    EXPECT_EQ(ContentElement::FindById("level"), root.get());
}

TEST_F(DocumentElementTest, TheCloseUpGoalIsOptionalAndAnEmptyNamedListLeavesNoNames) {
    auto root = Read(
        "<level id=\"level\" format=\"1\" text-a=\"a\" text-b=\"b\" start=\"p1\" prologue-goal=\"g0\""
        " board-goal=\"g1\"><named-values/></level>");
    ASSERT_NE(root, nullptr);
    // The attribute is left out here, so null means that no close-up goal was given. The start
    // reference below is null for another reason: it names p1, but the document has no panels.
    EXPECT_EQ(root->GetModeRef2(), nullptr);
    EXPECT_TRUE(root->GetNamedItems().Empty());
    EXPECT_EQ(root->GetRefA(), nullptr);  // nothing of that id
}

TEST_F(DocumentElementTest, EachRequiredAttributeFailsTheRootWhenMissing) {
    // The root's name and close-up-goal are not in this list; the test before this one reads a
    // root without either.
    const char* required[] = {"id", "format", "text-a", "text-b", "start", "prologue-goal", "board-goal"};
    for (const char* attribute : required) {
        SCOPED_TRACE(attribute);
        std::string text = Level("");
        // The leading space makes the match begin at the start of an attribute, so a longer name
        // that merely ends in the same letters is not found.
        const std::string key = std::string(" ") + attribute + "=\"";
        const std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        // Cuts from the space before the attribute through its closing quote. The search for that
        // quote starts after the key, which already contains the opening one, and the added 1
        // takes the closing quote along, leaving well-formed XML with one attribute fewer.
        text.erase(at, text.find('"', at + key.size()) + 1 - at);
        LogCapture log;
        EXPECT_EQ(Read(text), nullptr);
        EXPECT_TRUE(log.Contains("line 1: Missing or invalid attributes", LogLevel::Error));
    }
}

TEST_F(DocumentElementTest, ReadRootRefusesAnyNodeButALevelElement) {
    struct Case {
        const char* document;
        const char* message;
    };
    // A processing instruction carries the root's name: either test alone
    // must refuse it.
    const Case cases[] = {
        {"<panels id=\"x\" format=\"1\"/>", "must start with a \"level\" element, not with Element \"panels\""},
        {"<?level version?><level/>", "not with ProcessingInstruction \"level\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        LogCapture log;
        engine::XmlReader reader = engine::XmlReader::FromString(c.document, testing::kDocumentName);
        // Steps by hand to the first node that is no XML declaration. ReaderOn would move on to
        // the root element, and in the second case that is a level element behind the instruction,
        // so the refusal would not be tested.
        while (reader.Read() && reader.NodeType() == engine::XmlNodeType::XmlDeclaration) {
        }
        EXPECT_EQ(DocumentElement::ReadRoot(reader), nullptr);
        EXPECT_EQ(log.Count(), 1);
        EXPECT_TRUE(log.Contains(c.message, LogLevel::Error));
        EXPECT_TRUE(log.Contains("test.xml, line 1: The content document", LogLevel::Error));
    }
}

TEST_F(DocumentElementTest, AnUnknownChildOrLooseTextFailsTheRoot) {
    struct Case {
        std::string children;
        const char* message;
    };
    const Case cases[] = {
        {"<doors/>\n", "line 3: Child refused: Element \"doors\" inside \"level\""},
        {"loose text\n", "line 2: Unexpected node in level: Text \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        LogCapture log;
        EXPECT_EQ(Read(Level(c.children)), nullptr);
        EXPECT_TRUE(log.Contains(c.message, LogLevel::Error));
    }
}

TEST_F(DocumentElementTest, AListReadTwiceReplacesTheListAndKeepsTheEarlierChildren) {
    auto root = Read(Level("<panels>" + PanelXml("p1") + "</panels><panels>" + PanelXml("p2") + PanelXml("p3") +
                           "</panels>"));
    ASSERT_NE(root, nullptr);
    // The second panels element replaces the contents of the list, but p1 has already joined the
    // tree and stays a child. The list and the children can therefore differ, and code that walks
    // the children still meets p1.
    EXPECT_EQ(Names(root->GetListA()), (std::vector<std::string>{"p2", "p3"}));
    EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"p1", "p2", "p3"}));
}

TEST_F(DocumentElementTest, FindChildTakesTheFirstVariantOfExactlyThatName) {
    auto root = Read(Level(
        "<panels><panel name=\"chapter\" id=\"panel\" format=\"1\" content=\"c\" animated=\"true\""
        " flag-b=\"true\"/></panels>"
        "<variants><item name=\"chapter\" id=\"first\" format=\"1\"/>"
        "<item name=\"chapter\" id=\"second\" format=\"1\"/></variants>"));
    ASSERT_NE(root, nullptr);
    // Three children are called chapter, and the panel comes first in reading order. The answer is
    // still the first variant, so the search goes by the list of variants and not by the children.
    // The two lookups below show that case counts and that a part of a name is not enough.
    ContentElement* found = root->FindChild("chapter");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetId(), "first");
    EXPECT_EQ(root->FindChild("Chapter"), nullptr);
    EXPECT_EQ(root->FindChild("chap"), nullptr);
}

TEST_F(DocumentElementTest, WithoutAnItemKindTheItemsAreReportedAndLeftOut) {
    DocumentElement::SetItemFactory(List::ListC, {});
    LogCapture log;
    auto root = Read(Level("<list-c>" + ItemXml("v1") +
                           "<item name=\"v2\" id=\"v2\" format=\"1\"><x/></item></list-c>" +
                           "<list-b>" + ItemXml("b1") + "</list-b>"));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->GetListC().empty());
    EXPECT_EQ(Names(root->GetListB()), (std::vector<std::string>{"b1"}));
    EXPECT_TRUE(log.Contains("line 3: No element kind reads the items of \"list-c\" yet: item"));
    EXPECT_EQ(log.Count(), 4);  // two items, each with the list's own line
}

TEST_F(DocumentElementTest, WithoutAnInstalledKindTheBoardImagesAreReadAsBoardImages) {
    // Clearing the test kind brings back the built-in reading of this list, unlike list-c, which
    // has no built-in kind and reports its items.
    DocumentElement::SetItemFactory(List::BoardImages, {});
    LogCapture log;
    auto root = Read(Level(
        "<board-images>"
        "<board-image id=\"night\" name=\"night\" format=\"1\" image-1=\"a.png\" image-2=\"b.png\">"
        "<when><condition id=\"dark\" format=\"1\" negated=\"false\" hovered=\"false\" placement=\"Always\"/>"
        "</when></board-image>" +
        ItemXml("stray") + "</board-images>"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(Names(root->GetListE()), (std::vector<std::string>{"night"}));
    // The list hands out a more general element type, so the cast both proves which class was made
    // and gives access to the condition.
    auto* image = dynamic_cast<ImageSourceElement*>(root->GetListE()[0].get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetParent(), root.get());
    EXPECT_EQ(image->FindOwner(), root.get());
    ASSERT_NE(image->GetCondition(), nullptr);
    EXPECT_EQ(image->GetCondition()->GetId(), "dark");
    EXPECT_TRUE(log.Contains("item")) << "an item of another kind is reported and left out";
}

TEST_F(DocumentElementTest, AnImageHandleIsMadeOnceAndOnlyForANamedImage) {
    auto root = Read(Level("", " overlay-b=\"side\""));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetImageA(), nullptr);
    EXPECT_EQ(root->GetImageC(), nullptr);
    SpriteHandle* handle = root->GetImageB();
    // The handle exists because the image is named, even though no sprite can be found for it.
    // Callers therefore have to expect a handle whose sprite is null and whose width is 0.
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(root->GetImageB(), handle);
    // Nothing gives the root a sprite.
    EXPECT_EQ(handle->GetSprite(), nullptr);
    EXPECT_EQ(handle->Width(), 0.0f);
}

TEST_F(DocumentElementTest, ValidNamesFollowTheNamePattern) {
    struct Case {
        const char* text;
        bool valid;
    };
    // A valid name here starts with a letter or an underscore and may go on with digits, hyphens,
    // dots and inner spaces. Spaces at either end, tabs, slashes, a leading hyphen, accented
    // letters and the empty string are refused. A slash in a name would also clash with the
    // separator used by FindByPath.
    const Case cases[] = {
        {"chapter-1", true}, {"Room 2.b", true}, {"_x", true},     {"", false},
        {" chapter", false}, {"chapter ", false}, {"a\tb", false}, {"-lead", false},
        {"a/b", false},      {"été", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DocumentElement::IsValidName(c.text), c.valid) << '"' << c.text << '"';
    }
}

TEST_F(DocumentElementTest, TheBundledLevelReadsIntoAValidatedTree) {
    // The bundled level's variants and board images are read by their own
    // kinds, and its bindings name behaviours the game ships, as the
    // start-up registers them.
    DocumentElement::SetItemFactory(List::Variants, {});
    DocumentElement::SetItemFactory(List::BoardImages, {});
    RegisterContentBehaviours();
    LogCapture log;
    auto* asset = engine::Resources::Load<engine::TextAsset>("content/main");
    ASSERT_NE(asset, nullptr);
    engine::XmlReader reader = engine::XmlReader::FromString(std::string(asset->text()), "content/main.xml");
    reader.MoveToContent();
    auto root = DocumentElement::ReadRoot(reader);
    ASSERT_NE(root, nullptr);
    // Validation runs before the log is counted, so the count of 0 covers both the reading and the
    // validation.
    EXPECT_TRUE(root->Validate());
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(root->GetName(), "demo-level");
    EXPECT_EQ(root->GetTextA(), "Demo");
    EXPECT_EQ(Names(root->GetListA()), (std::vector<std::string>{"hall", "garden", "box", "key"}));
    EXPECT_EQ(root->GetRefA(), root->GetListA()[0].get());
    EXPECT_EQ(root->GetListA()[1]->GetScenes().size(), 1u);
    // The hall's dark content offers the light switch, which lights it.
    const SceneDefinition& hall = *root->GetListA()[0]->GetScenes()[0];
    ASSERT_EQ(hall.GetContents().size(), 3u);
    const auto& hotspots = hall.GetContents()[0]->GetListF();
    ASSERT_EQ(hotspots.size(), 1u);
    EXPECT_EQ(hotspots[0]->GetPrimaryRef(), hall.GetContents()[1].get());
    // A path lists names from below the root downwards: panel, scene, content, hotspot. The root's
    // own name is not part of it.
    EXPECT_EQ(root->FindByPath("hall/scene-1/dark/switch", "/"), hotspots[0].get());
    EXPECT_EQ(root->GetNamedItems().At("chapters"), 3);
    EXPECT_EQ(root->GetImageNameA(), "overlay-top");
    EXPECT_NE(root->GetImageA(), nullptr);
    // The close-up ends once the hall's front door is open.
    ASSERT_NE(root->GetModeRef2(), nullptr);
    EXPECT_EQ(root->GetModeRef2(), root->FindByPath("hall/scene-1/door/open", "/"));
    EXPECT_EQ(DocumentElement::ViewRect, RectD(0, 0, 350, 350));
}

TEST_F(DocumentElementTest, MalformedXmlNamesTheDocumentAndLine) {
    engine::XmlReader reader = engine::XmlReader::FromString(Level("<panels>\n</level>"), "content/broken.xml");
    try {
        // The XML reader parses ahead, so the fault may surface at any read.
        reader.MoveToContent();
        DocumentElement::ReadRoot(reader);
        FAIL() << "no error";
    } catch (const engine::XmlException& error) {
        EXPECT_EQ(error.SourceName(), "content/broken.xml");
        EXPECT_EQ(error.LineNumber(), 4);
    }
}

}  // namespace
}  // namespace game
