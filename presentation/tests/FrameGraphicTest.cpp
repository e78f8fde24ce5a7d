/*
 * Most tests build a frame's mesh directly, read it back as boxes and compare them with
 * hand-computed ones, in the order they were added. The others run engine frames to check the
 * rebuild flag, the canvas path and the mirror. Boxes are x, y, width, height in the target's
 * local units, and with a centred pivot a frame of 350 spans -175 to 175.
 */
#include "presentation/FrameGraphic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/tests/UiFixture.h"
#include "foundation/TuningValues.h"
#include "presentation/FrameMirrorGraphic.h"
#include "presentation/tests/MeshProbe.h"

namespace game {
namespace {

using engine::Color;
using engine::Color32;
using engine::Rect;
using engine::RectTransform;
using testing::QuadBox;

const Color32 kWhite(255, 255, 255, 255);
// A channel of 0.5 gives 127 rather than 128, because 127.5 is truncated.
const Color32 kGrey(127, 127, 127, 255);

// The tuning values and DimColor are static and outlive a test, so TearDown puts them back; one
// test overwrites DimColor itself.
class FrameGraphicTest : public engine::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        TuningValues::RestoreDefaults();
        // No dimming: the bands are plain white.
        TuningValues::FrameDimming = false;
    }
    void TearDown() override {
        TuningValues::RestoreDefaults();
        FrameGraphic::DimColor = Color(0.75f, 0.75f, 0.75f, 1.0f);
        UiTest::TearDown();
    }

    // A frame graphic of the given size with its pivot at the centre.
    FrameGraphic* MakeFrame(float size, engine::Vector2 reference) {
        auto* frame = Add<FrameGraphic>("frame", Rect(0, 0, size, size));
        auto* rt = static_cast<RectTransform*>(frame->transform());
        // The centred pivot puts the local origin in the middle, which makes the expected
        // coordinates symmetric.
        rt->set_pivot({0.5f, 0.5f});
        frame->SetReferenceSize(reference);
        return frame;
    }

    // Building into a fresh helper needs no engine frame and leaves the rebuild flag out of the
    // matter. Source and target are separate because the frame's settings and the rectangle drawn
    // into can come from different objects, as with the mirror.
    static std::vector<QuadBox> Build(FrameGraphic& source, const RectTransform& target) {
        engine::VertexHelper vh;
        FrameGraphic::BuildInto(vh, source, target);
        return testing::Quads(vh);
    }
};

// A reference width of 350 gives bands 7 thick, so the inner edge lies at 175 - 7 = 168. Edge
// lines are 1 thick and lie inside the rectangle, hence 174 for the top and right ones. The inner
// outline spans -168 to 168, which is 336, with its own top and right lines at 167. The order is
// part of the expectation.
TEST_F(FrameGraphicTest, AClosedFrameIsFourBandsFourEdgeLinesAndTheInnerOutline) {
    FrameGraphic* frame = MakeFrame(350.0f, {350.0f, 350.0f});
    frame->HideSide(5);  // outside 0..3: stored, not drawn
    const std::vector<QuadBox> expected{
        {{-175, 168, 350, 7}, kWhite}, {{-175, -175, 350, 7}, kWhite},  // top, bottom bands
        {{168, -175, 7, 350}, kWhite}, {{-175, -175, 7, 350}, kWhite},  // right, left bands
        {{-175, 174, 350, 1}, kGrey},  {{-175, -175, 350, 1}, kGrey},   // edge lines
        {{174, -175, 1, 350}, kGrey},  {{-175, -175, 1, 350}, kGrey},   //
        {{-168, -168, 1, 336}, kGrey}, {{-168, 167, 336, 1}, kGrey},    // inner outline
        {{167, -168, 1, 336}, kGrey},  {{-168, -168, 336, 1}, kGrey},   //
    };
    EXPECT_EQ(Build(*frame, *frame->rectTransform()), expected);
    EXPECT_EQ(frame->GetHiddenSides().count(5), 1u);
}

