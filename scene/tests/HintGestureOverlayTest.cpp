// The drag hint of board mode: its phases, the path and alpha of the moving
// piece, the quads it draws, and how it loops and stops on game time.
#include "scene/HintGestureOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "foundation/tests/TestClock.h"
#include "presentation/tests/MeshProbe.h"

namespace game {
namespace {

using engine::Color32;
using engine::Rect;
using engine::Vector2;
using testing::QuadBox;

// Cell (1, 1) of a 766 board, and the board graphic's rectangle: the middle
// half of the cell is r = (87.5, -262.5, 175, 175) in the mesh, centre
// (175, -175).
const Rect kCell(383, 383, 350, 350);
const Rect kGraphic(-383, -383, 766, 766);
const Rect kInner(87.5f, -262.5f, 175, 175);

class HintGestureOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::Reset();
        hint_.SetRect(kCell.x, kCell.y, kCell.width, kCell.height);
    }
    void TearDown() override {
        hint_.Stop();
        engine::Player::Reset();
    }

    std::vector<QuadBox> Drawn() const {
        engine::VertexHelper vh;
        hint_.Draw(vh, kGraphic);
        return testing::Quads(vh);
    }

    testing::TestClock clock_;
    HintGestureOverlay hint_;
};

TEST_F(HintGestureOverlayTest, StartsIdleOnTheHundredSquareWithTheDefaultDuration) {
    HintGestureOverlay fresh;
    EXPECT_EQ(fresh.GetRect(), Rect(0, 0, 100, 100));
    EXPECT_EQ(fresh.Duration(), 2000);
    EXPECT_EQ(fresh.GetPhaseKinds(), HintGestureOverlay::DefaultPhaseKinds);
    EXPECT_EQ(fresh.PhaseKind(), HintGestureOverlay::FadeIn);
    EXPECT_EQ(fresh.PhaseProgress(), 0.0f);
    // Progress 0 is the start of the fade-in: nothing to see.
    engine::VertexHelper vh;
    fresh.Draw(vh, kGraphic);
    EXPECT_EQ(vh.currentVertCount(), 0);
}

TEST_F(HintGestureOverlayTest, PhasesCoverTheRunFromTheFirstKeyUpToTheLast) {
    struct Case {
        float progress;
        int kind;
        float x;
        float alpha;
    };
    const Case cases[] = {
        {-0.1f, -1, 0.0f, 0.0f},                        // before the first key (a looping run keeps the sign)
        {0.0f, HintGestureOverlay::FadeIn, 0.0f, 0.0f},  // the first key is inside its phase
        {0.0375f, HintGestureOverlay::FadeIn, 0.25f, 1.0f},
        {0.01875f, HintGestureOverlay::FadeIn, 0.125f, 0.5f},
        {0.15f, HintGestureOverlay::Slide, 0.0f, 1.0f},  // the next key starts the next phase
        {0.35f, HintGestureOverlay::Slide, 0.5f, 1.0f},
        {0.7f, HintGestureOverlay::FadeOut, 0.6f, 1.0f},
        {0.76875f, HintGestureOverlay::FadeOut, 0.875f, 0.5f},
        {0.9f, HintGestureOverlay::Rest, 0.5f, 0.0f},    // a rest draws nothing
    };
    hint_.SetLoop(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "progress " << c.progress);
        hint_.SetProgress(c.progress);
        EXPECT_EQ(hint_.PhaseKind(), c.kind);
        EXPECT_NEAR(hint_.PhaseProgress(), c.x, 1e-5);
        EXPECT_NEAR(HintGestureOverlay::PhaseAlpha(hint_.PhaseKind(), hint_.PhaseProgress()), c.alpha, 1e-5);
        if (c.alpha == 0.0f) {
            EXPECT_TRUE(Drawn().empty());
        }
    }
    // At the last key (where a run that does not loop ends) no phase holds.
    hint_.SetLoop(false);
    hint_.SetProgress(1.0f);
    EXPECT_EQ(hint_.PhaseKind(), -1);
    EXPECT_EQ(hint_.PhaseProgress(), 0.0f);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(HintGestureOverlay::PhaseAlpha(-1, 0.5f), 0.0f);
    EXPECT_EQ(HintGestureOverlay::PhaseAlpha(7, 0.5f), 0.0f);
}

