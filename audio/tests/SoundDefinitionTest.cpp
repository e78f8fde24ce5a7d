/*
 * Reads sound definitions from short XML texts and checks their values, their children and what is
 * refused. SoundDefinition::Create picks the type from the element name and returns null when the
 * element cannot be read, with problems reported to the log. Clip definitions load their clip on
 * demand through the global loader, which the tests replace with a counting one. The holder and
 * the spec are each kept after first use, so the order in which a test asks for them matters.
 */
#include "audio/SoundDefinition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/SoundClipDefinition.h"
#include "audio/tests/ClipLoaderFixture.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"
#include "engine/Debug.h"

namespace game {
namespace {

using engine::LogCapture;
using testing::ReaderOn;

// Gives null both when the definition is refused and when it is of another type than T, so a
// non-null result proves the type as well.
template <class T>
std::shared_ptr<T> ReadAs(const std::string& text) {
    auto reader = ReaderOn(text);
    return std::dynamic_pointer_cast<T>(SoundDefinition::Create(reader));
}

std::vector<std::string> Ids(const SoundDefinition::DefinitionList& list) {
    std::vector<std::string> ids;
    for (const auto& item : list) ids.emplace_back(item->GetId());
    return ids;
}

class SoundDefinitionTest : public testing::RegistryTest {};

TEST_F(SoundDefinitionTest, AClipDefinitionNamesItsClipAndLoadsItOnce) {
    // The lookup path differs from the clip attribute: "ambient/rain.wav" is loaded as
    // "sounds/ambient/rain", with a folder in front and the extension dropped.
    testing::CountingClipLoader loader({"sounds/ambient/rain"});
    auto clip = ReadAs<SoundClipDefinition>(
        "<sound-clip id=\"rain\" format=\"1\" clip=\"ambient/rain.wav\" volume=\"0.6\" pan=\"0.25\"/>");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetClipPath(), "ambient/rain.wav");
    // The name is the last part of the path without its extension; the spec takes the same name.
    EXPECT_EQ(clip->GetClipName(), "rain");
    EXPECT_EQ(clip->GetVolume(), 0.6f);
    EXPECT_EQ(clip->GetPan(), 0.25f);
    std::shared_ptr<ObjectHolder> holder = clip->GetClipHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(holder->GetValue(), nullptr);
    // A second request returns the same holder, and the load count stays at one.
    EXPECT_EQ(clip->GetClipHolder(), holder);
    EXPECT_EQ(loader.TotalLoads(), 1);

    // Asked for after the clip was loaded, so the spec carries its holder; the next test asks in
    // the opposite order.
    SoundSpec* spec = clip->GetSpec();
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(clip->GetSpec(), spec);
    EXPECT_EQ(spec->GetName(), "rain");
    EXPECT_EQ(spec->GetClipHolder(), holder);
    EXPECT_FALSE(spec->IsLooping());
    EXPECT_EQ(spec->GetVolume(), 0.6f);
    EXPECT_EQ(spec->GetPan(), 0.25f);
    // A clip element gives no loop or fade settings here, so the spec has these fixed values.
    EXPECT_EQ(spec->GetLoopCount(), -1);
    EXPECT_EQ(spec->GetFadeMs(), 0);
    EXPECT_EQ(clip->DescribeName(), "sound-clip (clip)");
}

TEST_F(SoundDefinitionTest, AMissingClipIsLookedUpOnceAndItsSpecKeepsTheHolderAsLoadedSoFar) {
    testing::CountingClipLoader loader;
    auto clip = ReadAs<SoundClipDefinition>(
        "<sound-clip id=\"gone\" format=\"1\" clip=\"gone.wav\" volume=\"1\" pan=\"0.5\"/>");
    ASSERT_NE(clip, nullptr);
    // A spec asked for before the clip was loaded has no holder.
    ASSERT_NE(clip->GetSpec(), nullptr);
    // Asking for the spec does not trigger a load; it takes whatever holder exists at that moment.
    EXPECT_EQ(clip->GetSpec()->GetClipHolder(), nullptr);
    // This call does the lookup. A clip that is not found still yields a holder, one with a null
    // value, and keeping that holder is what prevents a second lookup.
    std::shared_ptr<ObjectHolder> holder = clip->GetClipHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetValue(), nullptr);
    EXPECT_EQ(clip->GetClipHolder(), holder);
    EXPECT_EQ(loader.Loads("sounds/gone"), 1);
}