// Side 0 is the top and 3 the left; 1 and 2 are the right and bottom between them. An open side
// removes one band and one edge line and moves the inner outline out to the edge on that side, so
// a length of 336 becomes 343 with one end open and 350 with both.
TEST_F(FrameGraphicTest, OpenSidesLoseTheirBandAndLineAndGetOneCornerBlockAtTheBottomAndTop) {
    struct Case {
        const char* what;
        std::vector<int> hidden;
        std::vector<QuadBox> expected;
    };
    // A corner block is a 7 x 7 square with a single grey pixel at its outer corner and two lines
    // along its inner sides. The two kinds are not mirror images: at the bottom right the
    // horizontal line is 8 long and covers the inner corner pixel, at the top left it is 7 long
    // and does not. The second case also has an open bottom-left corner, which gets no block, so
    // it ends at 10 quads where the others have 12.
    const std::vector<Case> cases{
        {"right and bottom open",
         {2, 1},
         {
             {{-175, 168, 350, 7}, kWhite},
             {{-175, -175, 7, 350}, kWhite},  // top, left bands
             {{-175, 174, 350, 1}, kGrey},
             {{-175, -175, 1, 350}, kGrey},  // their edge lines
             // The inner outline reaches the open right and bottom edges.
             {{-168, -175, 1, 343}, kGrey},
             {{-168, 167, 343, 1}, kGrey},
             {{174, -175, 1, 343}, kGrey},
             {{-168, -175, 343, 1}, kGrey},
             // The bottom-right block, its pixel and its two lines.
             {{168, -175, 7, 7}, kWhite},
             {{174, -175, 1, 1}, kGrey},
             {{167, -168, 8, 1}, kGrey},
             {{167, -175, 1, 7}, kGrey},
         }},
        {"bottom, left and right open: the bottom-right block only",
         {1, 2, 3},
         {
             {{-175, 168, 350, 7}, kWhite},
             {{-175, 174, 350, 1}, kGrey},
             {{-175, -175, 1, 343}, kGrey},
             {{-175, 167, 350, 1}, kGrey},
             {{174, -175, 1, 343}, kGrey},
             {{-175, -175, 350, 1}, kGrey},
             {{168, -175, 7, 7}, kWhite},
             {{174, -175, 1, 1}, kGrey},
             {{167, -168, 8, 1}, kGrey},
             {{167, -175, 1, 7}, kGrey},
         }},
        {"top and left open: the top-left block",
         {0, 3},
         {
             {{-175, -175, 350, 7}, kWhite},
             {{168, -175, 7, 350}, kWhite},
             {{-175, -175, 350, 1}, kGrey},
             {{174, -175, 1, 350}, kGrey},
             {{-175, -168, 1, 343}, kGrey},
             {{-175, 174, 343, 1}, kGrey},
             {{167, -168, 1, 343}, kGrey},
             {{-175, -168, 343, 1}, kGrey},
             {{-175, 168, 7, 7}, kWhite},
             {{-175, 174, 1, 1}, kGrey},
             {{-175, 167, 7, 1}, kGrey},
             {{-168, 168, 1, 7}, kGrey},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new frame because hidden sides accumulate on a frame, and it is
        // destroyed at once so the next case starts alone.
        FrameGraphic* frame = MakeFrame(350.0f, {350.0f, 350.0f});
        for (int side : c.hidden)
            frame->HideSide(side);
        EXPECT_EQ(Build(*frame, *frame->rectTransform()), c.expected);
        engine::Object::DestroyImmediate(frame->gameObject());
    }
}

// The thickness is a fiftieth of the reference width: 250 gives 5 and 500 gives 10, while 100
// would give 2 and is raised to 4.
TEST_F(FrameGraphicTest, TheBandThicknessFollowsTheReferenceWidthAndIsAtLeastFour) {
    struct Case {
        float referenceWidth;
        int thickness;
    };
    for (const Case& c : {Case{0.0f, 4}, Case{100.0f, 4}, Case{200.0f, 4}, Case{250.0f, 5},
                          Case{350.0f, 7}, Case{500.0f, 10}}) {
        EXPECT_EQ(FrameGraphic::Thickness(c.referenceWidth), c.thickness) << c.referenceWidth;
    }
    // The frame is 350 wide but its reference is 0, so the thickness of 4 shows that the reference
    // counts and not the drawn size. The top band then starts at 175 - 4 = 171.
    FrameGraphic* frame = MakeFrame(350.0f, {0.0f, 0.0f});
    EXPECT_EQ(Build(*frame, *frame->rectTransform())[0].box, Rect(-175, 171, 350, 4));
}

TEST_F(FrameGraphicTest, AFractionalRectIsDrawnInWholeUnits) {
    // Truncation goes toward zero, so -175.6 becomes -175 where rounding down would give -176. The
    // far edge is worked out from that whole start and the unrounded size, and the 7 thick top and
    // right bands begin at 176 - 7 = 169.
    FrameGraphic* frame = MakeFrame(351.2f, {350.0f, 350.0f});
    ASSERT_EQ(frame->rectTransform()->rect(), Rect(-175.6f, -175.6f, 351.2f, 351.2f));
    const std::vector<QuadBox> quads = Build(*frame, *frame->rectTransform());
    // X = Y = -175, yT = xR = trunc(351.2 - 175) = 176, W = H = 351.
    EXPECT_EQ(quads[0].box, Rect(-175, 169, 351, 7));
    EXPECT_EQ(quads[1].box, Rect(-175, -175, 351, 7));
    EXPECT_EQ(quads[2].box, Rect(169, -175, 7, 351));
}

// The accent needs both its flags, so each is switched off in turn while the other is on. Dimming
// is still off for these checks, which leaves plain white as the alternative.
TEST_F(FrameGraphicTest, TheColourTakesTheAccentOnlyWhenEnabledAndDimsWithTheHighlight) {
    FrameGraphic* frame = MakeFrame(350.0f, {350.0f, 350.0f});
    frame->SetAccent(true);
    EXPECT_EQ(frame->FrameColor(), FrameGraphic::AccentColor);
    frame->SetAccentEnabled(false);
    EXPECT_EQ(frame->FrameColor(), Color::white());
    frame->SetAccent(false);
    frame->SetAccentEnabled(true);
    EXPECT_EQ(frame->FrameColor(), Color::white());

    TuningValues::FrameDimming = true;
    struct Case {
        float highlight;
        float grey;
    };
    // The grey runs from the dim colour's 0.75 at highlight 0 to 1 at highlight 1, so 0.5 gives
    // 0.75 + 0.125 = 0.875. Values outside 0 to 1 are clamped, as 3 and -1 show.
    for (const Case& c : {Case{0.0f, 0.75f}, Case{0.5f, 0.875f}, Case{1.0f, 1.0f}, Case{3.0f, 1.0f},
                          Case{-1.0f, 0.75f}}) {
        frame->SetHighlight(c.highlight);
        EXPECT_EQ(frame->FrameColor(), Color(c.grey, c.grey, c.grey, 1.0f)) << c.highlight;
    }
    // The tuning panel's dim colour shows at the next build.
    FrameGraphic::DimColor = Color(0.2f, 0.2f, 0.2f, 1.0f);
    // At highlight 0 the frame has exactly the dim colour, so the new value can be compared
    // without blending.
    frame->SetHighlight(0.0f);
    EXPECT_EQ(Build(*frame, *frame->rectTransform())[0].color,
              Color32(Color(0.2f, 0.2f, 0.2f, 1.0f)));
}

TEST_F(FrameGraphicTest, SettersMarkTheGraphicForRebuildExceptTheFocusPoint) {
    FrameGraphic* frame = MakeFrame(350.0f, {350.0f, 350.0f});
    // A frame has to run first to clear the flag set while the graphic was created; otherwise the
    // checks below would prove nothing.
    engine::Player::RunFrame();
    ASSERT_FALSE(frame->IsVerticesDirty());

    frame->SetFocusPoint(10.0f, 20.0f);
    EXPECT_FALSE(frame->IsVerticesDirty());
    EXPECT_EQ(frame->GetFocusPoint(), engine::Vector2(10.0f, 20.0f));
    // NaN must be stored as given, and isnan is needed because NaN never equals itself.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    frame->SetFocusPoint(nan, nan);
    EXPECT_TRUE(std::isnan(frame->GetFocusPoint().x));
    EXPECT_FALSE(frame->IsVerticesDirty());

    // Opening a side that is already open still rebuilds.
    frame->ShowSide(2);
    EXPECT_TRUE(frame->IsVerticesDirty());
    // The flag is cleared again so that the next check answers for SetBoardPosition alone.
    engine::Player::RunFrame();
    frame->SetBoardPosition({1.0f, 0.0f}, true, false);
    EXPECT_TRUE(frame->IsVerticesDirty());
    EXPECT_EQ(frame->GetBoardPosition(), CellCoord(1.0f, 0.0f));
    EXPECT_TRUE(frame->GetInCell());
    // The canvas update builds the frame into the renderer.
    engine::Player::RunFrame();
    // Twelve quads of four vertices make 48.
    EXPECT_EQ(frame->canvasRenderer()->GetMesh()->vertexCount(), 48);
}

// The fill reads back as a whole number, 38, while the progress border keeps the exact 37.5. The
// border's state is read after the build, so it is what a drawn frame leaves behind.
TEST_F(FrameGraphicTest, BelowFullFillTheProgressBorderTakesTheOpenSidesAndPlainColour) {
    FrameGraphic* frame = MakeFrame(350.0f, {350.0f, 350.0f});
    frame->SetFill(37.5f);
    EXPECT_EQ(frame->GetFill(), 38.0f);
    EXPECT_EQ(frame->GetProgressBorder().GetValue(), 37.5f);
    // The open side shows up as the one zero among the insets; the closed sides keep the band
    // thickness of 7.
    frame->HideSide(1);
    frame->SetAccent(true);
    frame->SetAccentEnabled(false);
    const std::vector<QuadBox> quads = Build(*frame, *frame->rectTransform());
    const ProgressBorder& border = frame->GetProgressBorder();
    EXPECT_EQ(border.GetRect(), frame->rectTransform()->rect());
    EXPECT_EQ(border.GetInsets(), IntInsets(7, 7, 0, 7));
    // The accent applies whether or not it is enabled; the line is grey.
    EXPECT_EQ(border.GetColor(), FrameGraphic::AccentColor);
    EXPECT_EQ(border.GetBackColor(), FrameGraphic::LineColor);
    EXPECT_EQ(quads.size(), 9u);
}

// The mirror is 100 wide, and a thickness taken from that would be 4. The expected 7 comes from
// the source's reference width of 350, which puts the top band at 100 - 7 = 93.
TEST_F(FrameGraphicTest, TheMirrorDrawsItsSourcesFrameInItsOwnRectangle) {
    FrameGraphic* frame = MakeFrame(350.0f, {350.0f, 350.0f});
    frame->HideSide(1);
    frame->HideSide(2);
    auto* mirror = Add<FrameMirrorGraphic>("mirror", Rect(0, 0, 100, 100));
    mirror->m_source = frame;
    engine::Player::RunFrame();
    const engine::Mesh* mesh = mirror->canvasRenderer()->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // The same twelve quads, with the source's thickness in a 100 square.
    ASSERT_EQ(mesh->vertexCount(), 48);
    engine::VertexHelper vh(*mesh);
    const std::vector<QuadBox> quads = testing::Quads(vh);
    EXPECT_EQ(quads[0], (QuadBox{{0, 93, 100, 7}, kWhite}));
    // Index 8 is the corner block: two bands, two edge lines and four outline lines come before
    // it.
    EXPECT_EQ(quads[8], (QuadBox{{93, 0, 7, 7}, kWhite}));

    // Without a source the mirror draws nothing.
    auto* lone = Add<FrameMirrorGraphic>("lone", Rect(0, 0, 100, 100));
    engine::Player::RunFrame();
    const engine::Mesh* loneMesh = lone->canvasRenderer()->GetMesh();
    // Both a missing mesh and an empty one count as drawing nothing.
    EXPECT_TRUE(loneMesh == nullptr || loneMesh->vertexCount() == 0);
}

}  // namespace
}  // namespace game
