/*
 * Checks how sound rules read from XML are filed into lookup indexes. The fixture builds a small
 * content tree; Load reads the rules into the table, hangs the table into the tree and sorts it,
 * and the tests then ask each index for the ids it holds. Targets are paths such as
 * "scene-1/door", resolved through the tree the rule hangs in, so sorting is of use only after the
 * table has joined it. Further tests cover unreadable input, clip preloading and the ids of named
 * tables.
 */
#include "audio/SoundRuleTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/tests/ClipLoaderFixture.h"
#include "audio/tests/TestContentKinds.h"
#include "content/DocumentElement.h"
#include "content/HotspotElement.h"
#include "content/SceneContentElement.h"
#include "content/SceneDefinition.h"
#include "content/VariantElements.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"
#include "engine/Debug.h"

namespace game {
namespace {

using engine::LogCapture;
using testing::ReaderOn;
using RuleIds = std::vector<std::string>;

// Returns the concrete type, so the result can serve as the parent of a further Add. The name
// given here is what rule paths are made of.
template <class T>
std::shared_ptr<T> Add(ContentElement& parent, const char* name) {
    auto element = std::make_shared<T>();
    element->SetNameWithUniqueId(name);
    parent.AddChild(element);
    return element;
}

// Gives an empty list for a null pointer, so it cannot tell a missing entry from an empty one.
// Tests that need a missing entry compare the pointer itself.
RuleIds Ids(const SoundRuleTable::RuleList* rules) {
    RuleIds ids;
    if (rules == nullptr) return ids;
    for (const SoundRule* rule : *rules) ids.emplace_back(rule->GetId());
    return ids;
}

// A level with one scene definition:
//
//   level
//     scene-1 (scene definition)
//       door (scene content)
//         knob (hotspot)
//         anim (a drawable of a derived kind)
//       odd (a kind derived from scene content: not a scene content itself)
//     floating (scene content outside any scene definition)
//     story (variant)
//       ending (variant alternative)
//     level-sounds (the table)
class SoundRuleTableTest : public testing::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        root = std::make_shared<DocumentElement>();
        root->SetNameWithUniqueId("level");
        scene = Add<SceneDefinition>(*root, "scene-1");
        door = Add<SceneContentElement>(*scene, "door");
        knob = Add<HotspotElement>(*door, "knob");
        anim = Add<testing::DerivedDrawable>(*door, "anim");
        odd = Add<testing::DerivedContent>(*scene, "odd");
        floating = Add<SceneContentElement>(*root, "floating");
        auto story = Add<ListElement>(*root, "story");
        ending = Add<WrapperElement>(*story, "ending");
        // Left outside the tree on purpose: Load adds it, and one test looks at rules before that
        // happens.
        table = std::make_shared<SoundRuleTable>("level-sounds");
    }

    // Reads the rules into the table, puts it into the level and sorts it.
    void Load(const std::string& rules) {
        auto reader = ReaderOn("<sound-rules>\n" + rules + "</sound-rules>");
        // A failed ASSERT leaves only this helper, not the calling test, which would go on with a
        // table that is neither in the tree nor sorted.
        ASSERT_TRUE(table->ReadElement(reader));
        root->AddChild(table);
        table->SortRules();
    }

    std::shared_ptr<DocumentElement> root;
    std::shared_ptr<ContentElement> scene, door, knob, anim, odd, floating, ending;
    std::shared_ptr<SoundRuleTable> table;
};

// Volume and pan are always written because a rule does not read without them. Further attributes
// come ready formatted in the last argument.
std::string Rule(const char* id, const char* kind, const std::string& more = {}) {
    return std::string("  <sound id=\"") + id + "\" format=\"1\" kind=\"" + kind + "\" volume=\"1\" pan=\"0.5\" " +
           more + "/>\n";
}

