// The board graphic's mesh (background, grid lines, progress border and the
// hint's marker) at several progress values, scales and alphas, and its edge
// sprites on the overlay image slots.
#include "scene/BoardGraphic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Png.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/tests/TempFolder.h"
#include "engine/tests/UiFixture.h"
#include "foundation/EaseCurve.h"
#include "foundation/tests/AllocationCounter.h"
#include "presentation/OverlayImageSlot.h"
#include "presentation/PanelContainer.h"
#include "presentation/tests/MeshProbe.h"
#include "scene/BoardLayout.h"
#include "scene/HintGestureOverlay.h"

namespace game {
namespace {

using engine::Color32;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using testing::QuadBox;

const Color32 kGrid(200, 200, 200, 255);
const Color32 kWhite(255, 255, 255, 255);

// A 766 x 766 board (grid (33, 33, 700, 700) in the board's own rectangle)
// with the graphic stretched over it, pivot at the centre: the graphic's
// rectangle is (-383, -383, 766, 766), y upward.
class BoardGraphicTest : public engine::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::GameObject* boardObject = engine::GameObject::CreateWithRect("board", canvas->transform());
        static_cast<RectTransform*>(boardObject->transform())->set_sizeDelta({766.0f, 766.0f});
        board_ = boardObject->AddComponent<PanelContainer>();
        engine::GameObject* graphicObject = engine::GameObject::CreateWithRect("BoardGraphic", boardObject->transform());
        auto* rt = static_cast<RectTransform*>(graphicObject->transform());
        rt->set_anchorMin({0.0f, 0.0f});
        rt->set_anchorMax({1.0f, 1.0f});
        rt->set_pivot({0.5f, 0.5f});
        rt->set_offsetMin({0.0f, 0.0f});
        rt->set_offsetMax({0.0f, 0.0f});
        graphic_ = graphicObject->AddComponent<BoardGraphic>();
        graphic_->Init(&layout_, board_);
    }

    std::vector<QuadBox> Mesh() {
        engine::VertexHelper vh;
        graphic_->PopulateMesh(vh);
        return testing::Quads(vh);
    }

    // The four slots, each an image under the canvas.
    void MakeSlots() {
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* go = engine::GameObject::CreateWithRect("slot", canvas->transform());
            images_[i] = go->AddComponent<engine::Image>();
            go->AddComponent<OverlayImageSlot>()->set_slotIndex(i);
        }
    }
    static engine::Sprite* MakeSprite(engine::Texture2D* texture, float width, float height) {
        return engine::Sprite::Create(texture, Rect(0.0f, 0.0f, width, height));
    }
    static RectTransform& SlotRect(int i) {
        return *static_cast<RectTransform*>(OverlayImageSlot::Get(i)->transform());
    }

    BoardLayout layout_{2, 2, 350.0f, 350.0f};
    PanelContainer* board_ = nullptr;
    BoardGraphic* graphic_ = nullptr;
    engine::Image* images_[4] = {};
};

TEST_F(BoardGraphicTest, TheBackgroundBlendsAndTheGridLinesGrowWithTheProgress) {
    struct Case {
        float progress;
        Color32 background;
        QuadBox horizontal;  // grows from the right end
        QuadBox vertical;    // grows from the top end
        std::size_t borderQuads;
    };
    // The horizontal line starts at 0.375, the vertical one at 0.125.
    const Case cases[] = {
        {0.0f, kWhite, {{383, -33, 0, 1}, kGrid}, {{-33, 383, 1, 0}, kGrid}, 5},
        {0.25f, {251, 251, 251, 255}, {{383, -33, 0, 1}, kGrid}, {{-33, 273, 1, 110}, kGrid}, 5 + 4},
        {0.5f, {248, 248, 247, 255}, {{229, -33, 154, 1}, kGrid}, {{-33, 54, 1, 329}, kGrid}, 4 + 4 + 5},
        {1.0f, {242, 242, 240, 255}, {{-383, -33, 766, 1}, kGrid}, {{-33, -383, 1, 766}, kGrid}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "progress " << c.progress);
        graphic_->SetProgress(c.progress);
        EXPECT_FLOAT_EQ(graphic_->GetBorder()->GetValue(), c.progress * 100.0f);
        const std::vector<QuadBox> quads = Mesh();
        ASSERT_EQ(quads.size(), 3 + c.borderQuads);
        EXPECT_EQ(quads[0], (QuadBox{{-383, -383, 766, 766}, c.background}));
        // A line that has not started has no length: a band of width 0 at
        // its start.
        EXPECT_EQ(quads[1], c.horizontal);
        EXPECT_EQ(quads[2], c.vertical);
        // The border runs around the board; without insets and in the clear
        // line colour it covers nothing visible.
        EXPECT_EQ(graphic_->GetBorder()->GetRect(), Rect(-383, -383, 766, 766));
        for (std::size_t i = 3; i < quads.size(); ++i) {
            const QuadBox& q = quads[i];
            EXPECT_TRUE(q.Empty() || q.color.a == 0) << q;
        }
    }
}

