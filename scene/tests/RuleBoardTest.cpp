// The rule board's questions over a hand-built board: conditions of each
// placement kind and target class, condition lists in every mode, grid
// adjacency, relations of each kind, what can be performed, and the held
// relations and possible actions handed to the panels.
#include "scene/RuleBoard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "foundation/Sides.h"
#include "scene/tests/SceneTestSupport.h"

namespace game {
namespace {

using testing::BoardTest;

class RuleBoardTest : public BoardTest {
protected:
    bool Holds(const std::string& attributes) { return board().EvaluateCondition(&Condition(attributes)); }
    RelationElement* Relation(const char* id) { return Find<RelationElement>(id); }
    bool HoldsRelation(const char* id) { return board().RelationHolds(Relation(id)); }
};

TEST_F(RuleBoardTest, PlacementKindsAndThePointerFlag) {
    // a in cell (1, 0) on the board; b held inside a, off the cells.
    Place("a", CellCoord(1, 0));
    node("a").AddContained(&node("b"));
    controller_->SetHovered(&node("a"));
    struct Case {
        const char* target;
        const char* placement;
        const char* cell;
        bool hovered;
        bool holds;
    };
    const Case cases[] = {
        {"a", "Always", "", false, true},
        {"c", "Always", "", false, true},
        {"a", "OnBoard", "", false, true},
        {"c", "OnBoard", "", false, false},
        {"a", "InCell", "", false, true},
        {"b", "InCell", "", false, false},
        {"a", "AtCell", "1;0", false, true},
        {"a", "AtCell", "1;0.5", false, false},  // the exact coordinate, not the cell index
        {"a", "AtCell", "0;0", false, false},
        {"b", "HeldAtCell", "1;0", false, true},
        {"b", "HeldAtCell", "0;0", false, false},
        {"a", "HeldAtCell", "1;0", false, false},  // nothing holds a
        {"a", "9", "", false, false},               // no such kind
        {"a", "Always", "", true, true},
        {"c", "Always", "", true, false},  // c is not under the pointer
        {"ghost", "Always", "", false, false},  // no panel for the definition
    };
    for (const Case& c : cases) {
        std::string attributes = std::string("target=\"") + c.target + "\" negated=\"false\" hovered=\"" +
                                 (c.hovered ? "true" : "false") + "\" placement=\"" + c.placement + "\"";
        if (c.cell[0] != '\0') attributes += std::string(" cell=\"") + c.cell + "\"";
        SCOPED_TRACE(attributes);
        EXPECT_EQ(Holds(attributes), c.holds);
    }
}

TEST_F(RuleBoardTest, NegationAppliesToTheWholeTest) {
    const char* placed = R"(target="a" hovered="false" placement="OnBoard")";
    EXPECT_TRUE(Holds(std::string(placed) + R"( negated="true")"));
    Place("a", CellCoord(0, 0));
    EXPECT_FALSE(Holds(std::string(placed) + R"( negated="true")"));
    // A condition whose target is missing (and that lies under no panel)
    // holds, so negated it fails.
    EXPECT_TRUE(Holds(R"(target="nothing" negated="false" hovered="false" placement="Always")"));
    EXPECT_FALSE(Holds(R"(target="nothing" negated="true" hovered="false" placement="Always")"));
    EXPECT_TRUE(board().EvaluateCondition(nullptr));
}

TEST_F(RuleBoardTest, TargetsByClass) {
    Place("a", CellCoord(0, 0));
    Place("b", CellCoord(0, 1));
    auto holds = [this](const char* target) {
        return Holds(std::string("target=\"") + target + R"(" negated="false" hovered="false" placement="Always")");
    };
    // Scene content: the one the panel shows.
    EXPECT_TRUE(holds("a-shut"));
    EXPECT_FALSE(holds("a-open"));
    node("a").SetContent(Find<ContentElement>("a-open"));
    EXPECT_TRUE(holds("a-open"));
    EXPECT_FALSE(holds("a-shut"));
    node("a").SetContent(Find<ContentElement>("a-shut"));

    // A value: the current value of its variable.
    EXPECT_TRUE(holds("a-lit-no"));
    EXPECT_FALSE(holds("a-lit-yes"));
    node("a").ApplyState(Find<StyleElement>("a-lit"), Find<RuleList>("a-lit-yes"));
    EXPECT_TRUE(holds("a-lit-yes"));
    EXPECT_FALSE(holds("a-lit-no"));
    // b-lit has no initial value named: its first value.
    EXPECT_TRUE(holds("b-lit-no"));

    // A relation: whether it holds (a left of b, b showing b-plain).
    EXPECT_TRUE(holds("a-left-of-b"));
    EXPECT_FALSE(holds("a-above-c"));

    // A rule: its conditions (a on the board).
    EXPECT_TRUE(holds("light-a"));
    node("a").SetPlaced(false);
    EXPECT_FALSE(holds("light-a"));

    // A script binding: its behaviour answers.
    EXPECT_TRUE(holds("b-script"));
    testing::AnswerBehaviour::answer = false;
    EXPECT_FALSE(holds("b-script"));

    // Anything else, a panel definition among them: holds.
    EXPECT_TRUE(holds("a"));
    EXPECT_TRUE(holds("a-scene"));
}

TEST_F(RuleBoardTest, AHotspotTargetHoldsWhileItPlaysOnItsPanel) {
    auto holds = [this](const char* target) {
        return Holds(std::string("target=\"") + target + R"(" negated="false" hovered="false" placement="Always")");
    };
    // The panel's states changing ask for a pass only while it shows a
    // hotspot (the end of a hotspot's playback is such a change).
    auto statesChangeMarksDirty = [this] {
        RuleBoard probe(*controller_);
        probe.AddNode(node("c"));
        node("c").ApplyState(Find<StyleElement>("c-loop"), Find<RuleList>("c-loop-on"));
        const bool dirty = probe.IsDirty();
        probe.RemoveNode(node("c"));
        return dirty;
    };
    EXPECT_FALSE(holds("c-play"));
    EXPECT_TRUE(holds("c-plain"));
    EXPECT_FALSE(statesChangeMarksDirty());

    node("c").ApplyState(Find<StyleElement>("c-go"), Find<RuleList>("c-go-wait"));
    EXPECT_TRUE(holds("c-play"));
    EXPECT_FALSE(holds("c-plain"));  // a busy panel shows no content
    EXPECT_TRUE(statesChangeMarksDirty());
}

TEST_F(RuleBoardTest, ARelationToAPanelPlayingAHotspot) {
    // b's relations to c accept c-plain and c-far; b-sees-c only c-plain.
    // Their conditions need c-go past no.
    auto canTarget = [this](const char* id) { return board().CanPerform(Relation(id), false, true); };
    EXPECT_FALSE(canTarget("b-carries-c"));
    node("c").ApplyState(Find<StyleElement>("c-go"), Find<RuleList>("c-go-wait"));
    // c plays c-play, which lies in c-plain and leads to c-far: only a
    // relation that allows a hotspot target and accepts both.
    EXPECT_TRUE(canTarget("b-carries-c"));
    EXPECT_FALSE(canTarget("b-holds-c"));
    EXPECT_FALSE(canTarget("b-sees-c"));
    node("c").Tick(1, 0);
    node("c").Tick(2, 200);
    ASSERT_EQ(node("c").GetContent(), Find<ContentElement>("c-far"));
    EXPECT_TRUE(canTarget("b-carries-c"));
    EXPECT_TRUE(canTarget("b-holds-c"));
    EXPECT_FALSE(canTarget("b-sees-c"));
}

TEST_F(RuleBoardTest, ConditionListModes) {
    // Children: t (holds), f (fails), each named for the expression.
    const char* children = R"(<conditions>
        <condition id="g-t" format="1" name="t" target="a" negated="false" hovered="false" placement="Always"/>
        <condition id="g-f" format="1" name="f" target="a" negated="true" hovered="false" placement="Always"/>
        <condition id="g-t2" format="1" name="u" target="a" negated="false" hovered="false" placement="Always"/>
      </conditions>)";
    struct Case {
        const char* mode;
        const char* expression;
        bool withChildren;
        bool holds;
    };
    const Case cases[] = {
        {"Any", "", true, true},       {"All", "", true, false},         {"Expression", "t &amp; u", true, true},
        {"Expression", "t &amp; f", true, false}, {"Expression", "!f", true, true}, {"7", "", true, false},
        {"Any", "", false, true},      {"All", "", false, true},         {"7", "", false, true},
        {"Expression", "f", false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.expression + (c.withChildren ? " with children" : " empty"));
        const std::string id = "group-" + std::to_string(n++);
        std::string text = "<condition-group id=\"" + id + "\" format=\"1\" mode=\"" + c.mode + "\"";
        if (c.expression[0] != '\0') text += std::string(" expression=\"") + c.expression + "\"";
        text += ">";
        if (c.withChildren) text += std::string(children);
        text += "</condition-group>";
        engine::LogCapture log;
        auto& group = Read<ConditionGroup>(text);
        EXPECT_EQ(board().EvaluateCondition(&group), c.holds);
    }
}

TEST_F(RuleBoardTest, ExpressionModeEvaluatesEveryChildAndTheLaterNameWins) {
    auto& group = Read<ConditionGroup>(R"(<condition-group id="g" format="1" mode="Expression" expression="x | y">
      <conditions>
        <condition id="g-x" format="1" name="x" target="a" negated="false" hovered="false" placement="Always"/>
        <condition id="g-y" format="1" name="y" target="a" negated="false" hovered="false" placement="OnBoard"/>
        <condition id="g-x2" format="1" name="x" target="a" negated="true" hovered="false" placement="Always"/>
      </conditions>
    </condition-group>)");
    ConditionNameTable* names = group.GetNameSet();
    ASSERT_NE(names, nullptr);
    // x is written twice, the second (false) result last; y is evaluated
    // although the first x alone would decide "x | y".
    EXPECT_FALSE(board().EvaluateCondition(&group));
    EXPECT_EQ(names->at("x"), false);
    EXPECT_EQ(names->at("y"), false);
    Place("a", CellCoord(0, 0));
    EXPECT_TRUE(board().EvaluateCondition(&group));
    EXPECT_EQ(names->at("y"), true);
}

TEST_F(RuleBoardTest, ConditionsThatComeBackToThemselvesFail) {
    // c-loop's rule holds when the rule holds.
    auto* rule = Find<RuleElement>("c-loop-rule");
    engine::LogCapture log;
    EXPECT_FALSE(board().EvaluateRule(rule));
    EXPECT_EQ(log.Count(), 1);
    EXPECT_FALSE(board().EvaluateRule(rule));
    EXPECT_EQ(log.Count(), 1);  // reported once
    // The board answers other questions as before.
    EXPECT_TRUE(Holds(R"(target="a" negated="false" hovered="false" placement="Always")"));
}

TEST_F(RuleBoardTest, AdjacencyFromCellToCell) {
    struct Case {
        const char* what;
        CellCoord a, b;
        RelationKind kind;
    };
    const CellCoord unset = CellCoord::Unset;
    const Case cases[] = {
        {"b one column after", {0, 0}, {0, 1}, RelationKind::ColumnAfter},
        {"b one column before", {1, 1}, {1, 0}, RelationKind::ColumnBefore},
        {"b one row after", {0, 1}, {1, 1}, RelationKind::RowAfter},
        {"b one row before", {1, 0}, {0, 0}, RelationKind::RowBefore},
        {"diagonal", {0, 0}, {1, 1}, RelationKind::None},
        {"same cell", {1, 1}, {1, 1}, RelationKind::None},
        {"b off the board", {0, 0}, unset, RelationKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardCells& cells = controller_->GetBoardCells();
        cells.Remove(def("a"));
        cells.Remove(def("b"));
        cells.Push(def("a"), c.a);
        if (c.b.IsSet()) cells.Push(def("b"), c.b);
        EXPECT_EQ(board().GetAdjacency(def("a"), def("b")), c.kind);
        if (c.b.IsSet()) {
            EXPECT_EQ(board().GetAdjacency(def("b"), def("a")), Sides::Opposite(c.kind));
        }
        EXPECT_EQ(board().GetAdjacency(def("c"), def("a")), RelationKind::None);
    }
}

TEST_F(RuleBoardTest, RelationsOfEachKind) {
    // a at (0, 0), b right of it, c below it.
    Place("a", CellCoord(0, 0));
    Place("b", CellCoord(0, 1));
    Place("c", CellCoord(1, 0));
    EXPECT_TRUE(HoldsRelation("a-left-of-b"));
    EXPECT_TRUE(HoldsRelation("a-above-c"));
    EXPECT_TRUE(HoldsRelation("b-right-of-a") == false);  // b accepts a only while a shows a-open
    node("a").SetContent(Find<ContentElement>("a-open"));
    EXPECT_FALSE(HoldsRelation("a-left-of-b"));  // a no longer shows the content declaring it
    EXPECT_TRUE(HoldsRelation("b-right-of-a"));
    node("a").SetContent(Find<ContentElement>("a-shut"));

    // The target list: b must show b-plain.
    node("b").SetContent(Find<ContentElement>("b-odd"));
    EXPECT_FALSE(HoldsRelation("a-left-of-b"));
    node("b").SetContent(Find<ContentElement>("b-plain"));

    // The condition: a-lit must be yes.
    EXPECT_FALSE(HoldsRelation("a-lit-by-b"));
    node("a").ApplyState(Find<StyleElement>("a-lit"), Find<RuleList>("a-lit-yes"));
    EXPECT_TRUE(HoldsRelation("a-lit-by-b"));

    // Kind None never holds; nor does a relation without a relation.
    EXPECT_FALSE(HoldsRelation("a-never-b"));
    EXPECT_FALSE(board().RelationHolds(nullptr));

    // Contain and attach follow the holder's lists.
    EXPECT_FALSE(HoldsRelation("a-holds-b"));
    node("a").AddContained(&node("b"));
    EXPECT_TRUE(HoldsRelation("a-holds-b"));
    node("a").RemoveContained(&node("b"));
    EXPECT_FALSE(HoldsRelation("a-holds-b"));
}

TEST_F(RuleBoardTest, AFreeTargetCountsWhileOffTheBoardAndHeldByNone) {
    // a-carries-c accepts a free target; a-holds-b does not.
    Place("a", CellCoord(0, 0));
    EXPECT_TRUE(HoldsRelation("a-carries-c"));
    EXPECT_FALSE(HoldsRelation("a-holds-b"));
    Place("c", CellCoord(1, 1));
    EXPECT_FALSE(HoldsRelation("a-carries-c"));
    node("c").SetPlaced(false);
    controller_->GetBoardCells().Remove(def("c"));
    node("b").AddContained(&node("c"));  // held by another panel
    EXPECT_FALSE(HoldsRelation("a-carries-c"));
    node("b").RemoveContained(&node("c"));
    node("a").AddAttached(&node("c"));  // attached to a itself
    EXPECT_TRUE(HoldsRelation("a-carries-c"));
}

TEST_F(RuleBoardTest, CanPerformChecksSourceTargetAndCondition) {
    RelationElement* leftOf = Relation("a-left-of-b");
    // Nothing on the board: adjacency aside, a shows a-shut and b b-plain.
    EXPECT_TRUE(board().CanPerform(leftOf, true, true));
    node("a").SetContent(Find<ContentElement>("a-open"));
    EXPECT_FALSE(board().CanPerform(leftOf, true, true));
    EXPECT_TRUE(board().CanPerform(leftOf, false, true));
    node("b").SetContent(Find<ContentElement>("b-odd"));
    EXPECT_FALSE(board().CanPerform(leftOf, false, true));
    EXPECT_TRUE(board().CanPerform(leftOf, false, false));
    // An empty target list accepts whatever the target shows.
    EXPECT_TRUE(board().CanPerform(Relation("a-holds-b"), false, true));
    // Its condition decides last.
    EXPECT_FALSE(board().CanPerform(Relation("a-lit-by-b"), false, false));

    EXPECT_FALSE(board().CanPerform(nullptr, false, false));
    // The owner must have a panel.
    auto& stray = Read<RelationElement>(R"(<relation id="stray" format="1" target="a" shows="" kind="Attach"
        free-target="false" hotspot-target="false"/>)");
    EXPECT_FALSE(board().CanPerform(&stray, false, false));
}

TEST_F(RuleBoardTest, HeldAndPerformableRelationsOfAPanel) {
    Place("a", CellCoord(0, 0));
    Place("b", CellCoord(0, 1));
    // c is off the board and held by none: a free target of a-carries-c.
    std::vector<RelationElement*> held = board().GetHeldRelations(node("a"));
    EXPECT_EQ(held, (std::vector<RelationElement*>{Relation("a-carries-c"), Relation("a-left-of-b")}));
    std::vector<RelationElement*> performable = board().GetPerformableRelations(node("a"));
    EXPECT_EQ(performable, (std::vector<RelationElement*>{Relation("a-holds-b"), Relation("a-carries-c"),
                                                          Relation("a-left-of-b"), Relation("a-above-c"),
                                                          Relation("a-never-b")}));
    EXPECT_TRUE(board().GetHeldRelations(node("c")).empty());
}

TEST_F(RuleBoardTest, PossibleActionsGoToPerformerAndTarget) {
    Place("a", CellCoord(0, 0));
    Place("b", CellCoord(0, 1));
    board().UpdatePossibleActions();

    // Held: registered on both panels each joins (c is a free target).
    EXPECT_EQ(node("a").GetHeldRelations(),
              (std::vector<RelationElement*>{Relation("a-carries-c"), Relation("a-left-of-b")}));
    EXPECT_EQ(node("b").GetHeldRelations(), (std::vector<RelationElement*>{Relation("a-left-of-b")}));
    EXPECT_EQ(node("c").GetHeldRelations(), (std::vector<RelationElement*>{Relation("a-carries-c")}));

    // Possible: every relation of a whose source and condition hold goes to
    // a, and to its target when the target shows an accepted content. b's
    // own relation goes to b, but not to a, which does not show a-open.
    auto possibleOf = [this](const char* id) { return node(id).GetPossibleActions(); };
    const std::vector<RelationElement*> byA{Relation("a-holds-b"), Relation("a-carries-c"),
                                            Relation("a-left-of-b"), Relation("a-above-c"),
                                            Relation("a-never-b")};
    EXPECT_EQ(possibleOf("a"), byA);
    const std::vector<RelationElement*> onB{Relation("a-holds-b"), Relation("a-left-of-b"), Relation("a-never-b"),
                                            Relation("b-right-of-a")};
    EXPECT_EQ(possibleOf("b"), onB);
    EXPECT_EQ(possibleOf("c"), (std::vector<RelationElement*>{Relation("a-carries-c"), Relation("a-above-c")}));

    // When a shows a-open, a's relations leave a (their source is gone) but
    // stay on their targets, and b's relation reaches a and holds.
    node("a").SetContent(Find<ContentElement>("a-open"));
    board().UpdatePossibleActions();
    EXPECT_EQ(possibleOf("a"), (std::vector<RelationElement*>{Relation("b-right-of-a")}));
    EXPECT_EQ(possibleOf("b"), onB);
    EXPECT_EQ(node("a").GetHeldRelations(), (std::vector<RelationElement*>{Relation("b-right-of-a")}));
    EXPECT_EQ(node("b").GetHeldRelations(), (std::vector<RelationElement*>{Relation("b-right-of-a")}));
    EXPECT_TRUE(node("c").GetHeldRelations().empty());
    // The frames follow: a and b open the side they share, b marks it.
    const int left = static_cast<int>(RelationKind::ColumnBefore);
    const int right = static_cast<int>(RelationKind::ColumnAfter);
    EXPECT_EQ(node("b").GetHiddenFrameSides(), (std::set<int>{left}));
    EXPECT_EQ(node("a").GetHiddenFrameSides(), (std::set<int>{right}));
}

TEST_F(RuleBoardTest, DirtyOnlyWhileEnabled) {
    RuleBoard probe(*controller_);
    EXPECT_TRUE(probe.IsEnabled());
    EXPECT_FALSE(probe.IsDirty());
    probe.AddNode(node("c"));
    probe.SetEnabled(false);
    probe.MarkDirty();
    node("c").SetContent(Find<ContentElement>("c-plain"));
    controller_->RaiseBoardChanged();
    EXPECT_FALSE(probe.IsDirty());
    probe.SetEnabled(false);  // no change
    EXPECT_FALSE(probe.IsDirty());
    probe.SetEnabled(true);  // switching on asks for a pass
    EXPECT_TRUE(probe.IsDirty());
    probe.RemoveNode(node("c"));
}

TEST_F(RuleBoardTest, WhatMarksTheBoardDirty) {
    struct Case {
        const char* what;
        std::function<void()> act;
        bool dirty;
    };
    const Case cases[] = {
        {"content changed", [&] { node("a").SetContent(Find<ContentElement>("a-open")); }, true},
        {"states changed while the panel shows a scene content",
         [&] { node("a").ApplyState(Find<StyleElement>("a-lit"), Find<RuleList>("a-lit-yes")); }, false},
        {"relations changed",
         [&] {
             const std::vector<RelationElement*> possible{Relation("a-holds-b")};
             node("a").SetRelations(nullptr, &possible);
         },
         false},
        {"placement changed", [&] { node("a").SetPlaced(true); }, false},
        {"the hovered panel changed", [&] { controller_->RaiseHoverChanged(&node("a")); }, true},
        {"the board changed", [&] { controller_->RaiseBoardChanged(); }, true},
        {"a panel of another board changed", [&] { node("b").SetContent(Find<ContentElement>("b-odd")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case from no hovered panel: the controller recomputes the
        // hover when a panel's content changes.
        controller_->SetHovered(nullptr);
        RuleBoard probe(*controller_);
        probe.AddNode(node("a"));
        c.act();
        EXPECT_EQ(probe.IsDirty(), c.dirty);
        probe.RemoveNode(node("a"));
        EXPECT_FALSE(node("a").HasListener(&probe.GetNodeListener()));
    }
}

TEST_F(RuleBoardTest, PanelsAreFoundByTheirDefinitionAfterOthersComeAndGo) {
    RuleBoard probe(*controller_);
    probe.AddNode(node("a"));
    probe.AddNode(node("b"));
    probe.AddNode(node("c"));
    EXPECT_EQ(probe.GetNode(node("b").GetDefinition()), &node("b"));
    probe.RemoveNode(node("a"));
    EXPECT_EQ(probe.GetNode(node("a").GetDefinition()), nullptr);
    EXPECT_EQ(probe.GetNode(node("b").GetDefinition()), &node("b")) << "the ones after a gone panel move up";
    EXPECT_EQ(probe.GetNode(node("c").GetDefinition()), &node("c"));
    probe.AddNode(node("a"));
    EXPECT_EQ(probe.GetNode(node("a").GetDefinition()), &node("a"));
    EXPECT_EQ(probe.GetNodes().back(), &node("a"));
    EXPECT_EQ(probe.GetNode(nullptr), nullptr);
    for (const char* id : {"a", "b", "c"}) probe.RemoveNode(node(id));
}

}  // namespace
}  // namespace game