TEST_F(SoundRuleTableTest, TheIndexesFileEachRuleUnderTheKeysItsKindAndTargetGive) {
    Load(Rule("door-focus", "focus", "target=\"scene-1/door\" channel=\"A\"") +
         Rule("knob-focus", "focus", "target=\"scene-1/door/knob\" channel=\"B\"") +
         Rule("scene-focus", "focus", "target=\"scene-1\"") +
         Rule("odd-focus", "focus", "target=\"scene-1/odd\" channel=\"C\"") +
         Rule("lost-focus", "focus", "target=\"scene-1/nothing\"") +
         Rule("door-panel", "panel", "target=\"scene-1/door\" channel=\"A\"") +
         Rule("scene-panel", "panel", "target=\"scene-1\"") +
         Rule("floating-panel", "panel", "target=\"floating\"") +
         Rule("variant-panel", "panel", "alternative=\"story/ending\"") +
         Rule("anim-event", "drawable", "drawable=\"scene-1/door/anim\" alternative=\"story\"") +
         Rule("door-event", "drawable", "drawable=\"scene-1/door\"") +
         Rule("odd-kind", "9", "target=\"scene-1/door\""));
    // Rules that match no element still count: "lost-focus" has a path that leads nowhere and
    // "odd-kind" has a number without a word, yet both stay in the list in document order.
    ASSERT_EQ(table->GetRules().size(), 12u);
    EXPECT_EQ(table->GetRules()[0]->GetParent(), table.get());

    EXPECT_EQ(Ids(table->GetElementRules(door.get())), (RuleIds{"door-focus"}));
    // A hotspot rule is filed under the hotspot and under its scene definition.
    EXPECT_EQ(Ids(table->GetHotspotRules(knob.get())), (RuleIds{"knob-focus"}));
    // The owner is the scene definition around the target, or the target itself if it is one.
    // "door-focus" is missing here although its owner is scene-1, since it is filed under the door
    // alone.
    EXPECT_EQ(Ids(table->GetOwnerRules(scene.get())), (RuleIds{"knob-focus", "scene-focus"}));
    // Kinds are matched exactly, so an object derived from scene content gets no entry. The knob
    // has none here because hotspots have an index of their own.
    EXPECT_EQ(table->GetElementRules(odd.get()), nullptr);
    EXPECT_EQ(table->GetElementRules(knob.get()), nullptr);

    EXPECT_EQ(Ids(table->GetElementPanelRules(door.get())), (RuleIds{"door-panel"}));
    // This rule is found in two places: under its element, and below among the variant rules,
    // because no scene definition encloses its target.
    EXPECT_EQ(Ids(table->GetElementPanelRules(floating.get())), (RuleIds{"floating-panel"}));
    EXPECT_EQ(Ids(table->GetOwnerPanelRules(scene.get())), (RuleIds{"scene-panel"}));
    // Panel rules without owner are the variant rules, a content target or not.
    EXPECT_EQ(Ids(&table->GetVariantRules()), (RuleIds{"floating-panel", "variant-panel"}));
    EXPECT_EQ(table->GetRules()[8]->GetAlternative(), ending.get());
    EXPECT_EQ(table->GetRules()[0]->GetAlternative(), nullptr);
    EXPECT_EQ(table->GetRules()[9]->GetAlternative(), nullptr);  // the variant, not an alternative

    EXPECT_EQ(Ids(table->GetDrawableRules(anim.get())), (RuleIds{"anim-event"}));
    EXPECT_EQ(table->GetDrawableRules(door.get()), nullptr);

    // Channels of every kind of rule with an owner; "C" has none (its target
    // is of a derived kind).
    const SoundRuleTable::ChannelIndex& channels = table->GetOwnerChannels();
    ASSERT_EQ(channels.size(), 1u);
    // "A" comes from both door-focus and door-panel and is kept once; "B" comes from the hotspot
    // rule. Rules without a channel add nothing.
    EXPECT_EQ(channels.at(scene.get()), (std::set<std::string>{"A", "B"}));

    EXPECT_EQ(table->GetRules()[11]->GetKind(), 9);
    EXPECT_EQ(table->GetDefaultRule(), nullptr);
    EXPECT_EQ(table->GetEventRules(4), nullptr);
}

// Event rules are looked up by kind number, so "pick-3", written with kind "4", lands beside the
// "picked-up" rules. The default rule is not an event rule, which is why kind 2 finds none even
// though two such rules were read.
TEST_F(SoundRuleTableTest, TheLastDefaultRuleWinsAndEventRulesKeepDocumentOrder) {
    Load(Rule("pick-1", "picked-up") + Rule("room-1", "default") + Rule("place-1", "placed") +
         Rule("pick-2", "picked-up") + Rule("room-2", "default") + Rule("pick-3", "4"));
    ASSERT_NE(table->GetDefaultRule(), nullptr);
    EXPECT_EQ(table->GetDefaultRule()->GetId(), "room-2");
    EXPECT_EQ(Ids(table->GetEventRules(4)), (RuleIds{"pick-1", "pick-2", "pick-3"}));
    EXPECT_EQ(Ids(table->GetEventRules(5)), (RuleIds{"place-1"}));
    EXPECT_EQ(table->GetEventRules(0), nullptr);
    EXPECT_EQ(table->GetEventRules(2), nullptr);
}

TEST_F(SoundRuleTableTest, OutsideTheDocumentNoPathFindsAnything) {
    auto reader = ReaderOn("<sound-rules>" + Rule("door-panel", "panel", "target=\"scene-1/door\"") + "</sound-rules>");
    ASSERT_TRUE(table->ReadElement(reader));
    SoundRule& rule = *table->GetRules()[0];
    // The miss must not be remembered: the same rule finds the door as soon as the table is in the
    // tree.
    EXPECT_EQ(rule.GetContentTarget(), nullptr);
    EXPECT_EQ(SoundRule::FindElement(&rule, "scene-1/door"), nullptr);
    root->AddChild(table);
    EXPECT_EQ(rule.GetContentTarget(), door.get());
    // An empty path means no element, not the root or the rule itself.
    EXPECT_EQ(SoundRule::FindElement(&rule, ""), nullptr);
    EXPECT_EQ(SoundRule::FindElement(root.get(), "scene-1/door/knob"), knob.get());
    // Sorted in the document, the rule has an owner and is no variant rule.
    table->SortRules();
    // Sorting again, on indexes that are already filled, must give the same answer.
    table->SortRules();
    EXPECT_TRUE(table->GetVariantRules().empty());
}