TEST_F(SoundDefinitionTest, AClipDefinitionNeedsVolumeAndPanButNoClip) {
    struct Case {
        const char* document;
        bool reads;
    };
    // The first three cases lack volume, pan and format in turn, and each is refused. The last
    // lacks only the clip, which is optional.
    const Case cases[] = {
        {"<sound-clip id=\"a\" format=\"1\" clip=\"a.wav\" pan=\"0.5\"/>", false},
        {"<sound-clip id=\"b\" format=\"1\" clip=\"b.wav\" volume=\"1\"/>", false},
        {"<sound-clip id=\"c\" clip=\"c.wav\" volume=\"1\" pan=\"0.5\"/>", false},
        {"<sound-clip id=\"d\" format=\"1\" volume=\"1\" pan=\"0.5\"/>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        LogCapture log;
        auto clip = ReadAs<SoundClipDefinition>(c.document);
        EXPECT_EQ(clip != nullptr, c.reads);
        // Only the case without a clip gets here. With no path there is nothing to load, so both
        // the holder and the spec are null, unlike a path whose clip is missing.
        if (clip) {
            EXPECT_FALSE(clip->GetClipPath().has_value());
            EXPECT_EQ(clip->GetClipHolder(), nullptr);
            EXPECT_EQ(clip->GetSpec(), nullptr);
        }
    }
}

TEST_F(SoundDefinitionTest, ListsAndSetsHoldDefinitionsOfAnyKindAsChildren) {
    LogCapture log;
    auto list = ReadAs<SoundListDefinition>(
        "<sound-list id=\"weather\" format=\"1\">\n"
        "  <!-- two lists -->\n"
        "  <first>\n"
        "    <sound-clip id=\"rain\" format=\"1\" clip=\"rain.wav\" volume=\"1\" pan=\"0.5\"/>\n"
        "    <thunder id=\"odd\" format=\"1\"><sound-clip/></thunder>\n"
        "    <sound-target id=\"t\" format=\"1\" loop=\"true\" volume=\"1\" pan=\"0.5\"\n"
        "                  first-value=\"3\" second-value=\"-4\"/>\n"
        "  </first>\n"
        "  <second>\n"
        "    <sound-set id=\"set\" format=\"1\"><items>\n"
        "      <sound-clip id=\"wind\" format=\"1\" clip=\"wind.wav\" volume=\"1\" pan=\"0.5\"/>\n"
        "    </items></sound-set>\n"
        "  </second>\n"
        "</sound-list>");
    ASSERT_NE(list, nullptr);
    // The items keep their document order, and the two sections stay separate lists.
    EXPECT_EQ(Ids(list->GetFirstList()), (std::vector<std::string>{"rain", "t"}));
    EXPECT_EQ(Ids(list->GetSecondList()), (std::vector<std::string>{"set"}));
    // The children of both sections are counted together: "rain", "t" and "set". "wind" is not
    // among them because it belongs to the nested set.
    ASSERT_EQ(list->GetChildren().size(), 3u);
    EXPECT_EQ(list->GetFirstList()[0]->GetParent(), list.get());
    auto set = std::dynamic_pointer_cast<SoundSetDefinition>(list->GetSecondList()[0]);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Ids(set->GetItems()), (std::vector<std::string>{"wind"}));
    // The unknown item is passed over whole; its siblings still read.
    EXPECT_TRUE(log.Contains("line 5: Not a sound definition: thunder"));
}

TEST_F(SoundDefinitionTest, AListRefusesOtherChildren) {
    struct Case {
        const char* document;
        const char* message;
    };
    // Unlike an unknown item inside a section, which is passed over, an unknown section or stray
    // text directly under the list or set makes the whole definition fail.
    const Case cases[] = {
        {"<sound-list id=\"l\" format=\"1\"><third/></sound-list>", "line 1: Child refused"},
        {"<sound-set id=\"s\" format=\"1\">text</sound-set>", "line 1: Not a child of a sound definition: Text \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        LogCapture log;
        auto reader = ReaderOn(c.document);
        EXPECT_EQ(SoundDefinition::Create(reader), nullptr);
        EXPECT_TRUE(log.Contains(c.message));
    }
}

TEST_F(SoundDefinitionTest, ATargetDefinitionNeedsItsPlayValuesAndResolvesItsTarget) {
    auto target = ReadAs<SoundTargetDefinition>(
        "<sound-target id=\"door-sound\" format=\"1\" target=\"door-sound\" loop=\"false\" volume=\"0.5\""
        " pan=\"0.3\" first-value=\"10\" second-value=\"-2\" channel=\"doors\"/>");
    ASSERT_NE(target, nullptr);
    // The target attribute holds the definition's own id, so the lookup must lead back to this
    // same object and no second element is needed.
    EXPECT_EQ(target->GetTarget(), target.get());
    EXPECT_FALSE(target->IsLooping());
    EXPECT_EQ(target->GetVolume(), 0.5f);
    EXPECT_EQ(target->GetPan(), 0.3f);
    EXPECT_EQ(target->GetFirstValue(), 10);
    EXPECT_EQ(target->GetSecondValue(), -2);
    EXPECT_EQ(target->GetChannel(), "doors");

    // Each round removes one attribute from a complete element, so a refusal can only come from
    // that attribute.
    const char* required[] = {"loop", "volume", "pan", "first-value", "second-value"};
    for (const char* attribute : required) {
        SCOPED_TRACE(attribute);
        std::string text =
            "<sound-target id=\"x\" format=\"1\" loop=\"true\" volume=\"1\" pan=\"0.5\" first-value=\"1\""
            " second-value=\"2\"/>";
        const std::string key = std::string(" ") + attribute + "=\"";
        const std::size_t at = text.find(key);
        // Cuts from the space before the name through the closing quote, which leaves well-formed
        // XML. For "loop" the key is 7 characters long and the 12 characters of loop="true" with
        // its leading space are erased.
        text.erase(at, text.find('"', at + key.size()) + 1 - at);
        LogCapture log;
        EXPECT_EQ(ReadAs<SoundTargetDefinition>(text), nullptr);
    }
    // The same element with nothing removed does read, which shows that the refusals above were
    // not caused by the text itself. Target and channel are optional and simply stay unset.
    auto bare = ReadAs<SoundTargetDefinition>(
        "<sound-target id=\"y\" format=\"1\" loop=\"true\" volume=\"1\" pan=\"0.5\" first-value=\"1\""
        " second-value=\"2\"/>");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetTarget(), nullptr);
    EXPECT_FALSE(bare->GetChannel().has_value());
}

}  // namespace
}  // namespace game
