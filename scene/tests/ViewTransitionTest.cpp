/*
 * Checks how a transition turns its kind and two rectangles into a duration, a moving rectangle
 * and a frame value. Most checks of motion set the progress directly with Seek, from 0 to 1, and
 * then read GetRect or GetFrame, so no clock is involved. The last test alone goes through Start
 * and Update with millisecond times. Expected values are worked out from the curves, with
 * tolerances where float rounding comes in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scene/ViewTransition.h"

namespace game {
namespace {

using engine::Rect;

// A transition without a panel starts from frame 0.
ViewTransition Make(int kind, Rect from, Rect to) { return ViewTransition(kind, nullptr, from, to, {1, 2}, {3, 4}); }

// True for negative whole numbers too, as floor leaves them unchanged.
bool IsWhole(float v) { return std::floor(v) == v; }

TEST(ViewTransitionTest, TheDurationFollowsTheKindAndForDropsAndSwapsTheDistance) {
    struct Case {
        int kind;
        Rect to;  // from (0, 0, 350, 350)
        std::int64_t ms;
    };
    // Kinds 0 and 2 take 2 ms per unit of straight distance between the two positions, cut to a
    // whole number and held between 100 and 350. For (72, 96) the distance is 120, hence 240 ms.
    // The other kinds have fixed times, whatever the distance.
    const Case cases[] = {
        {0, {30, 0, 350, 350}, 100},      // 60, clamped up
        {2, {0, 120, 350, 350}, 240},     //
        {0, {72, 96, 350, 350}, 240},     // 120 along the diagonal
        {2, {300, 0, 350, 350}, 350},     // 600, clamped down
        {0, {49.9f, 0, 350, 350}, 100},   // 99.8 cut to 99, clamped up
        {0, {175.2f, 0, 350, 350}, 350},  // 350.4 cut to 350
        {0, {0, 0, 100, 100}, 100},       // only the positions count
        {1, {300, 0, 350, 350}, 200},     //
        {3, {300, 0, 350, 350}, 2000},    //
        {4, {300, 0, 350, 350}, 3000},    //
        {5, {300, 0, 350, 350}, 3000},    //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " to " << c.to.x << ", " << c.to.y);
        const ViewTransition t = Make(c.kind, {0, 0, 350, 350}, c.to);
        EXPECT_EQ(t.Duration(), c.ms);
        // The static function has to agree with the object, so a duration can be known without
        // making a transition.
        EXPECT_EQ(ViewTransition::DurationFor(c.kind, {0, 0, 350, 350}, c.to), c.ms);
    }
}

TEST(ViewTransitionTest, BeforeItsFirstUpdateItShowsTheStartAndKeepsWhatItWasGiven) {
    ViewTransition t = Make(2, {10, 20, 350, 350}, {400, 20, 350, 350});
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.GetFrame(), 0.0f);
    EXPECT_EQ(t.GetRect(), Rect(10, 20, 350, 350));
    EXPECT_EQ(t.GetKind(), 2);
    EXPECT_EQ(t.GetNode(), nullptr);
    EXPECT_EQ(t.GetStartVector(), engine::Vector2(1, 2));
    EXPECT_EQ(t.GetEndVector(), engine::Vector2(3, 4));
}

TEST(ViewTransitionTest, FrameCurvesByKind) {
    struct Case {
        int kind;
        float t;
        float frame;
    };
    // The samples for kind 3 sit around its phases: half lifted at 0.1, fully lifted by 0.3 and
    // still so at 0.59, just before the last 40 % in which it travels.
    const Case cases[] = {
        {1, 0.0f, 0.0f}, {1, 0.5f, 3.0f}, {1, 1.0f, 0.0f},  // a bump of 3 sin(pi t)
        {2, 0.0f, 0.0f}, {2, 0.5f, 3.0f}, {2, 1.0f, 0.0f},  //
        {3, 0.1f, 3.0f}, {3, 0.3f, 6.0f}, {3, 0.59f, 6.0f}, {3, 1.0f, 0.0f},  // rise, hold, settle
        {4, 0.2f, 3.0f}, {4, 0.5f, 6.0f}, {4, 1.0f, 0.0f},   //
        {5, 0.5f, 6.0f}, {5, 0.75f, 6.0f}, {5, 1.0f, 0.0f},  // lifted until three quarters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.t);
        ViewTransition t = Make(c.kind, {0, 0, 350, 350}, {350, 350, 350, 350});
        t.Seek(c.t);
        EXPECT_NEAR(t.GetFrame(), c.frame, 1e-5);
    }
}

TEST(ViewTransitionTest, DropsSwapsAndTheBoardEntryMoveInWholeNumbersAlongAnArc) {
    const Rect from{33, 33, 350, 350};
    // The size of 175.5 tells cutting from rounding: rounding would end at 176, while the
    // rectangle at the end must be 175.
    const Rect to{383, 383, 175.5f, 175.5f};
    for (int kind : {0, 2, 3}) {
        ViewTransition t = Make(kind, from, to);
        for (float s : {0.0f, 0.13f, 0.37f, 0.5f, 0.61f, 0.77f, 0.93f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " at " << s);
            t.Seek(s);
            const Rect r = t.GetRect();
            EXPECT_TRUE(IsWhole(r.x) && IsWhole(r.y) && IsWhole(r.width) && IsWhole(r.height));
        }
        t.Seek(1.0f);
        EXPECT_EQ(t.GetRect(), Rect(383, 383, 175, 175));
    }
    // x leads and y follows.
    ViewTransition arc = Make(2, {0, 0, 100, 100}, {300, 300, 100, 100});
    // Both axes cover the same 300 units, so a straight line would give equal x and y here.
    arc.Seek(0.25f);
    EXPECT_GT(arc.GetRect().x, arc.GetRect().y);
}

TEST(ViewTransitionTest, TheBoardEntryRisesInPlaceBeforeItMoves) {
    const Rect from{0, 0, 766, 766};
    const Rect to{33, 33, 350, 350};
    ViewTransition entry = Make(3, from, to);
    ViewTransition swap = Make(2, from, to);
    for (float s : {0.1f, 0.3f, 0.59f}) {
        entry.Seek(s);
        EXPECT_EQ(entry.GetRect(), from) << "at " << s;
    }
    // The last 40 % run the swap's arc over the whole range.
    entry.Seek(0.8f);
    // The move begins at 0.6, so 0.8 is (0.8 - 0.6) / 0.4 = 0.5 of the swap's arc.
    swap.Seek(0.5f);
    // Both rectangles are cut to whole numbers, so a tiny float difference can put them one unit
    // apart.
    EXPECT_NEAR(entry.GetRect().x, swap.GetRect().x, 1.0f);
    EXPECT_NEAR(entry.GetRect().y, swap.GetRect().y, 1.0f);
    EXPECT_NEAR(entry.GetRect().width, swap.GetRect().width, 1.0f);
    EXPECT_NE(entry.GetRect(), from);
}

TEST(ViewTransitionTest, TheCloseUpSpiralsOntoItsTargetWithoutCuttingToWholeNumbers) {
    const Rect from{383, 33, 350, 350};
    const Rect to{208, 208, 350, 350};
    ViewTransition t = Make(4, from, to);
    t.Seek(0.0f);
    EXPECT_NEAR(t.GetRect().x, from.x, 1e-3);
    EXPECT_NEAR(t.GetRect().y, from.y, 1e-3);
    t.Seek(1.0f);
    EXPECT_NEAR(t.GetRect().x, to.x, 1e-3);
    EXPECT_NEAR(t.GetRect().y, to.y, 1e-3);
    // Halfway the radius is not yet spent and the angle has swept on.
    t.Seek(0.5f);
    const Rect mid = t.GetRect();
    // The distance left to the target. It starts at hypot(175, 175), about 247.5, and must lie
    // strictly between 1 and that halfway through.
    const float radius = std::hypot(mid.x - to.x, mid.y - to.y);
    EXPECT_GT(radius, 1.0f);
    EXPECT_LT(radius, std::hypot(from.x - to.x, from.y - to.y));
    EXPECT_FALSE(IsWhole(mid.x) && IsWhole(mid.y));
}

TEST(ViewTransitionTest, AngleIsTheDirectionInOneFullTurn) {
    struct Case {
        float bx, by;
        double angle;
    };
    const double pi = 3.14159265358979;
    // Angles run from 0 up to but not including a full turn, so (0, -1) is 3 pi / 2 and not -pi /
    // 2. Equal points have no direction and give pi.
    const Case cases[] = {
        {1, 0, 0.0}, {0, 1, pi / 2}, {-1, 0, pi}, {0, -1, 3 * pi / 2}, {1, 1, pi / 4}, {-1, -1, 5 * pi / 4},
        {0, 0, pi},  // both points equal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bx << ", " << c.by);
        const double a = ViewTransition::Angle(0, 0, c.bx, c.by);
        EXPECT_NEAR(a, c.angle, 1e-6);
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 2 * pi);
    }
}

TEST(ViewTransitionTest, ItRunsOnTheMillisecondsItIsGivenAndStopsAtItsEnd) {
    ViewTransition t = Make(1, {0, 0, 350, 350}, {0, 0, 350, 350});
    t.Start();
    // Start does not fix the time; the first Update does. Kind 1 lasts 200 ms, so 1100 is halfway,
    // at the peak of 3, and 1200 is the end.
    t.Update(1000);  // the run starts here
    t.Update(1100);
    EXPECT_TRUE(t.IsRunning());
    EXPECT_NEAR(t.GetFrame(), 3.0f, 1e-5);
    t.Update(1200);
    EXPECT_FALSE(t.IsRunning());
    // Progress is exactly 1 at the end, so the final rectangle can be compared without a
    // tolerance.
    EXPECT_EQ(t.Progress(), 1.0f);
    EXPECT_EQ(t.GetRect(), Rect(0, 0, 350, 350));
}

}  // namespace
}  // namespace game