TEST_F(BoardGraphicTest, TheProgressCurveHoldsTheBoardBlankUpToAFifthAndThenRisesToTheEnd) {
    graphic_->SetProgressCurve(FloatRange(0.2f, 1.0f));
    struct Case {
        float progress;
        float shown;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.2f, 0.0f}, Case{0.6f, 0.5f}, Case{1.0f, 1.0f}, Case{1.5f, 1.0f}}) {
        graphic_->SetProgress(c.progress);
        EXPECT_FLOAT_EQ(graphic_->ShownProgress(), c.shown) << c.progress;
        EXPECT_FLOAT_EQ(graphic_->GetBorder()->GetValue(), c.shown * 100.0f) << c.progress;
    }
    // The mesh follows the shown progress: at 0.6 it is the board of 0.5.
    graphic_->SetProgress(0.6f);
    const std::vector<QuadBox> quads = Mesh();
    EXPECT_EQ(quads[0].color, Color32(248, 248, 247, 255));
    EXPECT_EQ(quads[1], (QuadBox{{229, -33, 154, 1}, kGrid}));

    // Any curve will do, and none gives the progress itself.
    graphic_->SetProgressCurve(std::make_shared<ReverseCurve>());
    EXPECT_FLOAT_EQ(graphic_->ShownProgress(), 0.4f);
    graphic_->SetProgressCurve(EaseCurvePtr());
    EXPECT_FLOAT_EQ(graphic_->ShownProgress(), 0.6f);
}

TEST_F(BoardGraphicTest, ScaleShrinksTheBoardAboutItsCentreAndFillAlphaFadesOnlyTheBackground) {
    graphic_->SetProgress(1.0f);
    graphic_->SetScale(0.5f);
    graphic_->SetFillAlpha(0.5f);
    const std::vector<QuadBox> quads = Mesh();
    ASSERT_EQ(quads.size(), 3u + 16u);
    EXPECT_EQ(quads[0], (QuadBox{{-191.5f, -191.5f, 383, 383}, {242, 242, 240, 127}}));
    // Half a cell from the board's edge, in whole units.
    EXPECT_EQ(quads[1], (QuadBox{{-191, -16, 382, 1}, kGrid}));
    EXPECT_EQ(quads[2], (QuadBox{{-16, -191, 1, 382}, kGrid}));
    EXPECT_EQ(graphic_->GetBorder()->GetRect(), Rect(-191.5f, -191.5f, 383, 383));
}

TEST_F(BoardGraphicTest, OneCellHasNoGridLinesAndABoardGoneTakesTheLayoutWithIt) {
    graphic_->SetProgress(1.0f);
    layout_.SetRows(1);
    layout_.SetCols(1);
    EXPECT_EQ(Mesh().size(), 1u + 16u);
    layout_.SetRows(3);
    EXPECT_EQ(Mesh().size(), 1u + 2u + 16u);  // two horizontal lines

    // The layout and the overlay belong to the board: once it is destroyed
    // neither is read, and the background and border still draw.
    HintGestureOverlay overlay;
    overlay.SetProgress(0.35f);
    graphic_->SetOverlay(&overlay);
    engine::Object::DestroyImmediate(board_);
    EXPECT_EQ(Mesh().size(), 1u + 16u);
    graphic_->Refresh();
    EXPECT_EQ(graphic_->CellMarkerRect(CellCoord::Zero), Rect());
    graphic_->SetOverlay(nullptr);
}

TEST_F(BoardGraphicTest, TheHintDrawsOverTheBoardAfterTheBorder) {
    HintGestureOverlay overlay;
    overlay.SetRect(383, 383, 350, 350);
    graphic_->SetOverlay(&overlay);
    graphic_->SetProgress(1.0f);
    EXPECT_EQ(Mesh().size(), 3u + 16u);  // the idle hint draws nothing

    overlay.SetProgress(0.35f);
    engine::VertexHelper own;
    overlay.Draw(own, Rect(-383, -383, 766, 766));
    const std::vector<QuadBox> hint = testing::Quads(own);
    ASSERT_FALSE(hint.empty());
    const std::vector<QuadBox> quads = Mesh();
    ASSERT_EQ(quads.size(), 3u + 16u + hint.size());
    EXPECT_EQ(std::vector<QuadBox>(quads.end() - static_cast<std::ptrdiff_t>(hint.size()), quads.end()), hint);
    graphic_->SetOverlay(nullptr);
}

