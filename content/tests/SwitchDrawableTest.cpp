/*
 * Checks how a SwitchDrawable pairs its listed drawables with its conditions by position and shows
 * those whose condition holds. The tests read switches from XML text, set the ids that hold on a
 * fake board, run UpdateSelection against it, and then collect the draw records to see what is
 * shown. A selection stays as the last UpdateSelection left it, so a change on the board has no
 * effect until the next pass. Borrowed pairs, a scripted chooser, faulty lists and very long lists
 * are covered as well.
 */
#include "content/SwitchDrawable.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/ConditionElement.h"
#include "content/IConditionEvaluator.h"
#include "content/IContentBehaviour.h"
#include "content/ScriptBinding.h"
#include "content/tests/DrawableProbe.h"
#include "engine/Debug.h"

namespace game {
namespace {

using engine::Matrix4x4;
using testing::DrawableProbe;
using testing::ReaderOn;

// Holds the conditions whose ids it was given.
class FakeBoard : public IConditionEvaluator {
public:
    std::set<std::string> holding;
    int asked = 0;
    bool EvaluateCondition(ConditionElement& condition) override {
        ++asked;
        return holding.contains(std::string(condition.GetId()));
    }
};

// Shows the last of the active children.
class LastChooser : public IContentBehaviour {
public:
    const ParameterTypes& GetParameters() const override {
        // The list is static because it is returned by reference and must outlive the call.
        static const ParameterTypes none;
        return none;
    }
    bool Bind(ScriptBinding&, const BoundParameters&) override { return true; }
    bool Reset(NodeDefinition*) override { return true; }
    DrawableElement* SelectChild(SwitchDrawable&, const std::vector<DrawableElement*>& active) override {
        // Calling back() on an empty vector is undefined, so no active child gives null.
        return active.empty() ? nullptr : active.back();
    }
};

std::string Condition(const std::string& id) {
    // The tests vary only the id, which is what FakeBoard decides on; the other attributes are the
    // same for each condition.
    return R"(<condition id=")" + id + R"(" format="1" negated="false" hovered="false" placement="Always"/>)";
}

std::string Conditions(const std::vector<std::string>& ids) {
    std::string text = "<conditions>";
    for (const std::string& id : ids) text += Condition(id);
    return text + "</conditions>";
}

class SwitchDrawableTest : public testing::DrawableTest {
protected:
    // Behaviours are registered by class name for the whole process, so the suite adds the name
    // once and takes it out again at the end. The binding element refers to it through its class
    // attribute.
    static void SetUpTestSuite() { BehaviourRegistry::Register<LastChooser>("LastChooser"); }
    static void TearDownTestSuite() { BehaviourRegistry::Unregister("LastChooser"); }

    void SetUp() override {
        // The base fixture is set up first, before any probe is read.
        DrawableTest::SetUp();
        for (const char* id : {"a", "b", "c"}) probes_.push_back(Probe(id));
    }

    static std::shared_ptr<SwitchDrawable> Switch(const std::string& id, const std::string& attributes,
                                                  const std::string& children) {
        // The cast gives null when reading fails or yields another type, so a null result is how
        // the tests see a rejected element.
        return std::dynamic_pointer_cast<SwitchDrawable>(ReadDrawable("<switch id=\"" + id + "\" name=\"" + id + "\" visible=\"true\" " +
                                      std::string(testing::kDrawableBase) + " " + attributes + ">" + children +
                                      "</switch>"));
    }

    // The labels of the records, in order.
    static std::vector<std::string> Drawn(SwitchDrawable& drawable) {
        std::vector<std::string> labels;
        // Collecting draws from the current selection and does not update it, so UpdateSelection
        // has to run beforehand.
        for (const DrawRecord* record : *DrawableElement::Collect(drawable, Matrix4x4::identity(), false, 0, 0, 0)) {
            labels.push_back(record->m_label);
        }
        return labels;
    }

