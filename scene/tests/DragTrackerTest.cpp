// The drag tracker on the board of a 766 x 766 controller with cells of 350:
// the grid is (33, 33, 700, 700), cell (0, 0) at (33, 33), cell (1, 1) at
// (383, 383).
#include "scene/DragTracker.h"

#include <gtest/gtest.h>

#include "scene/tests/SceneTestSupport.h"

namespace game {
namespace {

using engine::Rect;

class DragTrackerTest : public testing::BoardTest {
protected:
    DragTracker& tracker() { return controller_->GetDragTracker(); }
};

TEST_F(DragTrackerTest, ADragStartsOnlyInACellAndShowsThatCellWhereverItWasPressed) {
    DragTracker& drag = tracker();
    drag.Begin(node("a"), 20.0f, 400.0f);  // left of the grid
    EXPECT_FALSE(drag.IsDragging());
    EXPECT_TRUE(drag.GetStartCell().IsUnset());
    EXPECT_EQ(drag.GetRect(), Rect(0, 0, 0, 0));

    drag.Begin(node("a"), 700.7f, 390.2f);
    ASSERT_TRUE(drag.IsDragging());
    EXPECT_EQ(drag.GetStartCell(), CellCoord(1, 1));
    EXPECT_EQ(drag.GetRect(), Rect(383, 383, 350, 350));

    // A press outside every cell leaves the drag as it was.
    drag.Begin(node("a"), 760.0f, 10.0f);
    EXPECT_TRUE(drag.IsDragging());
    EXPECT_EQ(drag.GetStartCell(), CellCoord(1, 1));
    EXPECT_EQ(drag.GetRect(), Rect(383, 383, 350, 350));
}

TEST_F(DragTrackerTest, ThePointerIsKeptWhereTheViewStaysInsideTheGrid) {
    DragTracker& drag = tracker();
    drag.Begin(node("b"), 208.0f, 208.0f);
    struct Case {
        float dx, dy;
        Rect rect;
    };
    const Case cases[] = {
        {100.0f, 50.0f, {133, 83, 350, 350}},
        {1000.0f, 0.0f, {383, 33, 350, 350}},    // the right edges meet
        {0.0f, 1000.0f, {33, 383, 350, 350}},    // the bottom edges meet
        {-500.0f, -500.0f, {33, 33, 350, 350}},  // the top-left corner
        {10.9f, 0.4f, {43, 33, 350, 350}},       // 33 + 10.9, cut toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        drag.MoveTo(node("b"), c.dx, c.dy);
        EXPECT_EQ(drag.GetRect(), c.rect);
    }
    EXPECT_EQ(drag.GetPointerBounds(), Rect(208, 208, 350, 350));
}

TEST_F(DragTrackerTest, FractionalOffsetsAreCutTowardZero) {
    DragTracker& drag = tracker();
    // Cell offset 33 - 120.5 = -87.5; moved by 10.9 from the press point the
    // drawn position is 33 + 10.9 = 43.9, drawn at 43.
    drag.Begin(node("a"), 120.5f, 40.0f);
    drag.MoveTo(node("a"), 10.9f, 0.0f);
    EXPECT_EQ(drag.GetRect().x, 43.0f);
    EXPECT_EQ(drag.GetRect().y, 33.0f);
}

TEST_F(DragTrackerTest, StepsRiseToTheLimitAndOutliveTheDrag) {
    DragTracker& drag = tracker();
    drag.Step();
    EXPECT_EQ(drag.GetSteps(), 0.0f);  // not dragging
    EXPECT_FALSE(drag.CanStep());

    drag.Begin(node("a"), 100.0f, 100.0f);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_TRUE(drag.CanStep());
        drag.Step();
        EXPECT_EQ(drag.GetSteps(), static_cast<float>(i));
    }
    EXPECT_FALSE(drag.CanStep());
    drag.Step();
    EXPECT_EQ(drag.GetSteps(), 6.0f);

    drag.End();
    EXPECT_FALSE(drag.IsDragging());
    EXPECT_TRUE(drag.GetStartCell().IsUnset());
    EXPECT_EQ(drag.GetRect(), Rect(0, 0, 0, 0));
    EXPECT_EQ(drag.GetSteps(), 6.0f);
    // Moving and ending again change nothing.
    drag.MoveTo(node("a"), 50.0f, 50.0f);
    drag.End();
    EXPECT_EQ(drag.GetRect(), Rect(0, 0, 0, 0));

    // The next drag starts from no lift.
    drag.Begin(node("a"), 100.0f, 100.0f);
    EXPECT_EQ(drag.GetSteps(), 0.0f);
}

}  // namespace
}  // namespace game
