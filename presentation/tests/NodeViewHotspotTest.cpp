/*
 * Checks how a node view places its hotspots, finds the one under a point, and shows or hides
 * their indicators. The fixture makes the numbers exact with a square view of 350 pixels, shared
 * sprites of different widths and a clock that steps 0.25 s. Offer reads a hotspot from XML, keeps
 * ownership and adds a bare pointer to the view. Frame moves the engine clock and the tick clock
 * together and leaves the indicators hidden, so a test calls UpdateIndicators after it to see what
 * would show.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "content/ContentElement.h"
#include "content/HotspotElement.h"
#include "content/PooledImage.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Player.h"
#include "engine/Quaternion.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/XmlReader.h"
#include "engine/tests/UiFixture.h"
#include "foundation/GameClock.h"
#include "foundation/TuningValues.h"
#include "platform/CloudFileStore.h"
#include "presentation/NodeView.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Player;
using engine::Vector2;
using engine::Vector3;

// Passed as both coordinates of the focus point, it clears the focus.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Side of a marker square as a share of the view: 40 pixels of 350, about 0.114.
constexpr double kSide = 40.0 / 350.0;

void ExpectRect(const RectD& actual, const RectD& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-9) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-9) << what;
}

// The view is created with a component as its controller; an empty one is enough for these tests.
class ControllerStandIn : public engine::MonoBehaviour {};

class NodeViewHotspotTest : public engine::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string and holds the real folder name afterwards. Each test thus works in a folder of
        // its own.
        std::string pattern = (std::filesystem::temp_directory_path() / "view-hotspots-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        platform::CloudFileStore::Shared().SetBaseFolder(folder_);
        GameSettings::ResetToDefaults();
        GameSettings::SetOption(true);
        PooledImage::ClearFreeStack();
        TuningValues::RestoreDefaults();
        // Each player frame now lasts exactly 0.25 s, which the fade and pulse numbers in the
        // tests are worked out from.
        engine::Time::fixedStepClock()->set_step(0.25);

        manager = GameObject::Create("manager")->AddComponent<GameManager>();
        // Shared sprites 1 to 8, 10 to 80 pixels wide.
        texture = engine::Object::New<engine::Texture2D>(128, 128);
        std::array<engine::Sprite*, GameManager::SharedSpriteCount> sprites{};
        for (int i = 0; i < GameManager::SharedSpriteCount; ++i) {
            // The widths all differ, so an expected scale also tells which sprite it was divided
            // by: index 5 is SharedSprite6, 60 pixels wide.
            sprites[i] = engine::Sprite::Create(texture, engine::Rect(0, 0, 10.0f * (i + 1), 10));
        }
        manager->SetSharedSprites(sprites);

        controller = GameObject::CreateWithRect("controller", canvas->transform())->AddComponent<ControllerStandIn>();
        view = NodeView::Create(controller, "n1", nullptr, &ticker, 350.0f, 350.0f);
        view->SetVisible(true);
        ticker.Start();
    }
    void TearDown() override {
        // The view was given bare pointers to these hotspots, so a test must not use the view's
        // list once they are gone.
        hotspots.clear();
        UiTest::TearDown();
        // The free stack, tuning values, clock source, settings and registry are static and
        // outlive the fixture. Without these resets a changed value, such as a marker hit test
        // switched off, would reach the next test.
        PooledImage::ClearFreeStack();
        TuningValues::RestoreDefaults();
        GameClock::SetSource(nullptr);
        GameSettings::ResetToDefaults();
        ContentElement::ClearRegistry();
        std::filesystem::remove_all(folder_);
    }

    // A hotspot of the kind and mode over the rect (normalised to the
    // view), offered on the view.
    HotspotElement* Offer(const std::string& id, const std::string& kind, const std::string& mode,
                          const std::string& rect, bool add = true) {
        auto hotspot = std::make_unique<HotspotElement>();
        engine::XmlReader reader = engine::XmlReader::FromString(
            "<hotspot id=\"" + id + "\" name=\"" + id + "\" format=\"1\" kind=\"" + kind + "\" mode=\"" + mode +
                "\" rect=\"" + rect +
                "\" target=\"t\" duration=\"800\" ease=\"Linear\" curve-start=\"0\" reversed=\"false\"/>",
            "hotspots.xml");
        reader.MoveToContent();
        EXPECT_TRUE(hotspot->ReadElement(reader));
        HotspotElement* made = hotspot.get();
        // Moving the owner into the vector leaves the hotspot at its address, so the pointer taken
        // before stays good even when the vector grows.
        hotspots.push_back(std::move(hotspot));
        if (add) view->AddHotspot(made);
        return made;
    }

    // One frame of 0.25 s and the tick that follows it: the indicators'
    // fade-in reaches full. The tick ends with the indicator update, which
    // hides every indicator of a view without node; the tests then update
    // them for a node of their choice.
    void Frame() {
        Player::RunFrame();
        // Has to match the engine's step of 0.25 s; otherwise the fades that run on frames and the
        // countdowns that run on ticks would drift apart.
        nowMs += 250;
        view->Tick(nowMs);
    }

    GameManager* manager = nullptr;
    engine::Texture2D* texture = nullptr;
    ControllerStandIn* controller = nullptr;
    NodeView* view = nullptr;
    IntervalTicker ticker{20};
    std::int64_t nowMs = 0;
    std::vector<std::unique_ptr<HotspotElement>> hotspots;
    std::filesystem::path folder_;
};

TEST(NodeViewAnchorTest, MarkersStandOnEightAnchorsAndTheNearestIsFoundByCorner) {
    const double s = kSide;
    // The anchors keep a margin of 0.05 from the edges they touch. In pixels the top centre square
    // starts at 155 across and 17.5 down and is 40 wide.
    ExpectRect(NodeView::AnchorRect(0), RectD(0.5 - s / 2, 0.05, s, s), "top centre");
    ExpectRect(NodeView::AnchorRect(1), RectD(0.5 - s / 2, 1 - s - 0.05, s, s), "bottom centre");
    ExpectRect(NodeView::AnchorRect(2), RectD(1 - s - 0.05, 0.5 - s / 2, s, s), "middle right");
    ExpectRect(NodeView::AnchorRect(3), RectD(0.05, 0.5 - s / 2, s, s), "middle left");
    ExpectRect(NodeView::AnchorRect(4), RectD(1 - s - 0.05, 0.05, s, s), "top right");
    ExpectRect(NodeView::AnchorRect(5), RectD(0.05, 0.05, 0.11428571428571428, 0.11428571428571428), "top left");
    ExpectRect(NodeView::AnchorRect(6), RectD(0.8357142857142857, 0.8357142857142857, s, s), "bottom right");
    ExpectRect(NodeView::AnchorRect(7), RectD(0.05, 1 - s - 0.05, s, s), "bottom left");
    // A number outside 0 to 7 yields a square of the usual size at the origin, not an error.
    ExpectRect(NodeView::AnchorRect(8), RectD(0, 0, s, s), "no place");
    ExpectRect(NodeView::AnchorRect(-1), RectD(0, 0, s, s), "no place either");

    for (int anchor = 0; anchor < 8; ++anchor) {
        EXPECT_EQ(NodeView::NearestAnchor(NodeView::AnchorRect(anchor)), anchor);
    }
    // Corners are compared, not centres. The corner (0, 0) lies closest to the top left anchor at
    // (0.05, 0.05), while the centre (0.5, 0.5) would be equally far from the four side anchors.
    EXPECT_EQ(NodeView::NearestAnchor(RectD(0, 0, 1, 1)), 5);
    // The corner is about 0.064 across and 0.007 down from that of anchor 2, which starts at
    // (0.836, 0.443).
    EXPECT_EQ(NodeView::NearestAnchor(RectD(0.9, 0.45, 0.01, 0.01)), 2);
}

TEST_F(NodeViewHotspotTest, HotspotAreasArePlacedOnTheViewAndTheirCentresCollapseToWholePixels) {
    HotspotElement* tap = Offer("tap", "Tap", "TopCentre", "0.2;0.4;0.2;0.1");
    HotspotElement* marker = Offer("marker", "MarkerHalfTurn", "TopLeft", "0.7;0.7;0.2;0.2");
    // Chosen to share its centre with the tap: 0.25 + 0.05 = 0.3 across and 0.35 + 0.1 = 0.45
    // down.
    HotspotElement* automatic = Offer("automatic", "Automatic", "TopCentre", "0.25;0.35;0.1;0.2");

    // Placement mode 1: the marker rect, which is the rect itself for a tap
    // hotspot; a marker stands on the anchor its mode names.
    EXPECT_EQ(view->GetPlacementMode(), 1);
    ExpectRect(view->PlaceHotspot(tap), RectD(0.2, 0.4, 0.2, 0.1), "tap, mode 1");
    ExpectRect(view->PlaceHotspot(marker), NodeView::AnchorRect(5), "marker, mode 1");
    // Placement mode 2: the touch square.
    view->SetPlacementMode(2);
    // The square takes the shorter side, 0.1, and keeps the centre: 0.2 + 0.1 - 0.05 = 0.25
    // across, while the vertical position stays at 0.4.
    ExpectRect(view->PlaceHotspot(tap), RectD(0.25, 0.4, 0.1, 0.1), "tap, mode 2");
    ExpectRect(view->PlaceHotspot(marker), NodeView::AnchorRect(5), "marker, mode 2");
    view->SetPlacementMode(1);

    // The result is the centre in view pixels: 0.3 x 350 = 105 and 0.45 x 350 = 157.5. The marker
    // is measured on its anchor, 17.5 + 20 = 37.5, and not on the rect it was read with.
    EXPECT_EQ(view->GetHotspotArea(tap), Vector2(105.0f, 157.5f));
    EXPECT_EQ(view->GetHotspotArea(marker), Vector2(37.5f, 37.5f));
    // (105, 157.5) and (105, 157.5) truncate alike; the marker's is its own.
    EXPECT_EQ(view->GetHotspotPoints(), (std::vector<Vector2>{{105.0f, 157.0f}, {37.0f, 37.0f}}));
    EXPECT_EQ(view->GetHotspotArea(automatic), Vector2(105.0f, 157.5f));

    // The argument is an anchor number. The marker's TopLeft is anchor 5 and nothing stands on 6.
    // For 0 the automatic hotspot is returned and not the tap, although both name TopCentre and
    // the tap was offered first.
    EXPECT_EQ(view->FindHotspot(6), nullptr);
    EXPECT_EQ(view->FindHotspot(5), marker);
    EXPECT_EQ(view->FindHotspot(0), automatic);
}

TEST_F(NodeViewHotspotTest, AHitTakesTheNearestCentreByContainmentOrWithinTheDistance) {
    // In view pixels: tapA (35, 35, 70, 70) about (70, 70); tapB (70, 70, 70,
    // 70) about (105, 105); the marker on anchor 5, (17.5, 17.5, 40, 40),
    // hit over twice its size: (-2.5, -2.5, 80, 80) about (37.5, 37.5).
    HotspotElement* tapA = Offer("tapA", "Tap", "TopCentre", "0.1;0.1;0.2;0.2");
    HotspotElement* tapB = Offer("tapB", "Tap", "TopCentre", "0.2;0.2;0.2;0.2");
    HotspotElement* marker = Offer("marker", "Marker", "TopLeft", "0.6;0.6;0.1;0.1");
    struct Case {
        float x, y;
        double distance;
        HotspotElement* expected;
        const char* what;
    };
    // A distance of 0 asks for containment. At (90, 90) the centres of tapB and tapA are about 21
    // and 28 pixels away, so tapB wins. From (200, 200) tapB is about 134 away, tapA 184 and the
    // marker 230, which is why 200 finds tapB and 100 finds nothing.
    const Case cases[] = {
        {90, 90, 0, tapB, "inside both taps: the nearer centre"},
        {50, 50, 0, marker, "inside tapA and the doubled marker: the marker's centre is nearer"},
        {104.9f, 60, 0, tapA, "just inside tapA's right edge"},
        {105, 60, 0, nullptr, "on tapA's right edge: outside"},
        {200, 200, 0, nullptr, "outside every area"},
        {200, 200, 200, tapB, "outside, within 200 of tapB's centre"},
        {200, 200, 100, nullptr, "no centre within 100"},
        {90, 90, -1, nullptr, "a negative distance finds nothing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(view->HitTestHotspot(c.x, c.y, c.distance), c.expected) << c.what;
    }

    TuningValues::MarkerHitTest = false;
    EXPECT_EQ(view->HitTestHotspot(50, 50, 0), tapA) << "markers left out";
    EXPECT_EQ(view->HitTestHotspot(10, 10, 0), nullptr) << "only the marker holds it";
    TuningValues::MarkerHitTest = true;
    EXPECT_EQ(view->HitTestHotspot(10, 10, 0), marker);
    TuningValues::HotspotScale = 0.5f;
    // Half of the doubled square is the plain one, 17.5 to 57.5, and (10, 10) lies outside it.
    EXPECT_EQ(view->HitTestHotspot(10, 10, 0), nullptr) << "the marker at its own size";
}

TEST_F(NodeViewHotspotTest, RemovingAHotspotHidesItsIndicatorAndTakesOutItsFirstEntry) {
    HotspotElement* a = Offer("a", "Marker", "TopLeft", "0;0;0.1;0.1");
    HotspotElement* b = Offer("b", "Marker", "TopRight", "0;0;0.1;0.1");
    // The same hotspot may be added twice; the list keeps both entries, in the order they were
    // added.
    view->AddHotspot(a);
    ASSERT_EQ(view->GetHotspots(), (std::vector<HotspotElement*>{a, b, a}));
    Frame();
    EXPECT_EQ(view->GetIndicatorProgress(), 1.0f);
    // Drawn directly on the hotspots, because the tick inside Frame has just hidden whatever the
    // view showed.
    a->DrawIndicator(view->GetRectTransform(), GameManager::SharedSprite2().GetSprite().Get(), 0, 0, 1, 1, 0);
    b->DrawIndicator(view->GetRectTransform(), GameManager::SharedSprite2().GetSprite().Get(), 0, 0, 1, 1, 0);

    view->RemoveHotspot(a);
    // One removal takes out one entry, so the second entry of the hotspot stays, although its
    // indicator is already gone.
    EXPECT_EQ(view->GetHotspots(), (std::vector<HotspotElement*>{b, a}));
    EXPECT_EQ(a->GetIndicator(), nullptr);
    EXPECT_NE(b->GetIndicator(), nullptr);
    // Removing also sets the fade-in back to 0, while the other hotspot keeps its image until
    // HideAllIndicators.
    EXPECT_EQ(view->GetIndicatorProgress(), 0.0f);
    view->HideAllIndicators();
    EXPECT_EQ(b->GetIndicator(), nullptr);
    // Both images went back to the free stack: one with the removal, one with HideAllIndicators.
    // The fixture cleared the stack beforehand, so the count is exact.
    EXPECT_EQ(PooledImage::FreeCount(), 2u);
}

TEST_F(NodeViewHotspotTest, ATapHotspotPulsesOnlyWhenTheUpdateFollowsANudgeAtOnce) {
    HotspotElement* tap = Offer("tap", "Tap", "TopCentre", "0.1;0.1;0.2;0.2");
    // The first argument puts the node in its cell; without that no indicator would show in any
    // case.
    view->SetFrameGeometry(true, false, 0, 0);
    Frame();
    view->UpdateIndicators(false, true);
    EXPECT_EQ(tap->GetIndicator(), nullptr) << "no nudge, no pulse";

    // A nudge with no update right after it: nothing.
    view->StartNudge(70, 70);
    // The tick in Frame also updates the indicators, for a view without node, and that uses the
    // nudge up: the call that follows finds none.
    Frame();
    view->UpdateIndicators(false, true);
    EXPECT_EQ(tap->GetIndicator(), nullptr);

    // The update right after the nudge starts the pulse, which shows a
    // quarter of a second later with the pulse's factors: the touch square
    // (35, 35, 70, 70) less 70/20 a side at full progress, over the
    // 60-pixel pulse sprite; alpha 0.25 / 0.1 and growth 0.25 / 0.5.
    view->StartNudge(70, 70);
    view->UpdateIndicators(false, true);
    EXPECT_FLOAT_EQ(tap->GetIndicatorStart(), manager->GameTime());
    Frame();
    view->UpdateIndicators(false, true);
    PooledImage* image = tap->GetIndicator();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->transform()->parent(), view->transform());
    EXPECT_EQ(image->GetImage()->sprite(), GameManager::SharedSprite6().GetSprite().Get());
    // Positions count upwards from the bottom: the centre is 70 pixels down, so 350 - 70 = 280.
    EXPECT_EQ(image->transform()->localPosition(), Vector3(70.0f, 280.0f, 0.0f));
    EXPECT_FLOAT_EQ(image->GetImage()->color().a, 2.5f);
    // The square loses 3.5 pixels on each side, 70 - 7 = 63, and the growth of 0.25 / 0.5 halves
    // the scale.
    EXPECT_FLOAT_EQ(image->transform()->localScale().x, 63.0f / 60.0f * 0.5f);

    // Once hold and fade have run out (0.5 + 0.125 s) it is hidden.
    Frame();
    Frame();
    // The pulse has now run for three frames, 0.75 s, which is past its 0.625 s.
    view->UpdateIndicators(false, true);
    EXPECT_EQ(tap->GetIndicator(), nullptr);
}

TEST_F(NodeViewHotspotTest, MarkersShowWithAFocusPointInTheirKindsSpritesAndTurns) {
    HotspotElement* turned = Offer("turned", "MarkerQuarterTurn", "MiddleRight", "0;0;1;1");
    HotspotElement* enter = Offer("enter", "EnterMarker", "TopLeft", "0;0;1;1");
    view->SetFrameGeometry(true, false, 0, 0);
    Frame();
    view->UpdateIndicators(false, true);
    EXPECT_EQ(turned->GetIndicator(), nullptr) << "no focus point, no fade-out";

    // The focus lies on the turned marker's square (anchor 2: 292.5 to
    // 332.5 across, 155 to 195 down). Setting it restarts the fade-in:
    // nothing shows at progress 0.
    view->SetFocusPoint(300, 170);
    view->UpdateIndicators(false, true);
    EXPECT_EQ(turned->GetIndicator(), nullptr);
    Frame();
    view->UpdateIndicators(false, true);
    PooledImage* turnedImage = turned->GetIndicator();
    PooledImage* enterImage = enter->GetIndicator();
    ASSERT_NE(turnedImage, nullptr);
    ASSERT_NE(enterImage, nullptr);
    EXPECT_EQ(turnedImage->GetImage()->sprite(), GameManager::SharedSprite1().GetSprite().Get()) << "focused";
    EXPECT_EQ(enterImage->GetImage()->sprite(), GameManager::SharedSprite3().GetSprite().Get()) << "not focused";
    // Full progress: opacity 1, scale 40 / the normal sprite's width.
    EXPECT_FLOAT_EQ(turnedImage->GetImage()->color().a, 1.0f);
    // The divisor is the normal sprite, 20 pixels wide, even while the focused one, 10 pixels
    // wide, is shown. Both therefore get the same scale.
    EXPECT_FLOAT_EQ(turnedImage->transform()->localScale().x, 40.0f / 20.0f);
    EXPECT_FLOAT_EQ(enterImage->transform()->localScale().x, 40.0f / 30.0f);
    // The square's centre is 292.5 + 20 = 312.5 across and 175 down, which is also 175 from the
    // bottom. The other marker, 37.5 down, lands at 350 - 37.5 = 312.5.
    EXPECT_EQ(turnedImage->transform()->localPosition(), Vector3(312.5f, 175.0f, 0.0f));
    EXPECT_EQ(enterImage->transform()->localPosition(), Vector3(37.5f, 312.5f, 0.0f));
    const engine::Quaternion expected = engine::Quaternion::Euler(0.0f, 0.0f, -90.0f);
    const engine::Quaternion actual = turnedImage->transform()->localRotation();
    // A quaternion and its negative describe the same turn, so the size of the dot product is
    // compared with 1, not the single components.
    EXPECT_NEAR(std::abs(actual.x * expected.x + actual.y * expected.y + actual.z * expected.z +
                         actual.w * expected.w),
                1.0f, 1e-6f);

    // In placement mode 2 no marker counts as focused.
    view->SetPlacementMode(2);
    view->UpdateIndicators(false, true);
    EXPECT_EQ(turnedImage->GetImage()->sprite(), GameManager::SharedSprite2().GetSprite().Get());
    view->SetPlacementMode(1);

    // On the enter marker's square it is the enter marker's focused sprite.
    view->SetFocusPoint(40, 40);
    view->UpdateIndicators(false, true);
    EXPECT_EQ(enterImage->GetImage()->sprite(), GameManager::SharedSprite4().GetSprite().Get());
    // Cleared, the markers stay while the fade-out runs.
    view->SetFocusPoint(kNaN, kNaN);
    Frame();
    view->UpdateIndicators(false, true);
    ASSERT_NE(turned->GetIndicator(), nullptr);
    EXPECT_FLOAT_EQ(turned->GetIndicator()->GetImage()->color().a, 1.0f);
    // After 250 ms the countdown still runs; two more frames bring it to 750 ms, and by then it
    // has reached 0 and the markers go.
    EXPECT_GT(view->GetFocusCountdownMs(), 0);
    Frame();
    Frame();
    view->UpdateIndicators(false, true);
    EXPECT_EQ(view->GetFocusCountdownMs(), 0);
    EXPECT_EQ(turned->GetIndicator(), nullptr);
}

TEST_F(NodeViewHotspotTest, ABusyUnsettledOrOutOfCellNodeShowsNoIndicator) {
    HotspotElement* marker = Offer("marker", "Marker", "TopLeft", "0;0;1;1");
    view->SetFocusPoint(10, 10);
    // Lets the fade-in that SetFocusPoint restarted reach full, so that a missing indicator below
    // can only come from the case's flags.
    Frame();
    struct Case {
        bool inCell, busy, settled, shown;
    };
    // The shown case comes first, so the second one also proves that an indicator already on view
    // is taken away.
    const Case cases[] = {
        {true, false, true, true},
        {false, false, true, false},
        {true, true, true, false},
        {true, false, false, false},
    };
    for (const Case& c : cases) {
        view->SetFrameGeometry(c.inCell, false, 0, 0);
        view->UpdateIndicators(c.busy, c.settled);
        EXPECT_EQ(marker->GetIndicator() != nullptr, c.shown)
            << "in cell " << c.inCell << ", busy " << c.busy << ", settled " << c.settled;
    }
    // Every tick ends with the update by the node's state; without a node
    // nothing shows.
    view->SetFrameGeometry(true, false, 0, 0);
    view->UpdateIndicators(false, true);
    ASSERT_NE(marker->GetIndicator(), nullptr);
    // Only the tick is run here, without a player frame, so it is the tick that hides the
    // indicator.
    view->Tick(nowMs + 20);
    EXPECT_EQ(marker->GetIndicator(), nullptr);
}

}  // namespace
}  // namespace game
