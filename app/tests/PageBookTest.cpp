/*
 * Exercises a page book without a game manager, from its fold geometry to whole turns by drag, by
 * call and by auto flip. Positions are given in the book's own coordinates, with the origin at its
 * centre, and PointAt turns them into the mouse position that a dragged page follows. Time moves
 * by a fixed step, so tests run a set number of frames and then look at the index, the slots and
 * the lifted sheet. A finished turn moves the index between 0 and 2. The fixture's first frame
 * already raises the idle hint, so tests begin with a lifted sheet but no drag.
 */
#include "app/PageBook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/PageAutoFlip.h"
#include "app/PageBookLayout.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Player.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/tests/EngineFixture.h"

namespace game {
namespace {

using engine::Vector2;
using engine::Vector3;

// An 800 x 600 screen with a 400 x 200 book centred on it; 0.03 s frames, so
// every 0.025 s step of a tween resumes in the next frame.
class PageBookTest : public engine::EngineTest {
protected:
    void SetUp() override {
        engine::EngineTest::SetUp();
        // A frame must last longer than a tween step. At 0.02 s a wait of 0.025 s could take two
        // frames, and the frame counts in the tests would no longer hold.
        engine::Time::fixedStepClock()->set_step(0.03);
        engine::Screen::SetSize(800, 600);
        root = engine::GameObject::CreateWithRect("canvas");
        book = BuildPageBook(root->transform(), {400.0f, 300.0f}, {400.0f, 200.0f}, nullptr, nullptr);
        engine::Player::RunFrame();
    }
    // Adds the book's centre on the screen: (-190, -90) in the book becomes mouse position (210,
    // 210).
    void PointAt(Vector3 local) { engine::Input::SetMousePosition({local.x + 400.0f, local.y + 300.0f}); }
    // Takes the active turn image as the sign of a raised sheet, whether the idle hint or a turn
    // raised it.
    bool Lifted() const { return book->turnImageA()->gameObject()->activeSelf(); }

