/*
 * Covers how conditions and condition groups are read from XML and what they answer afterwards.
 * The factory picks the kind by element name; a group reads its own nested list through the same
 * factory and, in expression mode, parses its expression and builds a table of condition names.
 * Targets and descriptions depend on where an element hangs in the tree, so those tests attach the
 * elements to a panel first. Bad input is checked through the captured log and a null result.
 */
#include "content/ConditionElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/ChildListReader.h"
#include "content/NodeDefinition.h"
#include "content/RuleElement.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"
#include "engine/Debug.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::XmlNodeType;
using testing::MoveToElement;
using testing::ReaderOn;

class ConditionElementTest : public testing::RegistryTest {};

// A group read through the factory, as lists read it.
std::shared_ptr<ConditionGroup> ReadGroup(const std::string& text) {
    auto reader = ReaderOn(text);
    // Null comes back both when the factory refuses the text and when it makes something other
    // than a group, so callers check the result before using it.
    return std::dynamic_pointer_cast<ConditionGroup>(ConditionElement::Create(reader));
}

TEST_F(ConditionElementTest, TheFactoryMakesEachKindByItsElementName) {
    auto reader = ReaderOn(R"(<conditions>
        <condition id="c" format="1" negated="true" hovered="false" placement="InCell"/>
        <condition-group id="g" format="1" mode="Any">
          <conditions><condition id="d" format="1" negated="false" hovered="true" placement="Always"/></conditions>
        </condition-group>
      </conditions>)");
    // One list holds both kinds, and the group reads an inner list of its own before the outer one
    // goes on. The count of 2 shows that the inner condition was not taken for an item of the
    // outer list.
    auto items = ChildListReader::ReadChildList<ConditionElement>(reader, ConditionElement::Factory());
    ASSERT_EQ(items.size(), 2u);
    auto* leaf = dynamic_cast<StateCondition*>(items[0].get());
    ASSERT_NE(leaf, nullptr);
    EXPECT_TRUE(leaf->IsNegated());
    EXPECT_FALSE(leaf->RequiresPointer());
    EXPECT_EQ(leaf->GetKind(), StateConditionKind::InCell);
    auto* group = dynamic_cast<ConditionGroup*>(items[1].get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetMode(), ConditionMode::Any);
    ASSERT_EQ(group->GetConditions().size(), 1u);
    // Reading links each condition to its group, and the search for a target later climbs along
    // these parent links.
    EXPECT_EQ(group->GetConditions()[0]->GetParent(), group);
    EXPECT_TRUE(dynamic_cast<StateCondition*>(group->GetConditions()[0].get())->RequiresPointer());
}

// An unknown item with children of its own must not leave them to the list
// (they would be taken for items, and its end tag would end the list).
TEST_F(ConditionElementTest, AnUnknownConditionIsConsumedWholeAndTheListGoesOn) {
    LogCapture log;
    auto group = ReadGroup(R"(<condition-group id="g" format="1" mode="All">
      <conditions>
        <condition id="a" format="1" negated="false" hovered="false" placement="Always"/>
        <maybe id="m" format="1">
          <condition id="inner" format="1" negated="false" hovered="false" placement="Always"/>
        </maybe>
        <condition id="b" format="1" negated="false" hovered="false" placement="Always"/>
      </conditions>
    </condition-group>)");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetConditions().size(), 2u);
    EXPECT_EQ(group->GetConditions()[0]->GetId(), "a");
    EXPECT_EQ(group->GetConditions()[1]->GetId(), "b");
    // The nested condition is skipped as text and never registered, so its id finds nothing,
    // although it would be valid elsewhere.
    EXPECT_EQ(ContentElement::FindById("inner"), nullptr);
    // Lines are counted from the start of the text: the group is on 1, its list on 2, condition a
    // on 3 and the unknown item on 4.
    EXPECT_TRUE(log.Contains("line 4: Not a condition element: maybe"));

    // The factory itself leaves the reader on the item's end tag.
    auto reader = ReaderOn("<maybe id=\"m\" format=\"1\"><condition/><x/></maybe>");
    EXPECT_EQ(ConditionElement::Create(reader), nullptr);
    // Stopping on the item's own end tag lets the list's next read step to the following sibling.
    // One step further and that sibling could be missed.
    EXPECT_EQ(reader.NodeType(), XmlNodeType::EndElement);
    EXPECT_EQ(reader.Name(), "maybe");
}

