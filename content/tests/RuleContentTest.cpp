// State variables (StyleElement), their values (RuleList) and the rules
// between the values (RuleElement).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/ConditionElement.h"
#include "content/RuleElement.h"
#include "content/StyleElement.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"
#include "engine/Debug.h"

namespace game {
namespace {

using engine::LogCapture;
using testing::ReaderOn;

// Clearing the id registry around each test lets short ids such as "s", "v" and "r" be used again
// from one test to the next.
class RuleContentTest : public testing::RegistryTest {};

// Gives null when reading fails, so a test can check the result by pointer. Messages about this
// text call it test.xml.
template <class T>
std::shared_ptr<T> Read(const std::string& text) {
    auto reader = ReaderOn(text);
    auto element = std::make_shared<T>();
    return element->ReadElement(reader) ? element : nullptr;
}

constexpr const char* kDoor = R"(<state id="door" format="1" initial="door-open">
  <values>
    <value id="door-shut" format="1">
      <rules>
        <rule id="open-it" format="1" to="door-open" alone="true" reversible="false" while-playing="true"
              mode="Expression" expression="lit &amp; !locked">
          <conditions>
            <condition id="c-lit" format="1" name="lit" negated="false" hovered="false" placement="OnBoard"/>
            <condition id="c-locked" format="1" name="locked" target="door-locked" negated="false"
                       hovered="false" placement="Always"/>
          </conditions>
        </rule>
        <rule id="nowhere" format="1" to="no-such-value" alone="false" reversible="true" while-playing="false"
              mode="Any"/>
      </rules>
    </value>
    <value id="door-open" format="1"/>
    <value id="door-locked" format="1">
      <!-- the lock is a value of the same variable -->
      <rules>
        <rule id="stay" format="1" alone="false" reversible="false" while-playing="false" mode="All"/>
      </rules>
    </value>
  </values>
</state>)";

TEST_F(RuleContentTest, AStateVariableReadsItsValuesRulesAndConditionsIntoOneTree) {
    // Opened before the read so that the count at the end covers both the loading and the later
    // lookups of targets.
    LogCapture log;
    auto door = Read<BasicStyle>(kDoor);
    ASSERT_NE(door, nullptr);
    ASSERT_EQ(door->CollectItems().size(), 3u);
    RuleList* shut = door->CollectItems()[0].get();
    RuleList* open = door->CollectItems()[1].get();
    EXPECT_EQ(shut->GetParent(), door.get());
    // The initial value is the second in the list, so this is not the fallback to the first.
    EXPECT_EQ(door->GetDefaultItem(), open);

    ASSERT_EQ(shut->GetRules().size(), 2u);
    RuleElement* openIt = shut->GetRules()[0].get();
    EXPECT_EQ(openIt->GetParent(), shut);
    EXPECT_EQ(openIt->GetTarget(), open);
    EXPECT_TRUE(openIt->GetFlagA());
    EXPECT_FALSE(openIt->GetFlagB());
    EXPECT_TRUE(openIt->GetFlagC());
    EXPECT_EQ(openIt->GetMode(), ConditionMode::Expression);
    ASSERT_EQ(openIt->GetConditions().size(), 2u);
    EXPECT_EQ(openIt->GetConditions()[1]->GetParent(), openIt);
    // A condition with a target is read as a StateCondition. Its target, door-locked, stands
    // further down in the text, so the lookup has to work forwards too.
    auto* locked = dynamic_cast<StateCondition*>(openIt->GetConditions()[1].get());
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->GetTarget(), door->CollectItems()[2].get());

    ASSERT_NE(openIt->GetNameSet(), nullptr);
    ConditionNameTable& names = *openIt->GetNameSet();
    EXPECT_EQ(names.size(), 2u);
    // The expression is lit & !locked. With lit true and locked not yet set it holds; once locked
    // is true as well, it fails.
    names["lit"] = true;
    EXPECT_TRUE(openIt->GetExpression().Evaluate(names));
    names["locked"] = true;
    EXPECT_FALSE(openIt->GetExpression().Evaluate(names));

    RuleElement* nowhere = shut->GetRules()[1].get();
    // An id that matches nothing gives a null target, and the rule stays in the list all the same.
    // Having no expression and no conditions, it has no name set either, so callers must expect
    // null there.
    EXPECT_EQ(nowhere->GetTarget(), nullptr);
    EXPECT_TRUE(nowhere->GetFlagB());
    EXPECT_EQ(nowhere->GetNameSet(), nullptr);
    EXPECT_TRUE(nowhere->GetConditions().empty());