    engine::GameObject* root = nullptr;
    PageBook* book = nullptr;
};

// Computed x and y get a small tolerance, while z must stay exactly 0.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_EQ(actual.z, 0.0f);
}

TEST_F(PageBookTest, GeometryFollowsThePanelRectangle) {
    EXPECT_EQ(PageBook::Instance(), book);
    ExpectNear(book->SpineBottom(), {0.0f, -100.0f, 0.0f});
    ExpectNear(book->SpineTop(), {0.0f, 100.0f, 0.0f});
    ExpectNear(book->RightCorner(), {199.5f, -100.0f, 0.0f});
    ExpectNear(book->LeftCorner(), {-199.5f, -100.0f, 0.0f});
    // The corner radius runs from the spine's bottom to the inset corner, 199.5, while the
    // diagonal radius uses the full 200 x 200 page, about 282.84.
    EXPECT_FLOAT_EQ(book->CornerRadius(), 199.5f);
    EXPECT_FLOAT_EQ(book->DiagonalRadius(), std::sqrt(200.0f * 200.0f * 2.0f));
    EXPECT_FLOAT_EQ(book->BookHeight(), 200.0f);
    EXPECT_EQ(book->pageTable(), (std::vector<std::int32_t>{0, 1, 1}));
    auto* clip = static_cast<engine::RectTransform*>(book->foldClip()->transform());
    EXPECT_EQ(clip->sizeDelta(), Vector2(400.0f, 600.0f));
}

TEST_F(PageBookTest, CornerConstraintKeepsTheSheetOnTheSpine) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    const float r = 199.5f;
    // In the second case (400, -100) lies 400 from the spine's bottom and is pulled in to 199.5.
    // From there the spine's top is about 282.49 away, within the diagonal radius of 282.84, so
    // the point stays. The third reaches (0, -299.5) on the corner circle, 399.5 from the top, and
    // is moved up to about (0, -182.84).
    const Case cases[] = {
        {{100.0f, -50.0f, 0.0f}, {100.0f, -50.0f, 0.0f}},  // inside the corner circle: unchanged
        {{400.0f, -100.0f, 0.0f}, {r, -100.0f, 0.0f}},      // beyond it: onto the circle
        // Onto the corner circle, then beyond the diagonal circle about the
        // spine's top: pulled onto that.
        {{0.0f, -400.0f, 0.0f}, {0.0f, 100.0f - std::sqrt(80000.0f), 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.x);
        ExpectNear(book->ConstrainCorner(c.in), c.out);
        // The follow point keeps the raw input; the limits apply to the returned corner.
        ExpectNear(book->FollowPoint(), c.in);
    }
    // Far below and aside: on the corner circle, then pulled onto the
    // diagonal circle about the spine's top.
    const Vector3 pulled = book->ConstrainCorner({-150.0f, -400.0f, 0.0f});
    // The corner circle alone would leave the point near (-89.2, -278.4), about 389 from the
    // spine's top, so the second limit has to act.
    const float toTop = std::hypot(pulled.x, pulled.y - 100.0f);
    EXPECT_LE(toTop, book->DiagonalRadius() + 1e-3f);
}

TEST_F(PageBookTest, FoldLineIsTheBisectorAndItsFootNeverCrossesTheSpine) {
    const Vector3 rest = book->RightCorner();
    // A corner lifted straight up: the fold is horizontal-free, its foot on
    // the bottom line at the bisector.
    PageBook::FoldLine line = book->ComputeFoldLine({99.5f, -100.0f, 0.0f}, rest);
    // Halfway between the lifted 99.5 and the resting 199.5.
    EXPECT_NEAR(line.foot.x, 149.5f, 1e-3f);
    EXPECT_NEAR(line.foot.y, -100.0f, 1e-3f);
    line = book->ComputeFoldLine({99.5f, 0.0f, 0.0f}, rest);
    // The midpoint is (149.5, -50), and the fold runs at right angles to the line from corner to
    // rest, so it meets the bottom 50 lower and 50 further left. That direction, down and left in
    // equal parts, is -135 degrees.
    EXPECT_NEAR(line.foot.x, 99.5f, 1e-3f);
    EXPECT_NEAR(line.angle, -135.0f, 1e-3f);
    // Corners dragged past the spine: the foot clamps to the spine.
    line = book->ComputeFoldLine({-300.0f, -100.0f, 0.0f}, rest);
    EXPECT_NEAR(line.foot.x, 0.0f, 1e-3f);
    // Here the midpoint is still right of the spine at (0.25, -25), but the slope of the fold
    // would put its foot near x = -28. The clamp therefore has to apply to the foot, not to the
    // midpoint.
    line = book->ComputeFoldLine({-199.0f, 50.0f, 0.0f}, rest);
    EXPECT_NEAR(line.foot.x, 0.0f, 1e-3f);
    EXPECT_NEAR(line.foot.y, -100.0f, 1e-3f);
}

// With a step of 0.025 s, 0.5 s gives 20 steps and 0.01 s is too short for one. The middle case
// depends on precision: in double arithmetic 0.15 / 0.025 comes out just below 6, and cutting it
// to a whole number would give 5.
TEST(PageBookSteps, StepCountsAreTakenInSinglePrecision) {
    EXPECT_EQ(PageBook::TweenSteps(0.5f), 20);
    EXPECT_EQ(PageBook::TweenSteps(0.15f), 6);
    EXPECT_EQ(PageBook::TweenSteps(0.01f), 0);
}

TEST_F(PageBookTest, RectTransformStateRestoresTheRectangleForAnyPivot) {
    auto* rect = static_cast<engine::RectTransform*>(engine::GameObject::CreateWithRect("page", root->transform())->transform());
    rect->set_pivot({0.0f, 0.0f});
    rect->set_sizeDelta({200.0f, 200.0f});
    rect->set_anchoredPosition({0.0f, -100.0f});
    const RectTransformState state(rect);
    // With the pivot at the lower left, the anchored position is that corner itself, and the size
    // of 200 is added to reach the other.
    EXPECT_EQ(state.lowerLeft(), Vector2(0.0f, -100.0f));
    EXPECT_EQ(state.upperRight(), Vector2(200.0f, 100.0f));
    rect->set_pivot({1.0f, 0.5f});
    rect->set_anchoredPosition({30.0f, 40.0f});
    rect->set_sizeDelta({10.0f, 10.0f});
    // The state holds corners, not position and size, so it fits the new pivot: at (1, 0.5) the
    // same rectangle needs the anchored position (200, 0) instead of (0, -100).
    state.Apply(rect);
    EXPECT_EQ(RectTransformState(rect).lowerLeft(), state.lowerLeft());
    EXPECT_EQ(RectTransformState(rect).upperRight(), state.upperRight());
}

TEST_F(PageBookTest, IdleHintLiftsTheNextPageWithoutOpeningTheMenu) {
    EXPECT_TRUE(Lifted());
    EXPECT_FALSE(book->IsDragging());
    EXPECT_EQ(book->TurnMode(), 0);
    EXPECT_EQ(book->SlotA(), 0);
    EXPECT_EQ(book->SlotB(), 1);
    EXPECT_EQ(book->RightSlot(), 1);
}

TEST_F(PageBookTest, DragsTurnThePageForwardAndBack) {
    // Forward: press the right page, drag across the spine, release.
    PointAt({150.0f, -90.0f, 0.0f});
    book->PressRightPage({150.0f, -90.0f, 0.0f});
    EXPECT_TRUE(book->IsDragging());
    PointAt({-190.0f, -90.0f, 0.0f});
    engine::Player::RunFrames(60);
    // The side of the spine on which the corner stands at release decides whether the page turns
    // over or falls back, so this must hold before ReleasePage.
    EXPECT_LT(book->Corner().x, 0.0f);
    book->ReleasePage();
    engine::Player::RunFrames(6);
    EXPECT_EQ(book->CurrentIndex(), 2);
    EXPECT_EQ(book->LeftSlot(), 1);
    EXPECT_EQ(book->RightSlot(), 1);

    // Back: a drag that stays near its own corner falls back...
    book->PressLeftPage({-150.0f, -90.0f, 0.0f});
    PointAt({-120.0f, -90.0f, 0.0f});
    engine::Player::RunFrames(5);
    book->ReleasePage();
    engine::Player::RunFrames(10);
    EXPECT_EQ(book->CurrentIndex(), 2);
    // ... and one carried across the spine turns the left page back.
    book->PressLeftPage({-150.0f, -90.0f, 0.0f});
    PointAt({190.0f, -90.0f, 0.0f});
    engine::Player::RunFrames(60);
    book->ReleasePage();
    engine::Player::RunFrames(6);
    EXPECT_EQ(book->CurrentIndex(), 0);
    EXPECT_EQ(book->RightSlot(), 0);
}

TEST_F(PageBookTest, PressesBeyondTheEndsAreIgnored) {
    // At the first spread there is no page to turn back, so the press begins no drag and TurnBack
    // starts no tween.
    book->PressLeftPage({-150.0f, -90.0f, 0.0f});
    EXPECT_FALSE(book->IsDragging());
    book->TurnBack();
    EXPECT_FALSE(book->IsTweening());
}

TEST_F(PageBookTest, ProgrammaticTurnMovesTheCornerNineteenTimes) {
    PointAt({150.0f, -90.0f, 0.0f});
    book->TurnForward();
    EXPECT_TRUE(book->IsTweening());
    EXPECT_FALSE(book->CanInteract());
    int moves = 0;
    // Read after TurnForward has returned, so the move made inside the call is not counted: that
    // one and the 18 in the loop make nineteen.
    Vector3 last = book->FollowPoint();
    // The limit of 40 frames keeps a tween that fails to end from hanging the test.
    for (int frame = 0; frame < 40 && book->IsTweening(); ++frame) {
        engine::Player::RunFrame();
        if (book->FollowPoint() != last) ++moves;
        last = book->FollowPoint();
    }
    // The first of the twenty steps folds inside the call; each later one
    // a frame apart, the last step replaced by the completion.
    EXPECT_EQ(moves, 18);
    EXPECT_EQ(book->CurrentIndex(), 2);
    EXPECT_FALSE(Lifted());
}

TEST_F(PageBookTest, SpaceFreezesARunningTween) {
    PointAt({150.0f, -90.0f, 0.0f});
    book->TurnForward();
    engine::Player::RunFrames(3);
    // The key is down for a single frame, which toggles the pause once; the same press later lets
    // the tween go on.
    engine::Input::SetKey(engine::KeyCode::Space, true);
    engine::Player::RunFrame();
    engine::Input::SetKey(engine::KeyCode::Space, false);
    ASSERT_TRUE(book->IsPaused());
    const Vector3 frozen = book->FollowPoint();
    // Thirty frames would be enough to finish the twenty-step turn, so an unmoved follow point
    // shows that the pause holds.
    engine::Player::RunFrames(30);
    EXPECT_EQ(book->FollowPoint(), frozen);
    EXPECT_EQ(book->CurrentIndex(), 0);
    engine::Input::SetKey(engine::KeyCode::Space, true);
    engine::Player::RunFrame();
    engine::Input::SetKey(engine::KeyCode::Space, false);
    engine::Player::RunFrames(30);
    EXPECT_EQ(book->CurrentIndex(), 2);
}

TEST_F(PageBookTest, APressDuringTheReleaseTweenStartsNoSecondTurn) {
    PointAt({-190.0f, -90.0f, 0.0f});
    book->PressRightPage({150.0f, -90.0f, 0.0f});
    engine::Player::RunFrames(60);
    book->ReleasePage();
    EXPECT_FALSE(book->CanInteract());
    // Both ways in are tried, the handler and the direct press, since either could disturb the
    // turn that the release is still finishing.
    book->OnRightPagePressed();
    book->PressRightPage({150.0f, -90.0f, 0.0f});
    EXPECT_FALSE(book->IsDragging());
    engine::Player::RunFrames(10);
    EXPECT_EQ(book->CurrentIndex(), 2);
    EXPECT_TRUE(book->CanInteract());
}

TEST_F(PageBookTest, ScreenSizeChangeSnapsTheHintBackAndRestoresTheLayout) {
    auto* right = static_cast<engine::RectTransform*>(book->rightPageImage()->transform());
    ASSERT_TRUE(Lifted());
    // While the hint is up, the right page hangs under another parent. The size change has to
    // bring it back to the book as well as hide the sheet.
    ASSERT_NE(right->parent(), book->transform());
    engine::Screen::SetSize(600, 800);
    engine::Player::RunFrame();
    EXPECT_FALSE(Lifted());
    EXPECT_EQ(book->CurrentIndex(), 0);
    EXPECT_EQ(right->parent(), book->transform());
    // Stretched over the right half again, without offsets.
    EXPECT_EQ(RectTransformState(right).lowerLeft(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(RectTransformState(right).upperRight(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(right->rect().width, 200.0f);
    EXPECT_EQ(right->rect().height, 200.0f);
    EXPECT_EQ(right->localPosition(), Vector3(0.0f, -100.0f, 0.0f));
    // The hint comes back 0.25 s later.
    engine::Player::RunFrames(10);
    // Ten frames of 0.03 s make 0.3 s, just past that wait.
    EXPECT_TRUE(Lifted());
}

TEST_F(PageBookTest, TurnBackLaterTurnsBackTwoFramesLaterOnlyPastTheFirstSpread) {
    PageBook::TurnBackLater();
    EXPECT_FALSE(book->IsTweening());
    PointAt({150.0f, -90.0f, 0.0f});
    book->TurnForward();
    engine::Player::RunFrames(30);
    ASSERT_EQ(book->CurrentIndex(), 2);
    PageBook::TurnBackLater();
    // The request only schedules the turn, so no tween may run until the frames have passed.
    EXPECT_FALSE(book->IsTweening());
    engine::Player::RunFrames(2);
    EXPECT_TRUE(book->IsTweening());
    engine::Player::RunFrames(30);
    EXPECT_EQ(book->CurrentIndex(), 0);
}

TEST_F(PageBookTest, AutoFlipTurnsAlongTheArchAndRefusesAtTheEnds) {
    auto* flip = book->gameObject()->AddComponent<PageAutoFlip>();
    // Switched off before the component's first frame, so it does not begin a turn of its own
    // ahead of the checks.
    flip->set_startOnLoad(false);
    engine::Player::RunFrame();
    const PageAutoFlip::Path path = flip->ComputePath();
    EXPECT_FLOAT_EQ(path.xc, 0.0f);
    // The arch reaches nine tenths of 199.5 to the side of its centre, 179.55, and its h is nine
    // tenths of half the book's height. At the end of that reach the height is down to -90, still
    // inside the page.
    EXPECT_FLOAT_EQ(path.xl, 199.5f * 0.9f);
    EXPECT_FLOAT_EQ(path.h, 90.0f);
    EXPECT_FLOAT_EQ(path.frameTime, 0.025f);
    EXPECT_FLOAT_EQ(path.HeightAt(path.xc + path.xl), -90.0f);

    flip->TurnPreviousPage();
    EXPECT_FALSE(flip->IsTurning());
    PointAt({-190.0f, -90.0f, 0.0f});
    flip->TurnNextPage();
    EXPECT_TRUE(flip->IsTurning());
    flip->TurnNextPage();  // a second request while turning does nothing
    engine::Player::RunFrames(60);
    EXPECT_EQ(book->CurrentIndex(), 2);
    EXPECT_FALSE(flip->IsTurning());
    // At index 2 the book has no further spread, so the request is refused before a turn begins.
    flip->TurnNextPage();
    EXPECT_FALSE(flip->IsTurning());
    PointAt({190.0f, -90.0f, 0.0f});
    flip->TurnPreviousPage();
    engine::Player::RunFrames(60);
    EXPECT_EQ(book->CurrentIndex(), 0);
}

}  // namespace
}  // namespace game