TEST_F(ConditionElementTest, ANodeThatIsNotAnElementEndsTheProcess) {
    LogCapture log;
    std::vector<int> codes;
    // The hook takes the place of ending the process, so the test survives and can see the exit
    // code. SetExitHook returns the hook that was set before.
    auto previous = ChildListReader::SetExitHook([&codes](int code) { codes.push_back(code); });
    auto reader = ReaderOn("<conditions>text</conditions>");
    // Moves from the start tag to the text inside it, the kind of node that a condition can't be
    // read from.
    ASSERT_TRUE(reader.Read());
    ASSERT_EQ(reader.NodeType(), XmlNodeType::Text);
    EXPECT_EQ(ConditionElement::Create(reader), nullptr);
    // The hook refers to the local vector, so the previous one is put back while that vector still
    // exists.
    ChildListReader::SetExitHook(std::move(previous));
    EXPECT_EQ(codes, (std::vector<int>{1}));
    EXPECT_TRUE(log.Contains("A condition must be read from an element, not from Text"));
}

TEST_F(ConditionElementTest, AStateConditionNeedsItsFlagsAndPlacementOnly) {
    struct Case {
        const char* attributes;
        bool reads;
    };
    // The two flags and the placement are required, while cell and target may be left out. A flag
    // must be a real boolean, so "no" fails. A placement may be a number, even one that matches no
    // named member.
    const Case cases[] = {
        {R"(negated="false" hovered="false" placement="Always")", true},
        {R"(negated="false" hovered="false" placement="AtCell" cell="1;0" target="t")", true},
        {R"(negated="false" hovered="false" placement="7")", true},  // a number naming no member
        {R"(hovered="false" placement="Always")", false},
        {R"(negated="false" placement="Always")", false},
        {R"(negated="false" hovered="false")", false},
        {R"(negated="no" hovered="false" placement="Always")", false},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto reader = ReaderOn(std::string("<condition id=\"c\" format=\"1\" ") + c.attributes + "/>");
        EXPECT_EQ(ConditionElement::Create(reader) != nullptr, c.reads) << c.attributes;
        if (!c.reads) {
            EXPECT_TRUE(log.Contains("line 1")) << c.attributes;
        }
    }
}

TEST_F(ConditionElementTest, AConditionWithoutACellComparesAgainstCellZero) {
    auto reader = ReaderOn(R"(<condition id="c" format="1" negated="false" hovered="false" placement="AtCell"/>)");
    auto condition = std::dynamic_pointer_cast<StateCondition>(ConditionElement::Create(reader));
    ASSERT_NE(condition, nullptr);
    // Leaving out the cell isn't an error for an AtCell placement: the condition gets the zero
    // coordinate.
    EXPECT_EQ(condition->GetCell(), CellCoord::Zero);

    auto reader2 =
        ReaderOn(R"(<condition id="d" format="1" negated="false" hovered="false" placement="AtCell" cell="1;0"/>)");
    auto placed = std::dynamic_pointer_cast<StateCondition>(ConditionElement::Create(reader2));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetCell(), CellCoord(1.0f, 0.0f));
}

// Without a target, or with one that finds nothing, a condition tests the
// panel it lies under.
TEST_F(ConditionElementTest, AConditionTestsItsOwnPanelWithoutATarget) {
    // The tree will be panel p, then value v, then the three conditions. The value sits in
    // between, so finding the panel takes more than a look at the direct parent.
    auto panel = std::make_shared<NodeDefinition>();
    auto value = std::make_shared<RuleList>();
    auto readPanel = ReaderOn(R"(<panel id="p" format="1" content="x" animated="true" flag-b="true"/>)");
    ASSERT_TRUE(panel->ReadElement(readPanel));
    auto readValue = ReaderOn(R"(<value id="v" format="1"/>)");
    ASSERT_TRUE(value->ReadElement(readValue));

    auto reader = ReaderOn(R"(<conditions>
        <condition id="own" format="1" negated="false" hovered="false" placement="Always"/>
        <condition id="lost" format="1" target="nothing" negated="false" hovered="false" placement="Always"/>
        <condition id="aimed" format="1" target="v" negated="false" hovered="false" placement="Always"/>
      </conditions>)");
    auto items = ChildListReader::ReadChildList<ConditionElement>(reader, ConditionElement::Factory());
    ASSERT_EQ(items.size(), 3u);
    // The cast needs no check since all three items are plain condition elements. GetTarget is
    // asked anew on each call, which is how the same item can answer differently before and after
    // it is attached.
    auto target = [&](int i) { return static_cast<StateCondition*>(items[i].get())->GetTarget(); };
    EXPECT_EQ(target(0), nullptr);  // not under a panel yet
    value->AddChild(items[0]);
    value->AddChild(items[1]);
    value->AddChild(items[2]);
    // The panel is attached last, after the conditions already hang under the value. They find it
    // all the same, because the target is looked up when asked for and not fixed on adding.
    panel->AddChild(value);
    EXPECT_EQ(target(0), panel.get());
    // The target "nothing" names no element, so this condition falls back to its panel just like
    // the one without a target.
    EXPECT_EQ(target(1), panel.get());
    // A target that does resolve wins over the panel, even though the panel is also above this
    // condition.
    EXPECT_EQ(target(2), value.get());
}