TEST_F(BoardGraphicTest, EveryFrameRebuildsTheMeshSoStoredValuesShowOnTheNextFrame) {
    graphic_->SetProgress(1.0f);
    engine::Player::RunFrame();
    const auto shown = [&] {
        engine::Mesh* mesh = graphic_->canvasRenderer()->GetMesh();
        return mesh != nullptr ? testing::Quads(engine::VertexHelper(*mesh)) : std::vector<QuadBox>();
    };
    ASSERT_EQ(shown().size(), 3u + 16u);
    EXPECT_EQ(shown()[0].box, Rect(-383, -383, 766, 766));
    // Only stored, not a rebuild request of its own...
    graphic_->SetScale(0.5f);
    graphic_->SetFillAlpha(0.0f);
    EXPECT_FALSE(graphic_->IsVerticesDirty());
    // ... but the next frame's refresh rebuilds.
    engine::Player::RunFrame();
    ASSERT_EQ(shown().size(), 3u + 16u);
    EXPECT_EQ(shown()[0], (QuadBox{{-191.5f, -191.5f, 383, 383}, {242, 242, 240, 0}}));
}

TEST_F(BoardGraphicTest, ASteadyRebuildWithTheDecorAndTheHintAllocatesNothing) {
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "counted in the sanitized build only";
    MakeSlots();
    auto* texture = engine::Object::New<engine::Texture2D>(64, 64);
    const SpriteHandle sprite(MakeSprite(texture, 20, 40));
    graphic_->SetEdgeSprite0(&sprite);
    graphic_->SetEdgeSprite1(&sprite);
    graphic_->SetEdgeSprite2(&sprite);
    graphic_->SetEdgeSprite3(&sprite);
    HintGestureOverlay overlay;
    overlay.SetRect(383, 383, 350, 350);
    overlay.SetProgress(0.35f);
    graphic_->SetOverlay(&overlay);
    graphic_->SetProgress(0.5f);
    engine::VertexHelper vh;
    graphic_->Refresh();
    graphic_->PopulateMesh(vh);
    testing::AllocationCounter::Start();
    for (int i = 0; i < 10; ++i) {
        graphic_->SetEdgeAlpha(0.1f * static_cast<float>(i));
        graphic_->Refresh();
        graphic_->PopulateMesh(vh);
    }
    EXPECT_EQ(testing::AllocationCounter::Stop(), 0);
    graphic_->SetOverlay(nullptr);
}

TEST_F(BoardGraphicTest, EdgeSpritesAreScaledToTheGridAndPlacedOnTheirSlots) {
    MakeSlots();
    auto* texture = engine::Object::New<engine::Texture2D>(256, 256);
    const SpriteHandle tall(MakeSprite(texture, 50, 100));
    const SpriteHandle wide(MakeSprite(texture, 200, 20));
    graphic_->SetEdgeSprite1(&tall);
    graphic_->SetEdgeSprite0(&tall);
    graphic_->SetEdgeSprite2(&wide);
    graphic_->SetEdgeSprite3(nullptr);
    SlotRect(3).set_anchoredPosition({1, 2});
    SlotRect(3).set_sizeDelta({3, 4});
    graphic_->SetEdgeAlpha(0.5f);
    graphic_->Refresh();

    // The centre of the graphic's rectangle is (0, 0); the grid is 700
    // square: the tall sprite scales by 7, the wide one by 3.5.
    struct Case {
        int slot;
        Vector2 position;
        Vector2 size;
        bool enabled;
    };
    const Case cases[] = {
        {1, {-350, 0}, {350, 700}, true},
        {0, {766, 0}, {350, 700}, true},
        {2, {0, 766}, {700, 70}, true},
        {3, {1, 2}, {3, 4}, false},  // no sprite: left where it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "slot " << c.slot);
        EXPECT_EQ(SlotRect(c.slot).anchoredPosition(), c.position);
        EXPECT_EQ(SlotRect(c.slot).sizeDelta(), c.size);
        EXPECT_EQ(images_[c.slot]->color(), engine::Color(1, 1, 1, 0.5f));
        EXPECT_EQ(images_[c.slot]->enabled(), c.enabled);
    }
    EXPECT_EQ(images_[2]->sprite(), wide.GetSprite().Get());
    EXPECT_EQ(graphic_->GetEdgeSprite1()->GetSprite(), tall.GetSprite());
    EXPECT_EQ(graphic_->GetEdgeSprite3(), nullptr);

    // At alpha 0 the images are off; the slots' rectangles stay.
    graphic_->SetEdgeAlpha(0.0f);
    graphic_->Refresh();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(images_[i]->enabled()) << i;

    // A handle whose sprite was destroyed has no size: its slot stays put
    // rather than taking an infinite rectangle.
    engine::Object::DestroyImmediate(wide.GetSprite().Get());
    graphic_->Refresh();
    EXPECT_EQ(SlotRect(2).anchoredPosition(), Vector2(0, 766));
    EXPECT_EQ(SlotRect(2).sizeDelta(), Vector2(700, 70));
}