    // One rule with a real target is enough, even beside one that leads nowhere. A value without
    // rules, or with a rule that has no target, answers false.
    EXPECT_TRUE(shut->HasAnyTarget());
    EXPECT_FALSE(open->HasAnyTarget());
    EXPECT_FALSE(door->CollectItems()[2]->HasAnyTarget());  // a rule without a target
    // An unresolved target is logged as an error but does not make the variable invalid.
    EXPECT_TRUE(door->Validate());
    // The rule that leads nowhere is the one thing said, once, where it was
    // written.
    ASSERT_EQ(log.Count(), 1);
    EXPECT_TRUE(log.Contains("test.xml, line 13: the reference \"no-such-value\" names no element",
                             engine::LogLevel::Error));
}

TEST_F(RuleContentTest, TheDefaultValueFallsBackToTheFirstValue) {
    auto named = Read<BasicStyle>(R"(<state id="s" format="1" initial="b">
        <values><value id="a" format="1"/><value id="b" format="1"/></values></state>)");
    ASSERT_NE(named, nullptr);
    // Here "b" comes second, so a reader that ignored the initial attribute would answer "a" and
    // fail.
    EXPECT_EQ(named->GetDefaultItem()->GetId(), "b");

    auto unnamed = Read<BasicStyle>(R"(<state id="t" format="1">
        <values><value id="c" format="1"/><value id="d" format="1"/></values></state>)");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->GetDefaultItem()->GetId(), "c");

    // An initial value that is not one of the values' kind: the first value.
    auto wrong = Read<BasicStyle>(R"(<state id="u" format="1" initial="u">
        <values><value id="e" format="1"/></values></state>)");
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->GetDefaultItem()->GetId(), "e");

    // A variable with no values is still read successfully. Its default is then null, which
    // callers have to allow for.
    auto none = Read<BasicStyle>(R"(<state id="w" format="1"/>)");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetDefaultItem(), nullptr);
}

// Every flag is required, even when it would be false.
TEST_F(RuleContentTest, ARuleWithoutAFlagOrItsModeFailsWithItsLine) {
    // Each string leaves out one attribute, in this order: alone, reversible, while-playing, mode.
    const char* attributes[] = {
        R"(reversible="false" while-playing="false" mode="All")",
        R"(alone="false" while-playing="false" mode="All")",
        R"(alone="false" reversible="false" mode="All")",
        R"(alone="false" reversible="false" while-playing="false")",
    };
    for (const char* a : attributes) {
        // A new capture in each round keeps a message from an earlier round from satisfying the
        // checks of this one.
        LogCapture log;
        auto value = Read<RuleList>(std::string("<value id=\"v\" format=\"1\">\n  <rules>\n    <rule id=\"r\" "
                                                "format=\"1\" to=\"v\" ") +
                                    a + "/>\n  </rules>\n</value>");
        ASSERT_NE(value, nullptr) << a;
        EXPECT_TRUE(value->GetRules().empty()) << a;
        EXPECT_TRUE(log.Contains("line 3")) << a;
        EXPECT_TRUE(log.Contains("line 3: A list item could not be read")) << a;
    }
}

TEST_F(RuleContentTest, ARuleExpressionIsCheckedAgainstItsConditionNames) {
    LogCapture log;
    // The expression has two mistakes: a bracket that is not closed and a name that no condition
    // has. Both are reported in one reading, with the line where the rule starts, and the rule
    // itself is kept.
    auto value = Read<RuleList>(R"(<value id="v" format="1">
      <rules>
        <rule id="r" format="1" alone="false" reversible="false" while-playing="false"
              mode="Expression" expression="lit | gone | (lit">
          <conditions>
            <condition id="c" format="1" name="lit" negated="false" hovered="false" placement="Always"/>
          </conditions>
        </rule>
      </rules>
    </value>)");
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->GetRules().size(), 1u);
    EXPECT_TRUE(log.Contains("test.xml, line 3: rule \"r\", expression \"lit | gone | (lit\": '(' is not closed"));
    EXPECT_TRUE(log.Contains("test.xml, line 3: rule \"r\", expression \"lit | gone | (lit\": \"gone\" names no condition"));
    EXPECT_EQ(log.Count(), 2);
    ConditionNameTable& names = *value->GetRules()[0]->GetNameSet();
    names["lit"] = true;
    // With lit true, the first part alone would satisfy the expression. It still evaluates to
    // false, so a rule with a faulty expression does not hold by accident.
    EXPECT_FALSE(value->GetRules()[0]->GetExpression().Evaluate(names));
}