TEST_F(ConditionElementTest, AGroupWithoutAttributesCombinesAllAndOneWithoutAModeFails) {
    // A bare group is accepted and defaults to All. The one further down has an id and a format
    // but no mode, and that is refused.
    auto plain = ReadGroup(R"(<condition-group><conditions>
        <condition id="a" format="1" negated="false" hovered="false" placement="Always"/>
      </conditions></condition-group>)");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetMode(), ConditionMode::All);
    // The name table belongs to expression mode, so here there is none and callers must expect
    // null.
    EXPECT_EQ(plain->GetNameSet(), nullptr);

    LogCapture log;
    EXPECT_EQ(ReadGroup(R"(<condition-group id="g" format="1"><conditions/></condition-group>)"), nullptr);
    EXPECT_TRUE(log.Contains("line 1"));
}

TEST_F(ConditionElementTest, AGroupWithoutConditionsIsInvalid) {
    auto empty = ReadGroup(R"(<condition-group id="g" format="1" mode="Any"><conditions/></condition-group>)");
    ASSERT_NE(empty, nullptr);
    // An empty list and a missing list are told apart, yet neither is valid. Both groups read
    // successfully, so validity has to be asked for separately with Validate.
    EXPECT_TRUE(empty->GetConditionSet().HasConditionList());
    EXPECT_FALSE(empty->Validate());
    auto listless = ReadGroup(R"(<condition-group id="h" format="1" mode="Any"/>)");
    ASSERT_NE(listless, nullptr);
    EXPECT_FALSE(listless->GetConditionSet().HasConditionList());
    EXPECT_FALSE(listless->Validate());
}

TEST_F(ConditionElementTest, AnExpressionGroupKeepsOneNameEntryPerConditionName) {
    LogCapture log;
    // The entity &amp;amp; reaches the expression parser as a plain ampersand. Conditions a and c
    // share the name "lit" on purpose.
    auto group = ReadGroup(R"(<condition-group id="g" format="1" mode="Expression" expression="lit &amp; !open">
      <conditions>
        <condition id="a" format="1" name="lit" negated="false" hovered="false" placement="Always"/>
        <condition id="b" format="1" name="open" negated="false" hovered="false" placement="OnBoard"/>
        <condition id="c" format="1" name="lit" negated="true" hovered="false" placement="Always"/>
      </conditions>
    </condition-group>)");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(log.Count(), 0);
    ASSERT_NE(group->GetNameSet(), nullptr);
    // A reference to the group's own table, so the writes below change the group's entries and not
    // a copy.
    ConditionNameTable& names = *group->GetNameSet();
    // Three conditions but two names: the duplicate shares one entry. Entries start out false, so
    // nothing holds before results are written.
    EXPECT_EQ(names.size(), 2u);
    EXPECT_FALSE(names.at("lit"));
    EXPECT_FALSE(names.at("open"));
    EXPECT_EQ(group->GetExpression().GetRoot()->ToString(), "AND(lit, NOT(open))");

    // What the rule board does each pass: write the results, evaluate.
    EXPECT_FALSE(group->GetExpression().Evaluate(names));
    // With lit true and open false, "lit & !open" is true and not false, which holds. Setting open
    // as well makes the right side false and the whole with it.
    names["lit"] = true;
    EXPECT_TRUE(group->GetExpression().Evaluate(names));
    names["open"] = true;
    EXPECT_FALSE(group->GetExpression().Evaluate(names));
}

