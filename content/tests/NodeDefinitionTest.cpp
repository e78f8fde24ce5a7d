// Panel definitions (NodeDefinition) and the relations between panels
// (RelationElement).
#include "content/NodeDefinition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/ConditionElement.h"
#include "content/DrawableElement.h"
#include "content/RelationElement.h"
#include "content/RuleElement.h"
#include "content/SceneContentElement.h"
#include "content/SceneDefinition.h"
#include "content/StyleElement.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"
#include "engine/Debug.h"

namespace game {
namespace {

using engine::LogCapture;
using testing::MoveToElement;
using testing::ReaderOn;

class NodeDefinitionTest : public testing::RegistryTest {};

template <class T>
std::shared_ptr<T> Read(const std::string& text) {
    auto reader = ReaderOn(text);
    auto element = std::make_shared<T>();
    // A refused element comes back as null, so callers can test refusal and success with the same
    // helper.
    return element->ReadElement(reader) ? element : nullptr;
}

// The next element of that name in the reader's document, read as a T.
template <class T>
std::shared_ptr<T> ReadNext(engine::XmlReader& reader, const std::string& name) {
    // The reader is shared between calls and carries its position along, so elements have to be
    // asked for in the order in which the document lists them.
    MoveToElement(reader, name);
    auto element = std::make_shared<T>();
    return element->ReadElement(reader) ? element : nullptr;
}

// Two panels, the lock's state variable, and the relations of the key to
// the lock, the way the rule board finds them by id.
constexpr const char* kFixture = R"(<fixture>
  <panel id="lock" format="1" name="lock" content="lock-shut" watched-state="lock-open" final-state="lock-gone"
         animated="false" flag-b="true">
    <scenes><scene id="lock-scene" format="1"/></scenes>
  </panel>
  <panel id="key" format="1" name="key" content="key-whole" animated="true" flag-b="false"/>
  <state id="lock-state" format="1">
    <values>
      <value id="lock-shut" format="1"/>
      <value id="lock-open" format="1"/>
      <value id="lock-gone" format="1"/>
    </values>
  </state>
  <relation id="key-in-lock" format="1" target="lock" shows="lock-shut;nothing-here;lock-open" kind="Contain"
            free-target="true" hotspot-target="false">
    <when>
      <condition id="key-lit" format="1" negated="false" hovered="false" placement="OnBoard"/>
    </when>
  </relation>
  <relation id="key-by-lock" format="1" target="lock" shows="" kind="ColumnAfter" free-target="false"
            hotspot-target="true">
    <when/>
  </relation>
  <relation id="key-to-value" format="1" target="lock-open" shows="" kind="4" free-target="false"
            hotspot-target="false"/>
</fixture>)";

// The lock is read before the state whose values it names, and a relation may name any panel or
// value. The getters are therefore called after everything has been read, when all the ids can be
// found.
TEST_F(NodeDefinitionTest, PanelsAndRelationsReadWithTheirReferencesResolved) {
    LogCapture log;
    auto reader = ReaderOn(kFixture);
    auto lock = ReadNext<NodeDefinition>(reader, "panel");
    auto key = ReadNext<NodeDefinition>(reader, "panel");
    auto state = ReadNext<BasicStyle>(reader, "state");
    auto inLock = ReadNext<RelationElement>(reader, "relation");
    auto byLock = ReadNext<RelationElement>(reader, "relation");
    auto toValue = ReadNext<RelationElement>(reader, "relation");
    // The getters compared below hand out raw pointers, so these six shared pointers have to stay
    // alive until the end of the test.
    ASSERT_TRUE(lock && key && state && inLock && byLock && toValue);
    // Reading reports nothing about ids that cannot be found, although one relation lists
    // "nothing-here".
    EXPECT_EQ(log.Count(), 0);

    ASSERT_EQ(lock->GetScenes().size(), 1u);
    EXPECT_EQ(lock->GetScenes()[0]->GetParent(), lock.get());
    // The items come in document order: 0 is lock-shut, 1 is lock-open and 2 is lock-gone. They
    // match the panel's content, watched-state and final-state attributes in turn.
    EXPECT_EQ(lock->ResolveInitialContent(), state->CollectItems()[0].get());
    EXPECT_EQ(lock->GetStateRefA(), state->CollectItems()[1].get());
    EXPECT_EQ(lock->GetStateRefB(), state->CollectItems()[2].get());
    // Lock and key have the two flags the opposite way round, so reading one attribute into the
    // other's place would fail here.
    EXPECT_FALSE(lock->IsAnimationFlagSet());
    EXPECT_TRUE(lock->IsFlagBSet());
    EXPECT_TRUE(key->IsAnimationFlagSet());
    EXPECT_FALSE(key->IsFlagBSet());
    // The watched and final states are optional attributes. A panel without them is accepted and
    // answers null.
    EXPECT_EQ(key->GetStateRefA(), nullptr);
    EXPECT_EQ(key->GetStateRefB(), nullptr);
    EXPECT_EQ(key->ResolveInitialContent(), nullptr);  // names nothing, and no scene content below

    // The reference can also be set from code, on a panel whose XML names no watched state.
    key->SetStateRefA(state->CollectItems()[0].get());
    EXPECT_EQ(key->GetStateRefA(), state->CollectItems()[0].get());

    EXPECT_EQ(inLock->GetTarget(), lock.get());
    // Three ids are listed and two are found. The ones found keep their order in the list.
    const std::vector<ContentElement*> shows{state->CollectItems()[0].get(), state->CollectItems()[1].get()};
    EXPECT_EQ(inLock->GetTargets(), shows);  // the id that finds nothing is left out
    EXPECT_EQ(inLock->GetKind(), RelationKind::Contain);
    // Both accessors follow the free-target attribute in these two relations: true here, false for
    // the relation below.
    EXPECT_TRUE(inLock->AcceptsFreeTarget());
    EXPECT_TRUE(inLock->IsFreeTargetRelation());
    EXPECT_FALSE(inLock->AllowsHotspotTarget());
    ASSERT_NE(inLock->GetCondition(), nullptr);
    EXPECT_EQ(inLock->GetCondition()->GetId(), "key-lit");
    // The parent is the relation itself, as the when list does not become an element of its own in
    // between.
    EXPECT_EQ(inLock->GetCondition()->GetParent(), inLock.get());

    EXPECT_EQ(byLock->GetKind(), RelationKind::ColumnAfter);
    // An empty shows attribute gives an empty list, not a list holding one empty id.
    EXPECT_TRUE(byLock->GetTargets().empty());
    EXPECT_FALSE(byLock->AcceptsFreeTarget());
    EXPECT_FALSE(byLock->IsFreeTargetRelation());
    EXPECT_TRUE(byLock->AllowsHotspotTarget());
    EXPECT_EQ(byLock->GetCondition(), nullptr);  // an empty list: no condition, which holds

    // The kind may be written as a number as well as by name, and 4 reads as Attach. This relation
    // also has no when list, which is accepted.
    EXPECT_EQ(toValue->GetKind(), RelationKind::Attach);
    EXPECT_EQ(toValue->GetTarget(), nullptr);  // a value, not a panel
}

TEST_F(NodeDefinitionTest, APanelNeedsItsContentAndBothFlags) {
    // Each round leaves out one of the three attributes: first content, then animated, then
    // flag-b.
    for (const char* attributes : {R"(animated="true" flag-b="true")", R"(content="c" flag-b="true")",
                                   R"(content="c" animated="true")"}) {
        // A fresh capture in each round makes sure that the message found belongs to this round's
        // refusal.
        LogCapture log;
        EXPECT_EQ(Read<NodeDefinition>(std::string("<panel id=\"p\" format=\"1\" ") + attributes + "/>"), nullptr)
            << attributes;
        EXPECT_TRUE(log.Contains("line 1")) << attributes;
    }
    // Without any attribute: both flags stay set, and nothing registers it.
    long before = ContentElement::RegisteredCount();
    // A panel with no attributes at all is accepted, while one with only some of the required ones
    // is refused. It has no id, so the registry count taken just before must not change.
    auto bare = Read<NodeDefinition>("<panel><scenes/></panel>");
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->IsAnimationFlagSet());
    EXPECT_TRUE(bare->IsFlagBSet());
    EXPECT_TRUE(bare->GetId().empty());
    EXPECT_EQ(ContentElement::RegisteredCount(), before);
}

