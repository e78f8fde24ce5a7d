// The screen layout over the board of a 766 x 766 controller: the main view
// (700 x 700) and the zoom layer are the controller's siblings, the game
// manager holds the layout root and the zoom marker.
#include "presentation/ScreenLayout.h"

#include <gtest/gtest.h>

#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "foundation/GameClock.h"
#include "presentation/NodeView.h"
#include "scene/tests/SceneTestSupport.h"

namespace game {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector3;

// The expected values are rounded to two decimals, such as 233.33 for 233.333, so the tolerance
// must stay above that rounding error.
void ExpectNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 0.01);
    EXPECT_NEAR(got.y, want.y, 0.01);
    EXPECT_NEAR(got.z, want.z, 0.01);
}

// Adds the main view, zoom layer, layout root and marker to the board that the base fixture
// builds. The layout component sits on the main view, so a test reads the main view's position
// from the layout's own transform.
class ScreenLayoutTest : public testing::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        engine::Screen::SetSize(1024, 768);
        manager_ = GameObject::Create("GameManager")->AddComponent<GameManager>();
        root_ = GameObject::CreateWithRect("LayoutRoot")->transform();
        marker_ = GameObject::CreateWithRect("ZoomMarker")->transform();
        manager_->SetLayoutRoot(root_);
        manager_->SetLayoutExtra(marker_);

        // The new objects go under the controller's own parent, after the controller. The zoom
        // test relies on this order when it expects the board back at index 0.
        Transform* scene = controller_->transform()->parent();
        GameObject* main = GameObject::CreateWithRect("MainView", scene);
        static_cast<RectTransform*>(main->transform())->set_sizeDelta({700.0f, 700.0f});
        // No setter hands the backdrop over. It hangs under the main view, and a zoom switches it
        // on and switches it off again at the end.
        backdrop_ = GameObject::CreateWithRect("Backdrop", main->transform())->transform();
        zoomLayer_ = GameObject::CreateWithRect("ZoomLayer", scene)->transform();
        layout_ = main->AddComponent<ScreenLayout>();
        layout_->SetZoomLayer(zoomLayer_);
        manager_->SetScreenLayout(layout_);
        // The frame comes last because the zoom layer and the manager's references have to be in
        // place before the layout starts.
        engine::Player::RunFrame();  // the layout starts
    }
    void TearDown() override {
        // The base fixture is set up first and torn down last. Screen size, clock source and
        // settings are global, so leaving one of them changed would carry over into later tests.
        engine::Player::Reset();
        engine::Screen::Reset();
        GameClock::SetSource(nullptr);
        GameSettings::ResetForTesting();
        BoardTest::TearDown();
    }

    // Frames until neither animation runs (at most a second).
    void RunUntilStill() {
        // The frame limit keeps a stuck animation from hanging the test. The loop then ends
        // without a word, and the checks after the call are what report it.
        for (int i = 0; i < 60 && (layout_->IsAnimating() || layout_->IsZoomingOut()); ++i) {
            engine::Player::RunFrame();
        }
    }

    GameManager* manager_ = nullptr;
    Transform* root_ = nullptr;
    Transform* marker_ = nullptr;
    Transform* backdrop_ = nullptr;
    Transform* zoomLayer_ = nullptr;
    ScreenLayout* layout_ = nullptr;
};

// The first case agrees with a short side of 700 units: the long side is then 700 * 1024 / 768 =
// 933.33, which leaves 233.33 beyond the main view. Portrait uses the same amounts on the y axis
// with the signs swapped. The cases run one after another on the same objects, so they also show
// that a layout starts afresh from the screen size and does not build on the previous one.
TEST_F(ScreenLayoutTest, TheMainViewAndTheZoomLayerShareTheScreensLongSide) {
    struct Case {
        int width, height;
        Vector3 main;
        Vector3 zoom;
        float scale;
    };
    const Case cases[] = {
        {1024, 768, {-233.33f, 0, 0}, {233.33f, 0, 0}, 0.6667f},   // landscape
        {768, 1024, {0, 233.33f, 0}, {0, -233.33f, 0}, 0.6667f},   // portrait
        {800, 800, {0, 0, 0}, {350, 0, 0}, 0.0f},                  // square counts as landscape
        {2000, 700, {-700, 0, 0}, {-300, 0, 0}, 1.0f},             // room to spare: the layer stays whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        engine::Screen::SetSize(c.width, c.height);
        layout_->Layout();
        ExpectNear(layout_->transform()->localPosition(), c.main);
        ExpectNear(zoomLayer_->localPosition(), c.zoom);
        EXPECT_NEAR(zoomLayer_->localScale().x, c.scale, 1e-3);
        EXPECT_NEAR(zoomLayer_->localScale().y, c.scale, 1e-3);
        // Depth keeps its scale of one even in the square case, where x and y shrink to zero.
        EXPECT_EQ(zoomLayer_->localScale().z, 1.0f);
    }

    // A paused frame lays out nothing.
    manager_->SetMenuOpen(true);
    // The frame runs with the menu already open, which makes it a paused one. The main view then
    // stays at the last case's -700, where an unpaused layout for 768 x 1024 would have moved it
    // to y 233.33.
    engine::Player::RunFrame();
    engine::Screen::SetSize(768, 1024);
    layout_->Layout();
    ExpectNear(layout_->transform()->localPosition(), cases[3].main);
}

