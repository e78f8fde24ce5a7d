/*
 * Checks a view built of two sibling objects, the view itself and a separate content layer, from
 * its creation to its disposal. Each test makes its views under a shared parent, drives them by
 * calling Tick with a time or by running engine frames and updating the fixture's ticker, then
 * reads the state back through getters. Frame time lifts the indicator's progress, while the
 * tick's time runs the fade-out countdown, so many tests need both a frame run and a tick. Free
 * stacks, settings and the camera row outlive a single view, so the fixture resets the first two
 * and the camera test measures from the current row.
 */
#include "presentation/NodeView.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "app/ShellServices.h"
#include "content/HotspotElement.h"
#include "engine/Image.h"
#include "engine/tests/UiFixture.h"
#include "platform/CloudFileStore.h"

namespace game {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// Passed as both coordinates, this clears the focus point. A new view starts with the same NaN
// pair.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Stands for the scene controller: the views' parent.
class ControllerStandIn : public engine::MonoBehaviour {};

// Gives each test a canvas, a parent for the views, a ticker and a temporary folder for the file
// store.
class NodeViewTest : public engine::UiTest {
protected:
    // The base set-up comes first because the controller is created under its canvas. The store
    // gets its temporary folder before the settings are reset, so whatever the store writes from
    // then on stays out of the real folder.
    void SetUp() override {
        UiTest::SetUp();
        // The views read the shell's settings.
        InstallShellServices();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "node-view-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer itself, so the string must be writable
        // and is copied to folder_ only afterwards. On failure the test body is skipped and
        // folder_ stays empty.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        platform::CloudFileStore::Shared().SetBaseFolder(folder_);
        GameSettings::ResetToDefaults();
        ClearFreeStacks();
        controller = GameObject::CreateWithRect("controller", canvas->transform())
                         ->AddComponent<ControllerStandIn>();
        ticker.Start();
    }
    // The free stacks are cleared after the base tear-down, so anything it parks there is dropped
    // too and cannot reach the next test.
    void TearDown() override {
        UiTest::TearDown();
        ClearFreeStacks();
        GameSettings::ResetToDefaults();
        std::filesystem::remove_all(folder_);
    }
    // The stacks are static, one for each pooled type, and would carry objects from test to test.
    // The FreeCount checks of exactly 1 rely on starting from empty stacks.
    static void ClearFreeStacks() {
        ObjectPool<StencilGraphicA>::ClearFreeStack();
        ObjectPool<StencilMeshGraphic>::ClearFreeStack();
        ObjectPool<StencilGraphicB>::ClearFreeStack();
        ObjectPool<PolygonGraphic>::ClearFreeStack();
        ObjectPool<engine::Camera>::ClearFreeStack();
    }

    // The view comes back hidden and already registered with the fixture's ticker. The 350 by 350
    // size is what the geometry checks expect.
    NodeView* MakeView(const std::string& name) {
        return NodeView::Create(controller, name, nullptr, &ticker, 350.0f, 350.0f);
    }
    static RectTransform* Rect(const GameObject* go) {
        return static_cast<RectTransform*>(go->transform());
    }
    static GameObject* Content(const NodeView* view) {
        return view->GetContentTransform()->gameObject();
    }