TEST_F(RuleContentTest, ARuleSaysWhereItLeadsAndHow) {
    // The rules show what the text adds: the mode All is not mentioned, a missing target is
    // written as (none), and an expression is repeated as it was written, even though x and y name
    // no condition here.
    auto value = Read<RuleList>(R"(<value id="from" format="1" name="from"><rules>
        <rule id="a" format="1" to="from" alone="false" reversible="false" while-playing="false" mode="All"/>
        <rule id="b" format="1" alone="false" reversible="false" while-playing="true" mode="Any"/>
        <rule id="c" format="1" to="from" alone="false" reversible="false" while-playing="false"
              mode="Expression" expression="x | y"/>
      </rules></value>)");
    ASSERT_NE(value, nullptr);
    ASSERT_EQ(value->GetRules().size(), 3u);
    EXPECT_EQ(value->GetRules()[0]->ToString(), "rule to from");
    EXPECT_EQ(value->GetRules()[1]->ToString(), "rule to (none) any while playing");
    EXPECT_EQ(value->GetRules()[2]->ToString(), "rule to from expression x | y");
}

TEST_F(RuleContentTest, ALayerStateNeedsItsFlagAndBothOffsets) {
    auto layer = Read<LayerStyle>(R"(<layer-state id="l" format="1" layer-flag="true" offset-a="1;2;3"
        offset-b="0.5;0;-1" label="glow"><values><value id="on" format="1"/></values></layer-state>)");
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->IsFlagSet());
    // The two offsets are added: 1 + 0.5, 2 + 0 and 3 - 1.
    EXPECT_EQ(layer->GetOffset(), engine::Vector3(1.5f, 2.0f, 2.0f));
    ASSERT_TRUE(layer->GetLabel().has_value());
    EXPECT_EQ(*layer->GetLabel(), "glow");
    EXPECT_EQ(layer->GetDefaultItem()->GetId(), "on");

    auto unlabelled =
        Read<LayerStyle>(R"(<layer-state id="m" format="1" layer-flag="false" offset-a="0;0;0" offset-b="0;0;0"/>)");
    ASSERT_NE(unlabelled, nullptr);
    // The label may be left out, and its absence is reported as no value, not as an empty string.
    EXPECT_FALSE(unlabelled->GetLabel().has_value());

    // Each string leaves out one of the flag and the two offsets. Unlike a broken rule in a list,
    // this makes the whole element fail.
    for (const char* missing : {R"(offset-a="0;0;0" offset-b="0;0;0")", R"(layer-flag="true" offset-b="0;0;0")",
                                R"(layer-flag="true" offset-a="0;0;0")"}) {
        LogCapture log;
        EXPECT_EQ(Read<LayerStyle>(std::string("<layer-state id=\"n\" format=\"1\" ") + missing + "/>"), nullptr)
            << missing;
        EXPECT_TRUE(log.Contains("line 1")) << missing;
    }

    // What a layer without a style stands on.
    LayerStyle fallback;
    EXPECT_FALSE(fallback.IsFlagSet());
    EXPECT_EQ(fallback.GetOffset(), engine::Vector3(0.0f, 0.0f, 0.0f));

    // The prefix is removed from the front alone; the same letters later in the name stay.
    EXPECT_EQ(LayerStyle::StripPrefix("layer-door"), "door");
    EXPECT_EQ(LayerStyle::StripPrefix("door"), "door");
    EXPECT_EQ(LayerStyle::StripPrefix("door-layer-"), "door-layer-");
}

TEST_F(RuleContentTest, VariablesAndValuesRefuseOtherChildren) {
    struct Case {
        const char* text;
        const char* log;
    };
    // A variable takes values and a value takes rules, so each is given the other's list here, and
    // then plain text. Any of these fails the whole read, whereas the XML comment in kDoor is
    // accepted.
    const Case cases[] = {
        {R"(<state id="s" format="1"><rules/></state>)", "line 1"},
        {R"(<state id="s" format="1">words</state>)", "Unexpected node in state: Text"},
        {R"(<value id="v" format="1"><values/></value>)", "line 1"},
        {R"(<value id="v" format="1">words</value>)", "Unexpected node in value: Text"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // The start of the text picks the class, so each element is read by the type it belongs to
        // and fails because of its child, not its own tag.
        if (std::string(c.text).starts_with("<state")) {
            EXPECT_EQ(Read<BasicStyle>(c.text), nullptr) << c.text;
        } else {
            EXPECT_EQ(Read<RuleList>(c.text), nullptr) << c.text;
        }
        EXPECT_TRUE(log.Contains(c.log)) << c.text;
    }
}

}  // namespace
}  // namespace game