// Follows one zoom through its states: refused with nothing to show, zooming in, zoomed, zooming
// out, and restored. ZoomIn returns true only for the call that starts a zoom, and false both when
// it refuses and when it turns into a zoom-out.
TEST_F(ScreenLayoutTest, AZoomLiftsTheViewsOutOfTheBoardAndPutsEverythingBackAfterwards) {
    NodeView* view = node("a").GetView();
    RectTransform* rt = view->GetRectTransform();
    RectTransform* content = view->GetContentTransform();
    view->SetScreenRect({383, 33, 350, 350});
    Transform* board = controller_->transform();
    Transform* scene = board->parent();
    // The poses are saved after the view is placed and before the zoom, since the last part of the
    // test compares the restored objects with them.
    const Vector3 viewPosition = rt->localPosition();
    const Vector3 contentPosition = content->localPosition();
    const Vector3 contentScale = content->localScale();

    EXPECT_FALSE(layout_->ZoomIn({}, board, CellCoord(0, 1))) << "nothing to zoom";
    ASSERT_TRUE(layout_->ZoomIn({&node("a")}, board, CellCoord(0, 1)));
    EXPECT_TRUE(layout_->IsZoomed());
    EXPECT_TRUE(layout_->IsAnimating());
    // No frame has run since ZoomIn, so the new parents and the view's scale are set inside the
    // call itself and do not wait for the animation.
    EXPECT_EQ(rt->parent(), root_);
    ExpectNear(rt->localScale(), Vector3::one() * ScreenLayout::ZoomScale);
    EXPECT_EQ(content->parent(), root_);
    EXPECT_EQ(root_->GetChild(0), content) << "the content draws behind the view";
    EXPECT_EQ(board->parent(), zoomLayer_);
    EXPECT_TRUE(backdrop_->gameObject()->activeSelf());
    EXPECT_TRUE(marker_->gameObject()->activeSelf());
    ExpectNear(layout_->GetZoomOutOffset(), {0, 0, 0});

    EXPECT_FALSE(layout_->ZoomIn({&node("a")}, board, CellCoord(0, 1))) << "refused while animating";
    // The refused call must not count as the second request that starts a zoom-out.
    EXPECT_FALSE(layout_->IsZoomingOut());
    RunUntilStill();
    EXPECT_FALSE(layout_->IsAnimating());

    // Asked again while zoomed, it zooms out instead.
    EXPECT_FALSE(layout_->ZoomIn({&node("a")}, board, CellCoord(0, 1)));
    EXPECT_TRUE(layout_->IsZoomingOut());
    EXPECT_FALSE(layout_->ZoomIn({&node("a")}, board, CellCoord(0, 1))) << "refused while zooming out";
    RunUntilStill();

    EXPECT_FALSE(layout_->IsZoomed());
    // The restoring happens once the zoom-out has finished. View and content both go back to the
    // board, and the board itself leaves the zoom layer for the scene.
    EXPECT_EQ(root_->childCount(), 0);
    EXPECT_EQ(rt->parent(), board);
    ExpectNear(rt->localPosition(), viewPosition);
    ExpectNear(rt->localScale(), Vector3::one());
    EXPECT_EQ(content->parent(), board);
    ExpectNear(content->localPosition(), contentPosition);
    ExpectNear(content->localScale(), contentScale);
    EXPECT_EQ(board->parent(), scene);
    EXPECT_EQ(scene->GetChild(0), board) << "the board goes back below its siblings";
    ExpectNear(board->localPosition(), Vector3::zero());
    EXPECT_FALSE(backdrop_->gameObject()->activeSelf());
    EXPECT_FALSE(marker_->gameObject()->activeSelf());
}