TEST_F(NodeDefinitionTest, APanelRefusesOtherChildren) {
    LogCapture log;
    // Only scenes are expected below a panel here. A values list is refused although it is a known
    // element elsewhere.
    EXPECT_EQ(Read<NodeDefinition>(R"(<panel id="p" format="1" content="c" animated="true" flag-b="true">
        <values/></panel>)"),
              nullptr);
    // Words between the tags are refused, whereas the line breaks and indentation around children
    // in the other panels of these tests are accepted.
    EXPECT_EQ(Read<NodeDefinition>(R"(<panel id="q" format="1" content="c" animated="true" flag-b="true">words</panel>)"),
              nullptr);
    EXPECT_TRUE(log.Contains("Unexpected node in panel: Text"));
}

TEST_F(NodeDefinitionTest, TheInitialContentFallsBackToTheFirstSceneContentInWalkOrder) {
    auto panel = Read<NodeDefinition>(R"(<panel id="p" format="1" content="missing" animated="true" flag-b="true">
        <scenes><scene id="s1" format="1"/><scene id="s2" format="1"/></scenes></panel>)");
    ASSERT_NE(panel, nullptr);
    // With an unknown content id and empty scenes there is nothing to fall back to, and the answer
    // is null.
    EXPECT_EQ(panel->ResolveInitialContent(), nullptr);

    // The scene content below the first scene, one level down, comes before
    // the one directly below the second scene.
    auto deep = std::make_shared<SceneContentElement>();
    // The plain element in between puts the content one level deeper, which tells the two walk
    // orders apart: going level by level would reach the second scene's content first.
    auto holder = std::make_shared<ContentElement>();
    holder->AddChild(deep);
    panel->GetScenes()[0]->AddChild(holder);
    panel->GetScenes()[1]->AddChild(std::make_shared<SceneContentElement>());
    EXPECT_EQ(panel->ResolveInitialContent(), deep.get());
}

