/*
 * Exercises NodeStateDrawable, which draws another drawable shifted by the sum of those points
 * whose conditions hold. The XML gives a list of points and a list of conditions, which are paired
 * by position. UpdatePoint asks the evaluator about the conditions, stores the resulting offset
 * and reports whether anything changed; Collect then draws from that stored result. A change on
 * the board is therefore not seen in the records until UpdatePoint has run again.
 */
#include "content/NodeStateDrawable.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "content/ConditionElement.h"
#include "content/IConditionEvaluator.h"
#include "content/tests/DrawableProbe.h"

namespace game {
namespace {

using engine::Matrix4x4;
using testing::ExpectPoint;

// Answers by id alone: a condition holds when its id is in the set. The negated, hovered and
// placement attributes of the XML play no part here.
class FakeBoard : public IConditionEvaluator {
public:
    std::set<std::string> holding;
    bool EvaluateCondition(ConditionElement& condition) override {
        return holding.contains(std::string(condition.GetId()));
    }
};

std::string Condition(const std::string& id) {
    return R"(<condition id=")" + id + R"(" format="1" negated="false" hovered="false" placement="Always"/>)";
}

class NodeStateDrawableTest : public testing::DrawableTest {
protected:
    static std::shared_ptr<NodeStateDrawable> NodeState(const std::string& id, const std::string& attributes,
                                                        const std::string& children = "") {
        // A refused element arrives as null and the cast keeps it null, which the test for missing
        // points relies on.
        return std::dynamic_pointer_cast<NodeStateDrawable>(
            ReadDrawable("<panel-state id=\"" + id + "\" visible=\"true\" " + std::string(testing::kDrawableBase) +
                         " " + attributes + ">" + children + "</panel-state>"));
    }

    FakeBoard board_;
};

TEST_F(NodeStateDrawableTest, TheTargetMovesByThePointsWhoseConditionsHold) {
    auto needle = Probe("needle", R"(duration="640")");
    // A bar separates the points and a semicolon separates x from y. East is paired with (0.1, 0)
    // and south with (0, 0.2).
    auto state = NodeState("state", R"(target="needle" offsets="0.1;0|0;0.2")",
                           "<conditions>" + Condition("east") + Condition("south") + "</conditions>");
    ASSERT_NE(state, nullptr);
    ASSERT_NE(state->GetConditions(), nullptr);
    EXPECT_EQ(state->GetConditions()->front()->GetParent(), state.get());
    EXPECT_TRUE(DrawableElement::Collect(*state, Matrix4x4::identity(), false, 0, 0, 0)->empty())
        << "nothing holds before the first pass";

    board_.holding = {"east", "south"};
    EXPECT_TRUE(state->UpdatePoint(board_));
    // Both conditions hold, so the two points add up to (0.1, 0.2).
    EXPECT_FLOAT_EQ(state->GetOffset().x, 0.1f);
    EXPECT_FLOAT_EQ(state->GetOffset().y, 0.2f);
    EXPECT_FALSE(state->UpdatePoint(board_)) << "unchanged";

    // The translation moves by (35, 70) view pixels, whatever the axes.
    const Matrix4x4 outer = Matrix4x4::Translate({5, 0, 0}) * Matrix4x4::Scale({2, 2, 1});
    DrawRecordList* records = DrawableElement::Collect(*state, outer, false, 0.5f, 0, 0);
    ASSERT_EQ(records->size(), 1u);
    // The shift is added after the outer transform and is not scaled by it: 5 + 35 = 40, where a
    // scaled shift would give 75. The point at x = 10 lands at 5 + 2 * 10 + 35 = 60.
    ExpectPoint(records->front()->m_transform, {0, 0, 0}, {40, 70, 0}, 1e-4f);
    ExpectPoint(records->front()->m_transform, {10, 0, 0}, {60, 70, 0}, 1e-4f);
    EXPECT_FLOAT_EQ(needle->seenEased, 0.5f);

    board_.holding = {"south"};
    EXPECT_TRUE(state->UpdatePoint(board_));
    records = DrawableElement::Collect(*state, Matrix4x4::identity(), false, 0, 0, 0);
    ExpectPoint(records->front()->m_transform, {0, 0, 0}, {0, 70, 0}, 1e-4f);

    board_.holding.clear();
    // No condition holding is not the same as a zero offset: the target is then not drawn at all.
    EXPECT_TRUE(state->UpdatePoint(board_));
    EXPECT_TRUE(DrawableElement::Collect(*state, Matrix4x4::identity(), false, 0, 0, 0)->empty());

    // These answers come from the target even now, while nothing is being drawn.
    EXPECT_TRUE(state->IsTimed()) << "the target's answers";
    EXPECT_FALSE(state->IsStatic());
    EXPECT_EQ(state->GetDuration(), 640);
}

TEST_F(NodeStateDrawableTest, AChangeOfWhetherAnyHoldsAloneCounts) {
    auto needle = Probe("needle");
    auto still = NodeState("still", R"(target="needle" offsets="0;0")", "<conditions>" + Condition("on") + "</conditions>");
    board_.holding = {"on"};
    // UpdatePoint has to compare more than the offset. Looking at the offset alone would report no
    // change, although the target goes from not drawn to drawn.
    EXPECT_TRUE(still->UpdatePoint(board_)) << "the offset stays (0, 0), but now a condition holds";
    EXPECT_EQ(DrawableElement::Collect(*still, Matrix4x4::identity(), false, 0, 0, 0)->size(), 1u);
    board_.holding.clear();
    EXPECT_TRUE(still->UpdatePoint(board_));
}

TEST_F(NodeStateDrawableTest, PairingStopsAtTheShorterListAndAHiddenTargetIsNotDrawn) {
    auto hidden = Probe("hidden", R"(visible="false")");
    auto three = NodeState("three", R"(target="hidden" offsets="0.1;0|0.2;0|0.1;0")",
                           "<conditions>" + Condition("x") + Condition("y") + Condition("z") + "</conditions>");
    // Of the three points, (0.1, 0) is given twice, which leaves two pairs.
    EXPECT_EQ(three->BuildPointConditions().size(), 2u) << "the point listed twice counts once";
    auto longer = NodeState("longer", R"(target="hidden" offsets="0.1;0|0.2;0")",
                            "<conditions>" + Condition("u") + "</conditions>");
    // Two points but one condition: the second point has no partner and is left out.
    EXPECT_EQ(longer->BuildPointConditions().size(), 1u);
    auto none = NodeState("none", R"(target="hidden" offsets="0.1;0")");
    EXPECT_EQ(none->GetConditions(), nullptr);
    EXPECT_TRUE(none->BuildPointConditions().empty());

    board_.holding = {"x", "y", "z"};
    three->UpdatePoint(board_);
    // The repeated point adds nothing: 0.1 + 0.2 = 0.3, not 0.4.
    EXPECT_FLOAT_EQ(three->GetOffset().x, 0.3f);
    EXPECT_TRUE(DrawableElement::Collect(*three, Matrix4x4::identity(), false, 0, 0, 0)->empty());
    EXPECT_EQ(hidden->builds, 0) << "collected without force";

    // A target that cannot be found gives false, false and zero. A layered image without its layer
    // differs in that it answers static.
    auto lost = NodeState("lost", R"(target="nothing" offsets="0;0")");
    EXPECT_FALSE(lost->IsTimed());
    EXPECT_FALSE(lost->IsStatic());
    EXPECT_EQ(lost->GetDuration(), 0);

    EXPECT_EQ(NodeState("pointless", R"(target="hidden")"), nullptr) << "the points are required";
}

}  // namespace
}  // namespace game