    ControllerStandIn* controller = nullptr;
    // Views keep using this ticker until they are disposed or destroyed, so it must outlive them.
    IntervalTicker ticker{20};
    std::filesystem::path folder_;
};

TEST_F(NodeViewTest, CreateMakesTheViewAndItsContentLayerAsHiddenSiblings) {
    NodeView* view = MakeView("n1");
    Transform* parent = controller->transform();
    // Stops the test on a wrong count, before children are fetched by index. The content layer is
    // created ahead of the view, which gives it the lower index.
    ASSERT_EQ(parent->childCount(), 2);
    GameObject* content = parent->GetChild(0)->gameObject();
    GameObject* viewObject = parent->GetChild(1)->gameObject();
    EXPECT_EQ(content->name(), "n1 content");
    EXPECT_EQ(viewObject->name(), "n1");
    EXPECT_EQ(view->gameObject(), viewObject);
    EXPECT_FALSE(content->activeSelf());
    EXPECT_FALSE(viewObject->activeSelf());

    // The view object: its mask, the mask's image with pointer hits off, and
    // the view placed at (0, 0) with the cell's size.
    ASSERT_NE(viewObject->GetComponent<engine::Mask>(), nullptr);
    ASSERT_NE(viewObject->GetComponent<engine::Image>(), nullptr);
    EXPECT_EQ(view->GetGraphic(), viewObject->GetComponent<engine::Image>());
    EXPECT_FALSE(view->GetGraphic()->raycastTarget());
    EXPECT_EQ(view->GetRectTransform(), Rect(viewObject));
    EXPECT_EQ(view->GetRectTransform()->anchorMin(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(view->GetRectTransform()->anchorMax(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(view->GetRectTransform()->anchoredPosition(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(view->GetRectTransform()->sizeDelta(), Vector2(350.0f, 350.0f));

    // The content layer: pivot at its corner, 1/0.9 the view's size.
    RectTransform* ct = view->GetContentTransform();
    ASSERT_EQ(ct, Rect(content));
    EXPECT_EQ(ct->anchorMin(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(ct->anchorMax(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(ct->pivot(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(ct->sizeDelta(), Vector2(350.0f, 350.0f));
    // The size itself stays 350 and the enlargement is all in the scale: 350 * 1.1111112 is about
    // 388.9 units in x and y, with z left at 1.
    EXPECT_EQ(ct->localScale(), Vector3(1.1111112f, 1.1111112f, 1.0f));

    // The frame fills the view; its mirror fills the content layer, hidden.
    FrameGraphic* frame = view->GetFrameGraphic();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->transform()->parent(), viewObject->transform());
    EXPECT_EQ(frame->name(), std::string(NodeViewNames::FrameObject));
    EXPECT_EQ(Rect(frame->gameObject())->anchorMin(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(Rect(frame->gameObject())->anchorMax(), Vector2(1.0f, 1.0f));
    EXPECT_EQ(Rect(frame->gameObject())->pivot(), Vector2(0.5f, 0.5f));
    // With the anchors at opposite corners, sizeDelta is the difference from the parent's size, so
    // zero means exactly as large as the view.
    EXPECT_EQ(Rect(frame->gameObject())->sizeDelta(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(frame->GetReferenceSize(), Vector2(350.0f, 350.0f));
    EXPECT_FALSE(frame->GetAccentEnabled());
    FrameMirrorGraphic* mirror = view->GetFrameMirror();
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->transform()->parent(), ct);
    EXPECT_EQ(mirror->name(), std::string(NodeViewNames::FrameMirrorObject));
    EXPECT_EQ(mirror->m_source, frame);
    EXPECT_FALSE(mirror->gameObject()->activeSelf());
    EXPECT_EQ(Rect(mirror->gameObject())->anchorMax(), Vector2(1.0f, 1.0f));

    // The rest of the construction state.
    EXPECT_EQ(view->GetViewName(), "n1");
    EXPECT_EQ(view->ToString(), "NodeView(n1)");
    EXPECT_EQ(view->GetSize(), Vector2(350.0f, 350.0f));
    EXPECT_EQ(view->GetPlacementMode(), 1);
    // A NaN compares unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(view->GetFocusPoint().x) && std::isnan(view->GetFocusPoint().y));
    EXPECT_FALSE(view->HasHotspots());
    // This starting value also tells the nudge test that no nudge has been recorded.
    EXPECT_EQ(view->GetNudgeTime(), -100.0f);
    EXPECT_EQ(view->GetFrameMirrorFrame(), -1);
    EXPECT_EQ(view->GetFocusFadeMs(), 750);
    EXPECT_EQ(view->GetPulseHold(), 0.5f);
    EXPECT_EQ(view->GetPulseFade(), 0.125f);
    EXPECT_EQ(view->ImagePool().Count(), 0);
    EXPECT_EQ(view->CameraPool().Count(), 0);
    // Registration happens at creation, while the view is still hidden.
    EXPECT_TRUE(view->IsRegisteredForTicks());
}

TEST_F(NodeViewTest, EachViewTakesTheNextCameraRowTwoApart) {
    // The row counter is shared by all views and may have been moved by earlier tests, so the
    // expected rows are relative to it. Reading it does not advance it: if it gives 4, the views
    // take 4, 6 and 8 and the next reading is 10.
    const float first = NodeView::NextCameraRow();
    NodeView* a = MakeView("a");
    NodeView* b = MakeView("b");
    NodeView* c = MakeView("c");
    EXPECT_EQ(a->GetCameraRow(), first);
    EXPECT_EQ(b->GetCameraRow(), first + 2.0f);
    EXPECT_EQ(c->GetCameraRow(), first + 4.0f);
    EXPECT_EQ(NodeView::NextCameraRow(), first + 6.0f);
}

TEST_F(NodeViewTest, ShowingStartsTheViewWithItsMaskImageHiddenAndTheHighlightUp) {
    NodeView* view = MakeView("n1");
    view->SetVisible(true);
    EXPECT_TRUE(Content(view)->activeSelf());
    EXPECT_TRUE(view->gameObject()->activeSelf());
    // The mask and highlight are read after a frame, so that the newly activated view has had its
    // start-up run.
    engine::Player::RunFrame();
    ASSERT_EQ(view->GetMask(), view->GetComponent<engine::Mask>());
    EXPECT_FALSE(view->GetMask()->showMaskGraphic());
    EXPECT_TRUE(view->IsHighlightOn());
    EXPECT_EQ(view->GetHighlight(), 0.25f);

    view->SetVisible(false);
    EXPECT_FALSE(Content(view)->activeSelf());
    EXPECT_FALSE(view->gameObject()->activeSelf());
}

TEST_F(NodeViewTest, BringToFrontPutsTheViewLastAndItsContentJustBelow) {
    NodeView* first = MakeView("first");
    MakeView("second");
    // The children go from first content, first, second content, second to second content, second,
    // first content, first. The pair moves together and keeps its inner order.
    first->BringToFront();
    Transform* parent = controller->transform();
    ASSERT_EQ(parent->childCount(), 4);
    EXPECT_EQ(parent->GetChild(3), first->transform());
    EXPECT_EQ(parent->GetChild(2), first->GetContentTransform());
    EXPECT_EQ(parent->GetChild(1)->gameObject()->name(), "second");
}

TEST_F(NodeViewTest, TheFrameCallsReachTheFrameGraphic) {
    NodeView* view = MakeView("n1");
    FrameGraphic* frame = view->GetFrameGraphic();
    view->SetFrameStyle(true);
    EXPECT_TRUE(view->GetFrameStyle());
    EXPECT_TRUE(frame->GetAccent());
    view->SetFrameGeometry(true, true, 1.0f, 0.0f);
    EXPECT_TRUE(view->IsInCell());
    EXPECT_EQ(frame->GetBoardPosition(), CellCoord(1.0f, 0.0f));
    EXPECT_TRUE(frame->GetInCell());
    EXPECT_TRUE(frame->GetPositionFlag());
    // Hidden and marked sides are separate sets. Hiding 2 and 1, then showing 1, leaves {2};
    // marking 3 and 0, then unmarking 0, leaves {3}.
    view->HideFrameSide(2);
    view->HideFrameSide(1);
    view->ShowFrameSide(1);
    view->MarkFrameSide(3);
    view->MarkFrameSide(0);
    view->UnmarkFrameSide(0);
    EXPECT_EQ(view->GetHiddenFrameSides(), (std::set<int>{2}));
    EXPECT_EQ(view->GetMarkedFrameSides(), (std::set<int>{3}));
    // Flag 5 is left alone between its two neighbours, so a setter that reached the wrong flag
    // would show.
    view->SetNodeFlag4(true);
    view->SetNodeFlag6(true);
    EXPECT_TRUE(frame->GetNodeFlag4());
    EXPECT_FALSE(frame->GetNodeFlag5());
    EXPECT_TRUE(frame->GetNodeFlag6());
    view->SetFocusPoint(10.0f, 20.0f);
    EXPECT_EQ(frame->GetFocusPoint(), Vector2(10.0f, 20.0f));
}

// Clearing the point starts the fade-out if a point was set or a fade-out is still running;
// otherwise it restarts the fade-in. The steps below go through all three cases.
TEST_F(NodeViewTest, TheFocusPointRestartsTheFadeInOrStartsTheFadeOut) {
    NodeView* view = MakeView("n1");
    view->Tick(0);
    // Progress rises at each tick of an unpaused frame; here it is set by
    // hand through a tick of 0.2 s of frame time.
    engine::Player::RunFrames(20);
    // The tick time is still 0, so the rise comes from frame time and not from the argument.
    view->Tick(0);
    ASSERT_GT(view->GetIndicatorProgress(), 0.0f);

    // Setting a point when none is set and no fade-out runs: the fade-in
    // starts again.
    view->SetFocusPoint(10.0f, 20.0f);
    EXPECT_EQ(view->GetIndicatorProgress(), 0.0f);
    EXPECT_EQ(view->GetFocusCountdownMs(), 0);
    // The same point again changes nothing.
    engine::Player::RunFrames(20);
    view->Tick(0);
    const float risen = view->GetIndicatorProgress();
    view->SetFocusPoint(10.0f, 20.0f);
    EXPECT_EQ(view->GetIndicatorProgress(), risen);

    // Clearing it starts the 750 ms fade-out; clearing again restarts it (a
    // NaN never equals).
    view->SetFocusPoint(kNaN, kNaN);
    EXPECT_EQ(view->GetFocusCountdownMs(), 750);
    // Tick takes a running time, not a step. The previous tick was at 0, so 100 ms come off: 750 -
    // 100 = 650.
    view->Tick(100);
    EXPECT_EQ(view->GetFocusCountdownMs(), 650);
    view->SetFocusPoint(kNaN, kNaN);
    EXPECT_EQ(view->GetFocusCountdownMs(), 750);

    // Full until 187.5 ms are left, then falling linearly.
    view->Tick(100 + 562);
    EXPECT_EQ(view->GetFocusCountdownMs(), 188);
    EXPECT_EQ(view->GetIndicatorProgress(), 1.0f);
    // Another 94 ms leaves 94, and 94 / 187.5 gives a progress of about 0.501.
    view->Tick(100 + 562 + 94);
    EXPECT_EQ(view->GetFocusCountdownMs(), 94);
    EXPECT_FLOAT_EQ(view->GetIndicatorProgress(), 94.0f / 187.5f);
    // This step is 1244 ms with 94 left: the countdown stops at 0 instead of going negative.
    view->Tick(2000);
    EXPECT_EQ(view->GetFocusCountdownMs(), 0);
    EXPECT_EQ(view->GetIndicatorProgress(), 0.0f);

    // Once the fade-out is over, clearing again restarts the fade-in.
    engine::Player::RunFrames(5);
    view->Tick(2020);
    ASSERT_GT(view->GetIndicatorProgress(), 0.0f);
    view->SetFocusPoint(kNaN, kNaN);
    EXPECT_EQ(view->GetIndicatorProgress(), 0.0f);
    EXPECT_EQ(view->GetFocusCountdownMs(), 0);
}

TEST_F(NodeViewTest, TheNudgeRemembersTheGameTimeOnlyWithTheOptionOn) {
    NodeView* view = MakeView("n1");
    // Moves the game time above 0, so that a recorded nudge can be told from a time of zero.
    engine::Player::RunFrames(30);
    GameSettings::SetOption(false);
    view->StartNudge(1.0f, 2.0f);
    EXPECT_EQ(view->GetNudgeTime(), -100.0f);
    GameSettings::SetOption(true);
    view->StartNudge(1.0f, 2.0f);
    // The exact comparison holds because no frame runs between the nudge and this reading.
    EXPECT_EQ(view->GetNudgeTime(), GameManager::GameTime());
    EXPECT_GT(view->GetNudgeTime(), 0.0f);
}

TEST_F(NodeViewTest, HiddenViewsAreTickedAndGoneViewsAreNot) {
    NodeView* hidden = MakeView("hidden");
    NodeView* disposed = MakeView("disposed");
    NodeView* destroyed = MakeView("destroyed");
    // The point is set before it is cleared because clearing with none set would restart the
    // fade-in and leave the countdown at 0.
    for (NodeView* v : {hidden, disposed, destroyed}) {
        v->SetFocusPoint(1.0f, 1.0f);
        v->SetFocusPoint(kNaN, kNaN);
    }
    ASSERT_EQ(hidden->GetFocusCountdownMs(), 750);

    // Ticks arrive with the scene's elapsed game time.
    engine::Player::RunFrames(6);
    ticker.Update();
    const std::int64_t elapsed = ticker.ElapsedMs();
    ASSERT_GT(elapsed, 0);
    EXPECT_EQ(hidden->GetFocusCountdownMs(), 750 - elapsed);

    disposed->Dispose();
    EXPECT_FALSE(disposed->IsRegisteredForTicks());
    engine::Object::DestroyImmediate(disposed->gameObject());
    // Destroyed without Dispose: the view still leaves the ticker, so the
    // next update does not reach freed memory.
    engine::Object::DestroyImmediate(destroyed->gameObject());
    engine::Player::RunFrames(6);
    ticker.Update();
    // ElapsedMs is the total since the ticker started, so this matches only if both updates
    // reached the hidden view. The total must stay below 750, where the countdown stops at 0.
    EXPECT_EQ(hidden->GetFocusCountdownMs(), 750 - ticker.ElapsedMs());
}

TEST_F(NodeViewTest, DisposeParksThePooledObjectsOutsideTheViewAndDestroysTheContentObject) {
    NodeView* view = MakeView("n1");
    view->SetVisible(true);
    GameObject* imageObject = GameObject::CreateWithRect("item", view->transform());
    auto* image = imageObject->AddComponent<StencilGraphicA>();
    ASSERT_TRUE(view->ImagePool().TryAdd(image));
    GameObject* shadowObject = GameObject::CreateWithRect("shadow", view->GetContentTransform());
    auto* shadow = shadowObject->AddComponent<StencilGraphicB>();
    ASSERT_TRUE(view->NestedPool().TryAdd(shadow));
    // The Ref compares equal to null once its object is destroyed, where a raw pointer would
    // dangle.
    engine::Ref<GameObject> content(Content(view));

    view->Dispose();
    EXPECT_EQ(ObjectPool<StencilGraphicA>::FreeCount(), 1);
    EXPECT_EQ(ObjectPool<StencilGraphicB>::FreeCount(), 1);
    // Having no parent is what lets the pooled objects survive when the view and its content layer
    // are destroyed.
    EXPECT_EQ(image->transform()->parent(), nullptr);
    EXPECT_EQ(shadow->transform()->parent(), nullptr);
    EXPECT_FALSE(imageObject->activeSelf());
    EXPECT_EQ(image->name(), ObjectPool<StencilGraphicA>::ParkedName());

    engine::Object::DestroyImmediate(view->gameObject());
    // The content object is checked after a frame, which leaves time for a deferred destruction.
    engine::Player::RunFrame();
    EXPECT_EQ(content, nullptr);
    // The parked objects outlive the view, ready for any other view.
    engine::Ref<StencilGraphicA> parked = ObjectPool<StencilGraphicA>::Pop();
    EXPECT_EQ(parked, image);
    EXPECT_NE(ObjectPool<StencilGraphicB>::Pop(), nullptr);
}

// The view is assembled by hand because MakeView always passes a ticker.
TEST_F(NodeViewTest, InitRefusesAMissingTickerOrContentObject) {
    GameObject* viewObject = GameObject::CreateWithRect("bare", controller->transform());
    viewObject->AddComponent<engine::Image>();
    viewObject->AddComponent<engine::Mask>();
    NodeView* view = viewObject->AddComponent<NodeView>();
    GameObject* content = GameObject::Create("bare content", controller->transform());
    EXPECT_THROW(view->Init("bare", nullptr, nullptr, content, 350.0f, 350.0f),
                 std::invalid_argument);
    EXPECT_THROW(view->Init("bare", nullptr, &ticker, nullptr, 350.0f, 350.0f),
                 std::invalid_argument);
    // The second call had a valid ticker, so a refused Init must not leave the view registered
    // with it.
    EXPECT_FALSE(view->IsRegisteredForTicks());
}

TEST_F(NodeViewTest, HotspotListChangesRestartTheFadeIn) {
    NodeView* view = MakeView("n1");
    engine::Player::RunFrames(20);
    view->Tick(0);
    ASSERT_GT(view->GetIndicatorProgress(), 0.0f);
    // The element lives on the stack, so the view must not take ownership of it. The list is
    // emptied before it goes out of scope.
    HotspotElement hotspot;
    HotspotElement* const some = &hotspot;
    view->AddHotspot(some);
    EXPECT_TRUE(view->HasHotspots());
    EXPECT_EQ(view->GetIndicatorProgress(), 0.0f);
    // Lifts the progress off 0 again, so the zero read after ClearHotspots comes from that call
    // and not from AddHotspot.
    view->Tick(0);
    view->ClearHotspots();
    EXPECT_FALSE(view->HasHotspots());
    EXPECT_EQ(view->GetIndicatorProgress(), 0.0f);
}

}  // namespace
}  // namespace game