    // Holds the probes for the length of the test. The first three are a, b and c in that order,
    // so probes_[1] is b.
    std::vector<std::shared_ptr<DrawableProbe>> probes_;
    FakeBoard board_;
};

TEST_F(SwitchDrawableTest, TheFirstOrEveryDrawableWhoseConditionHoldsIsShown) {
    // The two switches share the drawables but use different condition ids, so one board can drive
    // each of them separately.
    auto first = Switch("first", R"(drawables="a;b;c" mode="First")", Conditions({"ca", "cb", "cc"}));
    auto all = Switch("all", R"(drawables="a;b;c" mode="All")", Conditions({"da", "db", "dc"}));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(first->GetConditionCount(), 3u);
    EXPECT_EQ(first->GetConditions()[1]->GetParent(), first.get()) << "the conditions are children";
    EXPECT_TRUE(Drawn(*first).empty()) << "nothing is active before the first pass";

    // Pairs run by position: a with ca, b with cb, c with cc. With cb and cc holding, First stops
    // at b while All shows b and c.
    board_.holding = {"cb", "cc", "db", "dc"};
    EXPECT_TRUE(first->UpdateSelection(board_)) << "the first pass always changes";
    EXPECT_TRUE(all->UpdateSelection(board_));
    EXPECT_EQ(Drawn(*first), std::vector<std::string>({"b"}));
    EXPECT_EQ(Drawn(*all), std::vector<std::string>({"b", "c"}));
    EXPECT_FALSE(first->UpdateSelection(board_)) << "the same conditions hold";

    // Now a comes first among those that hold, so First moves from b to a even though cc still
    // holds.
    board_.holding = {"ca", "cc"};
    EXPECT_TRUE(first->UpdateSelection(board_));
    EXPECT_EQ(Drawn(*first), std::vector<std::string>({"a"}));
    // The lookup goes through the pairs, not the selection: c is not shown at this point and its
    // condition is still found. A drawable that is not listed gives null.
    EXPECT_EQ(first->ConditionFor(probes_[2].get())->GetId(), "cc");
    EXPECT_EQ(first->ConditionFor(first.get()), nullptr);

    board_.holding.clear();
    // Going from one shown drawable to none counts as a change too.
    EXPECT_TRUE(first->UpdateSelection(board_));
    EXPECT_TRUE(Drawn(*first).empty());
}

TEST_F(SwitchDrawableTest, ChildrenAreCollectedWithForceAndTheSwitchAnswersForWhatItShows) {
    // Gives b a mode that differs from the 3 expected of the hidden probe, so the answers below
    // show which child they came from.
    probes_[1]->composeMode = 5;
    auto hidden = Probe("hidden", R"(visible="false" rect="0.25;0;0.5;0.5")");
    auto lamp = Switch("lamp", R"(drawables="hidden;b" mode="All")", Conditions({"h", "on"}));
    board_.holding = {"h"};
    lamp->UpdateSelection(board_);
    EXPECT_EQ(Drawn(*lamp), std::vector<std::string>({"hidden"})) << "drawn although not visible";
    EXPECT_EQ(lamp->GetComposeMode(), 3) << "the hidden probe's";
    EXPECT_EQ(lamp->GetRect(), RectD(0.25, 0, 0.5, 0.5)) << "the first paired drawable's";
    EXPECT_FALSE(lamp->IsTimed());
    EXPECT_FALSE(lamp->IsStatic());
    EXPECT_EQ(lamp->GetDrawMode(), 0);

    board_.holding = {"on"};
    // The switch answers from its last pass and does not see the board by itself, so the selection
    // is refreshed after each change to it.
    lamp->UpdateSelection(board_);
    EXPECT_EQ(lamp->GetComposeMode(), 5) << "the one shown drawable's";
    board_.holding = {"h", "on"};
    lamp->UpdateSelection(board_);
    EXPECT_EQ(lamp->GetComposeMode(), 3) << "two shown";

    // Every listed drawable is a leaf, active or not.
    DrawableElement::LeafList leaves(100);
    lamp->GatherLeaves(leaves);
    // Three leaves are the switch itself and its two drawables; the switch comes first, then the
    // drawables in listed order.
    ASSERT_EQ(leaves.Count(), 3);
    EXPECT_EQ(leaves.Get(0), lamp.get());
    EXPECT_EQ(leaves.Get(1), hidden.get());
    EXPECT_EQ(leaves.Get(2), probes_[1].get());

    // An empty list is accepted as long as the attribute is there. With no pair to take a
    // rectangle from, the switch falls back to the unit rectangle.
    auto empty = Switch("empty", R"(drawables="" mode="First")", "");
    EXPECT_EQ(empty->GetRect(), RectD::Unit);
}

TEST_F(SwitchDrawableTest, APairingSourceGivesThePairsAndTheSwitchKeepsItsOwnModeAndSelection) {
    auto source = Switch("source", R"(drawables="a;b;c" mode="First")", Conditions({"ca", "cb", "cc"}));
    auto borrower = Switch("borrower", R"(drawables="c" mode="All" pairs-of="source")", Conditions({"own"}));
    auto chained = Switch("chained", R"(drawables="" mode="First" pairs-of="borrower")", "");
    // The borrower lists one drawable of its own, yet gets the three pairs of the source; its own
    // list and its condition "own" are not used while pairs-of is set.
    ASSERT_EQ(borrower->BuildPairs().size(), 3u);
    EXPECT_EQ(borrower->BuildPairs()[0].first, probes_[0].get());
    EXPECT_EQ(chained->BuildPairs().size(), 3u) << "delegated further";

    board_.holding = {"ca", "cc", "own"};
    EXPECT_TRUE(borrower->UpdateSelection(board_));
    // With ca and cc holding, mode All shows a and c, where the source's mode First would have
    // shown a alone.
    EXPECT_EQ(Drawn(*borrower), std::vector<std::string>({"a", "c"})) << "its own mode";
    EXPECT_TRUE(Drawn(*source).empty()) << "the source's selection is its own";

    engine::LogCapture log;
    // ping names pong before pong has been read, so the reference can be resolved only later, when
    // the pairs are built.
    auto ping = Switch("ping", R"(drawables="a" mode="First" pairs-of="pong")", Conditions({"ca"}));
    auto pong = Switch("pong", R"(drawables="b;c" mode="First" pairs-of="ping")", Conditions({"cb", "cc"}));
    // The chain runs from ping to pong and back to ping. It stops at pong, whose own list b;c
    // gives the two pairs, and the loop is reported with one error.
    EXPECT_EQ(ping->BuildPairs().size(), 2u) << "cut at the switch before the repeat";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(SwitchDrawableTest, ABehaviourSelectsTheShownChild) {
    auto binding = std::make_shared<ScriptBinding>();
    auto reader = ReaderOn(R"(<binding id="chooser" format="1" class="LastChooser"/>)");
    // The binding is read before the switch that names it as "chooser".
    ASSERT_TRUE(binding->ReadElement(reader));
    auto chosen = Switch("chosen", R"(drawables="a;b;c" mode="First" binding="chooser")",
                         Conditions({"ca", "cb", "cc"}));
    board_.holding = {"ca", "cb"};
    chosen->UpdateSelection(board_);
    // Mode First would show a. The chooser receives the active children a and b and picks the
    // last; c is not among them because cc does not hold.
    EXPECT_EQ(Drawn(*chosen), std::vector<std::string>({"b"})) << "the behaviour, not the mode";
}

TEST_F(SwitchDrawableTest, PairingErrorsAreReportedOnceAndPairTheRest) {
    engine::LogCapture log;
    auto twice = Switch("twice", R"(drawables="a;a;b" mode="All")", Conditions({"c1", "c2", "c3"}));
    const SwitchDrawable::Pairs& pairs = twice->BuildPairs();
    // The second a is dropped together with its condition c2, leaving a with c1 and b with c3. The
    // dropped entry does not shift the ones after it.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1].first, probes_[1].get());
    EXPECT_EQ(pairs[1].second->GetId(), "c3") << "b keeps its own index";
    // Building again must not report the duplicate a second time; the count of two errors below is
    // one for this switch and one for the next.
    twice->BuildPairs();

    auto few = Switch("few", R"(drawables="a;b;c" mode="All")", Conditions({"c4"}));
    // Three drawables with one condition give one pair; b and c have nothing to decide on and are
    // left out.
    EXPECT_EQ(few->BuildPairs().size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    board_.holding = {"c4"};
    EXPECT_TRUE(few->UpdateSelection(board_));
    EXPECT_EQ(Drawn(*few), std::vector<std::string>({"a"}));

    // A switch that lists itself ends its gathering and its drawing.
    auto self = Switch("self", R"(drawables="self" mode="All")", Conditions({"always"}));
    board_.holding = {"always"};
    // The switch now shows itself, so both gathering and collecting would recurse without end if
    // they had no depth limit.
    self->UpdateSelection(board_);
    DrawableElement::LeafList leaves(200);
    self->GatherLeaves(leaves);
    // Each level can add the switch once more, so the limit bounds the count. Drawing yields
    // nothing because no probe is ever reached to add a record.
    EXPECT_LE(leaves.Count(), DrawableElement::MaxCollectDepth + 1);
    EXPECT_TRUE(Drawn(*self).empty());
}

TEST_F(SwitchDrawableTest, SelectionsOfMoreThanSixtyFourPairsShareBits) {
    std::string ids;
    std::vector<std::string> conditions;
    for (int i = 0; i < 65; ++i) {
        const std::string id = "p" + std::to_string(i);
        // These are appended after a, b and c, so the vector keeps them for the length of the
        // test.
        probes_.push_back(Probe(id));
        ids += (i > 0 ? ";" : "") + id;
        conditions.push_back("k" + std::to_string(i));
    }
    auto many = Switch("many", "drawables=\"" + ids + "\" mode=\"First\"", Conditions(conditions));
    board_.holding = {"k0"};
    EXPECT_TRUE(many->UpdateSelection(board_));
    board_.holding = {"k64"};
    // The change test compares a 64-bit mark of the selection, in which pair i takes bit i % 64.
    // Pair 64 gives 64 % 64 = 0, the bit that pair 0 had set, so the mark is equal before and
    // after. With more than 64 pairs, false therefore does not prove that the same children are
    // shown.
    EXPECT_FALSE(many->UpdateSelection(board_)) << "pair 64 takes the bit of pair 0";
    EXPECT_EQ(Drawn(*many), std::vector<std::string>({"p64"})) << "the active list itself is up to date";
}

TEST_F(SwitchDrawableTest, TheDrawablesAndTheModeAreRequired) {
    EXPECT_EQ(Switch("no-mode", R"(drawables="a")", ""), nullptr);
    EXPECT_EQ(Switch("no-drawables", R"(mode="All")", ""), nullptr);
    // Both attributes are present here, so the rejection comes from the child, which is not a list
    // of conditions.
    EXPECT_EQ(Switch("other-child", R"(drawables="a" mode="All")", "<drawables/>"), nullptr);
}

}  // namespace
}  // namespace game