// For the same cell, two columns give -350 and one column gives -175. A cell at 1.5, 1.5 still
// gets whole steps of 0 and -350, not a fraction of one.
TEST_F(ScreenLayoutTest, TheZoomOutOffsetFollowsTheZoomedCellAndRefreshEndsAZoomAtOnce) {
    struct Case {
        int cols;
        CellCoord cell;
        Vector3 offset;
    };
    const Case cases[] = {
        {2, {1, 0}, {-350, -350, 0}},
        {2, {0, 1}, {0, 0, 0}},
        {2, {1.5f, 1.5f}, {0, -350, 0}},
        {1, {1, 0}, {-175, -175, 0}},
    };
    Transform* board = controller_->transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cols << " columns, cell " << c.cell.x << ", " << c.cell.y);
        controller_->GetBoardLayout().SetCols(c.cols);
        ASSERT_TRUE(layout_->ZoomIn({&node("a")}, board, c.cell));
        ExpectNear(layout_->GetZoomOutOffset(), c.offset);
        // Refresh has to finish the zoom within the call, as no frame runs in this loop. If
        // anything were left animating, the next case's ZoomIn would be refused and its assertion
        // would fail.
        layout_->Refresh();
        EXPECT_FALSE(layout_->IsZoomed());
        EXPECT_FALSE(layout_->IsAnimating());
        EXPECT_EQ(root_->childCount(), 0);
        EXPECT_EQ(node("a").GetView()->GetRectTransform()->parent(), board);
    }
}

// A run lasts 0.2 s, so one step of 0.05 s covers a quarter of it. The first child goes from 0
// towards 20 and reaches 5, the second goes from 100 towards 20 and reaches 80, and the scale goes
// from 1 towards 3 and reaches 1.5.
TEST_F(ScreenLayoutTest, TheAnimatorsMoveEveryChildOverAFifthOfASecondAndBack) {
    GameObject* parent = GameObject::CreateWithRect("parent");
    Transform* first = GameObject::CreateWithRect("first", parent->transform())->transform();
    Transform* second = GameObject::CreateWithRect("second", parent->transform())->transform();
    first->set_localPosition({0, 0, 0});
    second->set_localPosition({100, 0, 0});
    engine::Time::fixedStepClock()->set_step(0.05);
    engine::Player::RunFrame();  // frames of 0.05 s from here on

    ChildTransformAnimator animator;
    EXPECT_FALSE(animator.IsRunning()) << "a new animator is finished";
    animator.Capture(parent->transform(), TransformSnapshot({20, 0, 0}, {3, 3, 1}));
    EXPECT_FALSE(animator.Update(false));
    ExpectNear(first->localPosition(), {5, 0, 0});  // a quarter of the way
    ExpectNear(second->localPosition(), {80, 0, 0});
    ExpectNear(first->localScale(), {1.5f, 1.5f, 1});
    EXPECT_FALSE(animator.Update(true)) << "holding applies without advancing";
    ExpectNear(first->localPosition(), {5, 0, 0});

    // Reversed, it retraces its quarter from where it stands.
    animator.Reverse();
    EXPECT_FALSE(animator.Update(true));
    ExpectNear(first->localPosition(), {5, 0, 0});
    ExpectNear(second->localPosition(), {80, 0, 0});
    // Counts the calls, including the one that reports the end. Undoing a quarter takes one step
    // of 0.05 s, and a second is allowed for floating-point rounding. Reversing over the full
    // length would take four.
    int updates = 1;
    while (!animator.Update(false) && updates < 10) ++updates;
    EXPECT_LE(updates, 2);
    // Compared exactly, not within a tolerance: the end of a run must put back the captured
    // positions themselves, with no remainder from interpolation.
    EXPECT_EQ(first->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(second->localPosition(), Vector3(100, 0, 0));
    EXPECT_TRUE(animator.Update(false)) << "a finished run stays finished";

    animator.Capture(parent->transform(), TransformSnapshot({20, 0, 0}, {1, 1, 1}));
    // The override replaces the starting point of both children, so they move together: a quarter
    // of the way from -40 to 20 is -25, whatever their own positions were.
    animator.OverrideCapturedPosition({-40, 0, 0});
    animator.Update(false);
    ExpectNear(first->localPosition(), {-25, 0, 0});
    ExpectNear(second->localPosition(), {-25, 0, 0});
}

}  // namespace
}  // namespace game