// The path names an existing element, but its derived kind does not pass as a hotspot. Without a
// hotspot there is no owner, and without an owner the channel "H" is not collected.
TEST_F(SoundRuleTableTest, AHotspotOfADerivedKindIsNoHotspotAndGivesNoOwner) {
    auto handle = Add<testing::DerivedHotspot>(*door, "handle");
    Load(Rule("handle-focus", "focus", "target=\"scene-1/door/handle\" channel=\"H\"") +
         Rule("variant-panel", "panel", "alternative=\"story/ending\""));
    EXPECT_EQ(table->GetRules()[0]->GetHotspotTarget(), nullptr);
    EXPECT_EQ(table->GetRules()[0]->GetOwner(), nullptr);
    EXPECT_EQ(table->GetHotspotRules(handle.get()), nullptr);
    EXPECT_EQ(table->GetOwnerRules(scene.get()), nullptr);
    EXPECT_TRUE(table->GetOwnerChannels().empty());
    EXPECT_EQ(table->GetRules()[1]->GetAlternative(), ending.get());
}

// The first rule lacks a pan. Its nested comment and end tag have to be skipped as well, or the
// reader would not stand at "kept" next. The failed rule is logged with its line and does not
// become a child of the table.
TEST_F(SoundRuleTableTest, ARuleThatDoesNotReadIsLeftOutAndTheTableReadsOn) {
    LogCapture log;
    auto reader = ReaderOn(
        "<sound-rules>\n"
        "  <!-- rules -->\n"
        "  <sound id=\"no-pan\" format=\"1\" volume=\"1\"><!-- inside --></sound>\n"
        "  <sound id=\"kept\" format=\"1\" volume=\"1\" pan=\"0.5\"/>\n"
        "</sound-rules>");
    EXPECT_TRUE(table->ReadElement(reader));
    ASSERT_EQ(table->GetRules().size(), 1u);
    EXPECT_EQ(table->GetRules()[0]->GetId(), "kept");
    EXPECT_EQ(table->GetChildren().size(), 1u);
    EXPECT_TRUE(log.Contains("line 3: Missing or invalid attributes"));
}

// A broken rule is only left out, but a foreign element or plain text makes the whole read fail.
// Each case gets a fresh table, so nothing carries over from the one before.
TEST_F(SoundRuleTableTest, OtherChildrenFailTheTable) {
    struct Case {
        const char* document;
        const char* message;
    };
    const Case cases[] = {
        {"<sound-rules><music/></sound-rules>", "line 1: Child refused: Element \"music\" inside \"sound-rules\""},
        {"<sound-rules>text</sound-rules>", "line 1: Not a sound rule: Text \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        LogCapture log;
        SoundRuleTable other("other");
        auto reader = ReaderOn(c.document);
        EXPECT_FALSE(other.ReadElement(reader));
        EXPECT_TRUE(log.Contains(c.message));
    }
}

// The loader knows only "sounds/board/pick", so "gone" yields a holder with a null value, and
// preloading still returns true. The second call loads nothing again, not even the clip that was
// not found. "quiet" names no clip, which leaves two loads in total.
TEST_F(SoundRuleTableTest, PreloadingLoadsEveryRulesClipOnceInOrder) {
    testing::CountingClipLoader loader({"sounds/board/pick"});
    Load(Rule("pick", "picked-up", "clip=\"board/pick.wav\"") + Rule("gone", "placed", "clip=\"board/gone.wav\"") +
         Rule("quiet", "placed"));
    EXPECT_TRUE(table->PreloadClips());
    EXPECT_TRUE(table->PreloadClips());
    EXPECT_EQ(loader.Loads("sounds/board/pick"), 1);
    EXPECT_EQ(loader.Loads("sounds/board/gone"), 1);
    EXPECT_EQ(loader.TotalLoads(), 2);
    SoundSpec* spec = table->GetRules()[0]->GetSpec();
    ASSERT_NE(spec, nullptr);
    ASSERT_NE(spec->GetClipHolder(), nullptr);
    EXPECT_NE(spec->GetClipHolder()->GetValue(), nullptr);
    EXPECT_EQ(table->GetRules()[1]->GetSpec()->GetClipHolder()->GetValue(), nullptr);
}

TEST_F(SoundRuleTableTest, ANamedTableHasAUniqueRegisteredId) {
    SoundRuleTable second("level-sounds");
    EXPECT_EQ(table->GetName(), "level-sounds");
    EXPECT_EQ(table->GetId().rfind("level-sounds@", 0), 0u);
    EXPECT_EQ(table->GetId().size(), std::string("level-sounds@").size() + 36);
    // Two tables may share a name, but not an id, so looking up the first one's id finds that
    // table and not the second.
    EXPECT_NE(table->GetId(), second.GetId());
    EXPECT_EQ(ContentElement::FindById(table->GetId()), table.get());
}

}  // namespace
}  // namespace game