// Notes each invalidation by adding itself to a list shared by several drawables, so one list
// shows who was told, how often and in what order. The list is held by reference and must exist
// whenever Invalidate is called.
class CountingDrawable : public DrawableElement {
public:
    explicit CountingDrawable(std::vector<const CountingDrawable*>& order) : order_(order) {}
    void Invalidate() override { order_.push_back(this); }

private:
    std::vector<const CountingDrawable*>& order_;
};

TEST_F(NodeDefinitionTest, TheFinalStateInvalidatesEveryDrawableBelowInWalkOrder) {
    auto panel = Read<NodeDefinition>(R"(<panel id="p" format="1" content="c" animated="true" flag-b="true">
        <scenes><scene id="s1" format="1"/><scene id="s2" format="1"/></scenes></panel>)");
    ASSERT_NE(panel, nullptr);
    std::vector<const CountingDrawable*> order;
    auto outer = std::make_shared<CountingDrawable>(order);
    auto inner = std::make_shared<CountingDrawable>(order);
    auto later = std::make_shared<CountingDrawable>(order);
    // A drawable inside a drawable: the walk has to go on below an element it has already
    // invalidated.
    outer->AddChild(inner);
    panel->GetScenes()[0]->AddChild(outer);
    panel->GetScenes()[1]->AddChild(later);
    panel->OnFinalState();
    // Comparing the whole list checks the order and also that each drawable is told exactly once.
    // A parent comes before its child, and the first scene is finished before the second begins.
    EXPECT_EQ(order, (std::vector<const CountingDrawable*>{outer.get(), inner.get(), later.get()}));
}

TEST_F(NodeDefinitionTest, ARelationNeedsAllFiveAttributes) {
    // Each entry is valid by itself, including the empty shows: the attribute has to be present
    // but may list nothing.
    const char* all[] = {R"(target="p")", R"(shows="")", R"(kind="Attach")", R"(free-target="false")",
                         R"(hotspot-target="false")"};
    for (int leftOut = 0; leftOut < 5; ++leftOut) {
        std::string attributes;
        for (int i = 0; i < 5; ++i) {
            // Joins the four others. With leftOut at 0, for example, the relation has everything
            // but its target.
            if (i != leftOut) attributes += std::string(" ") + all[i];
        }
        LogCapture log;
        EXPECT_EQ(Read<RelationElement>("<relation id=\"r\" format=\"1\"" + attributes + "/>"), nullptr) << attributes;
        EXPECT_TRUE(log.Contains("line 1")) << attributes;
    }
}

TEST_F(NodeDefinitionTest, ARelationTakesTheFirstConditionOfItsList) {
    LogCapture log;
    auto relation = Read<RelationElement>(R"(<relation id="r" format="1" target="p" shows="" kind="Contain"
        free-target="false" hotspot-target="false">
      <when>
        <condition-group id="g" format="1" mode="Any"><conditions>
          <condition id="a" format="1" negated="false" hovered="false" placement="Always"/>
        </conditions></condition-group>
        <condition id="b" format="1" negated="false" hovered="false" placement="Always"/>
      </when>
    </relation>)");
    ASSERT_NE(relation, nullptr);
    ASSERT_NE(relation->GetCondition(), nullptr);
    // The group is the first entry of the list. Condition "a" lies inside the group and is not a
    // candidate.
    EXPECT_EQ(relation->GetCondition()->GetId(), "g");
    // The second condition is not kept as a child either. The relation is still accepted, and the
    // surplus is merely reported.
    EXPECT_EQ(relation->GetChildren().size(), 1u);
    // The reported place is the when list, which stands on the third line of the text above.
    EXPECT_TRUE(log.Contains("test.xml, line 3: relation \"r\": only the first condition"));

    LogCapture refused;
    // A relation takes its conditions in a when list. A conditions list, which is right inside a
    // condition group, is refused here, and the message gives the second line, where it stands.
    EXPECT_EQ(Read<RelationElement>(R"(<relation id="s" format="1" target="p" shows="" kind="Contain"
        free-target="false" hotspot-target="false"><conditions/></relation>)"),
              nullptr);
    EXPECT_TRUE(refused.Contains("line 2"));
}

}  // namespace
}  // namespace game