TEST_F(HintGestureOverlayTest, ThePieceSlidesAlongAnEasedPathThatDipsHalfwayAndRestsOnTheCentre) {
    struct Case {
        int kind;
        float x;
        Vector2 position;
    };
    const Case cases[] = {
        {HintGestureOverlay::Slide, 0.0f, {87, -175}},    // the upper-left quarter, in whole units
        {HintGestureOverlay::Slide, 0.5f, {131, -183}},   // halfway, lowered by int(0.05 x 175) = 8
        {HintGestureOverlay::Slide, 1.0f, {175, -175}},   // the upper-right quarter, no dip left
        {HintGestureOverlay::FadeOut, 0.3f, {175, -175}}, // resting on the centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " at " << c.x);
        EXPECT_EQ(HintGestureOverlay::MarkerPosition(c.kind, c.x, kInner), c.position);
    }
    for (int kind : {-1, HintGestureOverlay::FadeIn, HintGestureOverlay::Rest}) {
        const Vector2 p = HintGestureOverlay::MarkerPosition(kind, 0.5f, kInner);
        EXPECT_TRUE(std::isnan(p.x) && std::isnan(p.y)) << kind;
    }
    // The slide is eased: a quarter of the way in time is less than a quarter
    // of the way in space.
    EXPECT_LT(HintGestureOverlay::MarkerPosition(HintGestureOverlay::Slide, 0.25f, kInner).x, 87.5f + 0.25f * 87.5f);
    EXPECT_EQ(HintGestureOverlay::Bounce(0.5f, kInner), 8);
    EXPECT_EQ(HintGestureOverlay::Bounce(0.0f, kInner), 0);
    EXPECT_EQ(HintGestureOverlay::Bounce(0.5f, Rect(0, 0, 10, 19)), 0);  // 0.95 is cut toward zero
}

TEST_F(HintGestureOverlayTest, TheSlideDrawsTheGridTheRestingPieceAndTheMovingPieceWithItsShadow) {
    hint_.SetProgress(0.35f);
    const std::vector<QuadBox> quads = Drawn();
    // The grid, an outline and a cross; then two pieces, each a face and
    // three outlines, the moving one with its shadow first.
    ASSERT_EQ(quads.size(), 6u + 13u + 14u);
    const Color32 grid(216, 216, 216, 255);
    const Color32 fill(235, 235, 235, 255);
    const Color32 edge(178, 178, 178, 255);
    const Color32 white(255, 255, 255, 255);
    const std::vector<QuadBox> gridQuads{
        {{87.5f, -262.5f, 1, 175}, grid},  {{87.5f, -88.5f, 175, 1}, grid},  // left, top
        {{261.5f, -262.5f, 1, 175}, grid}, {{87.5f, -262.5f, 175, 1}, grid}, // right, bottom
        {{87.5f, -175, 175, 1}, grid},     {{175, -262.5f, 1, 175}, grid},   // the cross
    };
    EXPECT_EQ(std::vector<QuadBox>(quads.begin(), quads.begin() + 6), gridQuads);
    // The resting piece on the upper-left quarter: its face, its outline,
    // the inner outline 3 in and the white band 1 in, two wide.
    EXPECT_EQ(quads[6], (QuadBox{{87.5f, -175, 87.5f, 87.5f}, fill}));
    EXPECT_EQ(quads[7], (QuadBox{{87.5f, -175, 1, 87.5f}, edge}));
    EXPECT_EQ(quads[11], (QuadBox{{90.5f, -172, 1, 81.5f}, edge}));
    EXPECT_EQ(quads[15], (QuadBox{{88.5f, -174, 2, 85.5f}, white}));
    // The moving piece halfway: the shadow 5 right and 5 down, then the
    // same piece.
    EXPECT_EQ(quads[19], (QuadBox{{136, -188, 87.5f, 87.5f}, edge}));
    EXPECT_EQ(quads[20], (QuadBox{{131, -183, 87.5f, 87.5f}, fill}));
    EXPECT_EQ(quads[21], (QuadBox{{131, -183, 1, 87.5f}, edge}));
}