TEST_F(BoardGraphicTest, WithoutSlotsTheEdgeSpritesAreOnlyKept) {
    auto* texture = engine::Object::New<engine::Texture2D>(64, 64);
    const SpriteHandle sprite(MakeSprite(texture, 10, 10));
    graphic_->SetEdgeSprite2(&sprite);
    graphic_->Refresh();
    ASSERT_NE(graphic_->GetEdgeSprite2(), nullptr);
    EXPECT_EQ(graphic_->GetEdgeSprite2()->GetSprite(), sprite.GetSprite());
    EXPECT_EQ(OverlayImageSlot::Get(2), nullptr);
    EXPECT_EQ(OverlayImageSlot::Get(-1), nullptr);
    EXPECT_EQ(OverlayImageSlot::Get(4), nullptr);
}

// Textures from a resources folder, so that unloading shows.
class BoardGraphicTextureTest : public BoardGraphicTest {
protected:
    void SetUp() override {
        BoardGraphicTest::SetUp();
        ASSERT_TRUE(engine::Resources::SetRoot(temp_.path()));
        for (const char* name : {"decor-a", "decor-b"}) {
            const std::vector<std::uint8_t> rgba(64 * 64 * 4, 255);
            ASSERT_TRUE(engine::WritePngFile(temp_.path() / (std::string(name) + ".png"), 64, 64, rgba));
        }
        engine::Resources::Refresh();
        a_ = engine::Resources::Load<engine::Texture2D>("decor-a");
        b_ = engine::Resources::Load<engine::Texture2D>("decor-b");
        ASSERT_NE(a_, nullptr);
        ASSERT_NE(b_, nullptr);
        a_->GetPixel(0, 0);  // read now
        b_->GetPixel(0, 0);
    }
    void TearDown() override {
        BoardGraphicTest::TearDown();
        engine::Resources::SetRoot(engine::testing::DemoResources());
    }

    engine::testing::TempFolder temp_;
    engine::Texture2D* a_ = nullptr;
    engine::Texture2D* b_ = nullptr;
};

TEST_F(BoardGraphicTextureTest, AReplacedEdgeSpriteLetsGoOfItsTextureUnlessTheNewOneSharesIt) {
    engine::LogCapture log;
    const SpriteHandle a1(MakeSprite(a_, 32, 32));
    const SpriteHandle a2(MakeSprite(a_, 16, 16));
    const SpriteHandle b1(MakeSprite(b_, 16, 16));
    graphic_->SetEdgeSprite0(&a1);
    EXPECT_TRUE(a_->isLoaded());
    // Another sprite of the same texture: the texture stays.
    graphic_->SetEdgeSprite0(&a2);
    EXPECT_TRUE(a_->isLoaded());
    // A sprite of another texture: the old one is unloaded.
    graphic_->SetEdgeSprite0(&b1);
    EXPECT_FALSE(a_->isLoaded());
    EXPECT_TRUE(b_->isLoaded());
    // None at all: unloaded too; the other slots are not touched.
    graphic_->SetEdgeSprite1(&a1);
    graphic_->SetEdgeSprite0(nullptr);
    EXPECT_FALSE(b_->isLoaded());
    EXPECT_EQ(graphic_->GetEdgeSprite0(), nullptr);
    EXPECT_NE(graphic_->GetEdgeSprite1(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(BoardGraphicTest, TheCellMarkerSitsBesideTheCell) {
    struct Case {
        CellCoord cell;  // row, column
        Rect marker;
    };
    // Cell rectangles of 350 from (33, 33); the marker is 21 square.
    const Case cases[] = {
        {CellCoord(0, 0), {33 - 42, 33, 21, 21}},
        {CellCoord(0, 1), {383 + 371, 33, 21, 21}},
        {CellCoord(1, 0), {33 - 42, 383 + 329, 21, 21}},
        {CellCoord(1, 1), {383 + 371, 383 + 329, 21, 21}},
    };
    for (const Case& c : cases) {
        const Rect got = graphic_->CellMarkerRect(c.cell);
        EXPECT_NEAR(got.x, c.marker.x, 1e-3) << c.cell.ToString();
        EXPECT_NEAR(got.y, c.marker.y, 1e-3) << c.cell.ToString();
        EXPECT_NEAR(got.width, c.marker.width, 1e-3) << c.cell.ToString();
        EXPECT_NEAR(got.height, c.marker.height, 1e-3) << c.cell.ToString();
    }
}

}  // namespace
}  // namespace game