TEST_F(ConditionElementTest, ExpressionProblemsAreReportedWithTheirLine) {
    struct Case {
        const char* expression;
        const char* problem;
    };
    // The first and third texts are malformed. The other two can still be evaluated: an unknown
    // name is reported, and text after a complete operand is ignored.
    const Case cases[] = {
        {"lit &amp;", "an operand is missing after '&'"},
        {"lit | dark", "\"dark\" names no condition"},
        {"(lit | open", "'(' is not closed"},
        {"lit)", "the text \")\" after a complete operand is ignored"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // The line break puts the expression on the second line, but problems are reported with
        // the line where the group's element starts, which is 1.
        auto group = ReadGroup(std::string("<condition-group id=\"g\" format=\"1\" mode=\"Expression\"\n"
                                           "    expression=\"") +
                               c.expression + R"(">
          <conditions>
            <condition id="a" format="1" name="lit" negated="false" hovered="false" placement="Always"/>
            <condition id="b" format="1" name="open" negated="false" hovered="false" placement="Always"/>
          </conditions>
        </condition-group>)");
        // A bad expression doesn't stop the group from being read; it is reported, and the group
        // remains.
        ASSERT_NE(group, nullptr) << c.expression;
        EXPECT_TRUE(log.Contains(std::string("test.xml, line 1: condition-group \"g\", expression")))
            << c.expression;
        EXPECT_TRUE(log.Contains(c.problem)) << c.expression;
        // Every name in the table is true, so a false result for a malformed text comes from its
        // shape and not from its conditions.
        ConditionNameTable all{{"lit", true}, {"open", true}};
        if (!group->GetExpression().IsWellFormed()) {
            EXPECT_FALSE(group->GetExpression().Evaluate(all)) << c.expression;
        }
    }

    LogCapture log;
    auto missing = ReadGroup(R"(<condition-group id="g" format="1" mode="Expression"><conditions>
        <condition id="a" format="1" name="lit" negated="false" hovered="false" placement="Always"/>
      </conditions></condition-group>)");
    ASSERT_NE(missing, nullptr);
    // A missing attribute is reported like an empty expression, hence the empty quotes in the
    // message.
    EXPECT_TRUE(log.Contains("line 1: condition-group \"g\", expression \"\": expression mode without an expression"));

    // Outside expression mode the text is not used, and not checked.
    LogCapture quiet;
    // The text "((" would be malformed in expression mode; under mode Any it causes no message.
    auto unused = ReadGroup(R"(<condition-group id="g" format="1" mode="Any" expression="(("><conditions>
        <condition id="a" format="1" name="lit" negated="false" hovered="false" placement="Always"/>
      </conditions></condition-group>)");
    ASSERT_NE(unused, nullptr);
    EXPECT_EQ(quiet.Count(), 0);
}

TEST_F(ConditionElementTest, AGroupRefusesOtherChildren) {
    LogCapture log;
    // A foreign child directly in the group makes the whole read fail, unlike an unknown item
    // inside its conditions list, which is skipped.
    EXPECT_EQ(ReadGroup(R"(<condition-group id="g" format="1" mode="All"><rules/></condition-group>)"), nullptr);
    EXPECT_EQ(ReadGroup(R"(<condition-group id="h" format="1" mode="All">text</condition-group>)"), nullptr);
    EXPECT_TRUE(log.Contains("Unexpected node in condition-group: Text"));
}

TEST_F(ConditionElementTest, DescriptionsNameTheTargetAndThePlacement) {
    auto panel = std::make_shared<NodeDefinition>();
    auto readPanel = ReaderOn(R"(<panel id="p" format="1" name="hall" content="x" animated="true" flag-b="true"/>)");
    ASSERT_TRUE(panel->ReadElement(readPanel));
    auto group = ReadGroup(R"(<condition-group id="g" format="1" mode="Any"><conditions>
        <condition id="a" format="1" name="here" negated="true" hovered="true" placement="AtCell" cell="1;0"/>
        <condition id="b" format="1" name="when" negated="false" hovered="false" placement="OnBoard"/>
      </conditions></condition-group>)");
    ASSERT_NE(group, nullptr);
    // Placed under the panel before describing, because the conditions have no target of their own
    // and take the panel's name "hall" from above.
    panel->AddChild(group);
    EXPECT_EQ(group->Describe(), "group: any");
    EXPECT_EQ(group->GetConditions()[0]->Describe(false),
              "here: panel hall not, in cell (1, 0), under the pointer");
    EXPECT_EQ(group->GetConditions()[1]->Describe(false), "panel hall, on the board");
    // The argument switches to a marked-up form: braces around the whole and double brackets
    // around the target.
    EXPECT_EQ(group->GetConditions()[1]->Describe(true), "{ [[panel hall]], on the board }");

    auto lonely = ReadGroup(R"(<condition-group id="h" format="1" mode="Expression" expression="x"><conditions>
        <condition id="c" format="1" name="x" negated="false" hovered="false" placement="Always"/>
      </conditions></condition-group>)");
    ASSERT_NE(lonely, nullptr);
    // This group was never put under a panel, so there is no target to name and the text says so.
    EXPECT_EQ(lonely->Describe(), "x: no target");
}

}  // namespace
}  // namespace game