TEST_F(HintGestureOverlayTest, FadesCarryTheirAlphaOnEveryQuadAndOnlyTheSlideHasAShadow) {
    struct Case {
        float progress;
        std::size_t quads;
        std::uint8_t alpha;
    };
    const Case cases[] = {
        {0.01875f, 6u + 13u, 127},         // fading in: no moving piece yet
        {0.7f, 6u + 13u + 13u, 255},       // resting on the centre, no shadow
        {0.76875f, 6u + 13u + 13u, 127},   // fading out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "progress " << c.progress);
        hint_.SetProgress(c.progress);
        const std::vector<QuadBox> quads = Drawn();
        ASSERT_EQ(quads.size(), c.quads);
        for (const QuadBox& q : quads) EXPECT_EQ(q.color.a, c.alpha) << q;
        if (c.quads > 19u) {
            EXPECT_EQ(quads[19].box, Rect(175, -175, 87.5f, 87.5f));
        }
    }
}

TEST_F(HintGestureOverlayTest, ALoopingRunFollowsGameTimeUntilStoppedAndThenDrawsNothing) {
    const std::size_t idle = Tween::RunningCount();
    hint_.SetLoop(true);
    hint_.SetDuration(8000);
    clock_.Set(1.0f);
    hint_.Start();
    EXPECT_TRUE(hint_.IsRunning());
    EXPECT_EQ(Tween::RunningCount(), idle + 1);

    clock_.Set(1.0f + 2.8f);  // 0.35 of the run: sliding
    Tween::UpdateAll();
    EXPECT_EQ(hint_.PhaseKind(), HintGestureOverlay::Slide);
    const std::vector<QuadBox> first = Drawn();
    ASSERT_EQ(first.size(), 33u);

    clock_.Set(1.0f + 8.0f + 2.8f);  // the same point of the second round
    Tween::UpdateAll();
    EXPECT_TRUE(hint_.IsRunning());
    EXPECT_NEAR(hint_.Progress(), 0.35f, 1e-4);
    EXPECT_EQ(Drawn(), first);

    hint_.Stop();
    EXPECT_FALSE(hint_.IsRunning());
    EXPECT_EQ(Tween::RunningCount(), idle);
    EXPECT_EQ(hint_.Progress(), 0.0f);
    EXPECT_TRUE(Drawn().empty());
    clock_.Set(20.0f);
    Tween::UpdateAll();
    EXPECT_EQ(hint_.Progress(), 0.0f);
}

TEST_F(HintGestureOverlayTest, ARunThatDoesNotLoopVanishesAtItsEnd) {
    hint_.SetDuration(1000);
    hint_.Start();
    clock_.Set(0.35f);
    Tween::UpdateAll();
    EXPECT_FALSE(Drawn().empty());
    // The end stops it, and the stop puts it back to progress 0.
    clock_.Set(1.5f);
    Tween::UpdateAll();
    EXPECT_FALSE(hint_.IsRunning());
    EXPECT_EQ(hint_.Progress(), 0.0f);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(HintGestureOverlayTest, DrawingTheHintHidesTheShellsHintMarker) {
    hint_.SetProgress(0.35f);  // without a game manager: nothing to hide, no failure
    auto* manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    engine::GameObject* marker = engine::GameObject::Create("marker");
    manager->SetHintMarker(marker);
    ASSERT_TRUE(marker->activeSelf());
    hint_.SetProgress(0.4f);
    EXPECT_FALSE(marker->activeSelf());
}

}  // namespace
}  // namespace game
