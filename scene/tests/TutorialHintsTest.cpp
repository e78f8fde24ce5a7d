#include "scene/TutorialHints.h"

#include <gtest/gtest.h>

#include "content/HotspotElement.h"
#include "scene/tests/SceneTestSupport.h"

namespace game {
namespace {

using testing::BoardTest;

// Panel c shows hotspots once placed; a and b show none.
class TutorialHintsTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        hints.SetController(controller_);
    }
    void TearDown() override {
        hints.SetController(nullptr);
        BoardTest::TearDown();
    }
    void PlaceAndTell(const char* id, CellCoord cell) {
        Place(id, cell);
        controller_->RaiseBoardChanged();
    }
    // c plays its 120 ms hotspot: busy until it ends.
    void MakeCBusy() { node("c").ActivateHotspot(Find<HotspotElement>("c-play")); }
    void Expect(int state, float alpha, float target, int line = __builtin_LINE()) {
        SCOPED_TRACE(line);
        EXPECT_EQ(hints.GetState(), state);
        EXPECT_EQ(hints.GetAlpha(), alpha);
        EXPECT_EQ(hints.GetTargetAlpha(), target);
    }

    TutorialHints hints;
};

TEST_F(TutorialHintsTest, FollowsTheFirstStepsOnTheBoard) {
    Expect(0, 0.0f, 0.0f);
    PlaceAndTell("a", CellCoord(0, 0));  // no hotspots
    Expect(0, 0.0f, 0.0f);
    PlaceAndTell("c", CellCoord(1, 1));
    ASSERT_TRUE(node("c").HasHotspots());
    Expect(1, 0.0f, 1.0f);

    // Focus on a settled panel does not count; three on a busy one do.
    controller_->RaiseFocusChanged(&node("c"));
    controller_->RaiseFocusChanged(nullptr);
    EXPECT_EQ(hints.GetBusyEvents(), 0);
    MakeCBusy();
    ASSERT_TRUE(node("c").IsBusy());
    controller_->SetModeForTest(SceneMode::Prologue);  // keeps state 2 from moving on
    controller_->RaiseFocusChanged(&node("c"));
    controller_->RaiseFocusChanged(&node("c"));
    Expect(1, 0.0f, 1.0f);
    controller_->RaiseFocusChanged(&node("c"));
    Expect(2, 1.0f, 0.0f);
    // From state 2 on busy focus events are no longer counted.
    controller_->RaiseFocusChanged(&node("c"));
    EXPECT_EQ(hints.GetBusyEvents(), 3);

    // The board mode with both cells occupied: through 3 to 4 in one call,
    // with the fade of the last step.
    controller_->SetModeForTest(SceneMode::Board);
    hints.Advance();
    Expect(4, 1.0f, 0.0f);
    PlaceAndTell("b", CellCoord(1, 0));
    Expect(4, 1.0f, 0.0f);

    hints.Reset();
    Expect(0, 0.0f, 0.0f);
}

TEST_F(TutorialHintsTest, TheBoardModeWithOnePanelShowsTheSecondHint) {
    PlaceAndTell("c", CellCoord(0, 1));
    MakeCBusy();
    controller_->SetModeForTest(SceneMode::Prologue);
    for (int i = 0; i < 3; ++i)
        controller_->RaiseFocusChanged(&node("c"));
    Expect(2, 1.0f, 0.0f);
    controller_->SetModeForTest(SceneMode::Closeup);
    hints.Advance();
    Expect(3, 0.0f, 1.0f);
    PlaceAndTell("a", CellCoord(0, 0));
    Expect(4, 1.0f, 0.0f);
}

TEST_F(TutorialHintsTest, FocusEventsBeforeTheFirstHintAreNotCounted) {
    MakeCBusy();
    controller_->RaiseFocusChanged(&node("c"));
    EXPECT_EQ(hints.GetBusyEvents(), 0);
    EXPECT_EQ(hints.GetState(), 0);
}

TEST_F(TutorialHintsTest, StepsFadeByAFixedAmountAndClamp) {
    PlaceAndTell("c", CellCoord(0, 0));
    ASSERT_TRUE(hints.IsFading());
    int steps = 0;
    while (hints.IsFading()) {
        hints.Step();
        ++steps;
    }
    EXPECT_EQ(steps, 13);
    EXPECT_EQ(hints.GetAlpha(), 1.0f) << "0.96 + 0.08 stops at the target";
    hints.Step();
    EXPECT_EQ(hints.GetAlpha(), 1.0f);
}

TEST_F(TutorialHintsTest, FollowsOnlyItsCurrentControllerAndEveryPanelOfIt) {
    hints.SetController(nullptr);
    PlaceAndTell("c", CellCoord(0, 0));
    EXPECT_EQ(hints.GetState(), 0) << "detached: not told";

    hints.SetController(controller_);
    // A panel content change re-evaluates.
    node("a").SetContent(Find<ContentElement>("a-open"));
    EXPECT_EQ(hints.GetState(), 1);

    // A panel made later is followed too; once removed it is let go.
    hints.Reset();
    SceneNode& ghost = controller_->CreateNode(*def("ghost"));
    EXPECT_EQ(hints.GetState(), 1) << "the new panel's arrival re-evaluates";
    hints.Reset();
    ghost.Initialise();
    EXPECT_EQ(hints.GetState(), 1) << "so does its content";
    controller_->DestroyNode(*def("ghost"));
}

}  // namespace
}  // namespace game
