#include "engine/Mask.h"

#include <gtest/gtest.h>

#include "engine/Image.h"
#include "engine/MaskUtilities.h"
#include "engine/tests/UiFixture.h"

namespace engine {
namespace {

using MaskTest = UiTest;

// The stencil state the graphic's renderer draws with.
const StencilState& Drawn(const Graphic* g) { return g->canvasRenderer()->GetMaterial()->stencil(); }

TEST_F(MaskTest, StencilDepthCountsEnabledMasksUpToTheCanvas) {
    auto* outer = Add<Image>("outer", Rect(0, 0, 200, 200));
    Mask* outerMask = outer->gameObject()->AddComponent<Mask>();
    auto* inner = Add<Image>("inner", Rect(10, 10, 100, 100), outer->transform());
    Mask* innerMask = inner->gameObject()->AddComponent<Mask>();
    auto* leaf = Add<CountingGraphic>("leaf", Rect(0, 0, 10, 10), inner->transform());
    auto* plain = Add<CountingGraphic>("plain", Rect(0, 0, 10, 10));
    Player::RunFrame();

    EXPECT_EQ(leaf->stencilDepth(), 2);
    EXPECT_EQ(plain->stencilDepth(), 0);
    EXPECT_EQ(inner->stencilDepth(), 1) << "a mask's own graphic counts the masks above it";
    EXPECT_TRUE(inner->isMaskingGraphic());
    // The leaf passes only where both masks marked the stencil.
    StencilState leafState = Drawn(leaf);
    EXPECT_TRUE(leafState.enabled);
    EXPECT_EQ(leafState.ref, 3);
    EXPECT_EQ(leafState.readMask, 3);
    EXPECT_EQ(leafState.writeMask, 0);
    EXPECT_EQ(leafState.compare, CompareFunction::Equal);
    EXPECT_EQ(leafState.op, StencilOp::Keep);
    EXPECT_FALSE(Drawn(plain).enabled) << "outside masks: the plain material";
    EXPECT_EQ(plain->canvasRenderer()->GetMaterial(), plain->material());

    // Disabling the inner mask: depth 1; destroying the outer one (at the end
    // of the update phase): depth 0, both before the next drawing.
    innerMask->set_enabled(false);
    Player::RunFrame();
    EXPECT_EQ(leaf->stencilDepth(), 1);
    EXPECT_EQ(Drawn(leaf).ref, 1);
    EXPECT_FALSE(inner->isMaskingGraphic());
    Object::Destroy(outerMask);
    Player::RunFrame();
    EXPECT_EQ(leaf->stencilDepth(), 0);
    EXPECT_FALSE(Drawn(leaf).enabled);
    EXPECT_EQ(inner->stencilDepth(), 0);

    // Adding a mask, and moving a graphic under one, count again.
    inner->gameObject()->AddComponent<Mask>();
    plain->transform()->SetParent(inner->transform(), false);
    Player::RunFrame();
    EXPECT_EQ(leaf->stencilDepth(), 1);
    EXPECT_EQ(plain->stencilDepth(), 1);
    EXPECT_EQ(leaf->canvasRenderer()->GetMaterial(), plain->canvasRenderer()->GetMaterial())
        << "one shared variant for one base material and stencil state";

    // A graphic that is not maskable ignores masks.
    plain->set_maskable(false);
    Player::RunFrame();
    EXPECT_EQ(plain->stencilDepth(), 0);
    EXPECT_FALSE(Drawn(plain).enabled);
}

TEST_F(MaskTest, MaskWritesItsBitAndTakesItAwayAfterItsSubtree) {
    auto* outer = Add<Image>("outer", Rect(0, 0, 200, 200));
    Mask* outerMask = outer->gameObject()->AddComponent<Mask>();
    outerMask->set_showMaskGraphic(false);
    auto* inner = Add<Image>("inner", Rect(10, 10, 100, 100), outer->transform());
    inner->gameObject()->AddComponent<Mask>();
    Player::RunFrame();

    const StencilState root = Drawn(outer);
    EXPECT_EQ(root.ref, 1);
    EXPECT_EQ(root.compare, CompareFunction::Always);
    EXPECT_EQ(root.op, StencilOp::Replace);
    EXPECT_EQ(root.colorWriteMask, 0) << "the mask graphic is not shown";
    const StencilState rootPop = outer->canvasRenderer()->GetPopMaterial(0)->stencil();
    EXPECT_TRUE(outer->canvasRenderer()->hasPopInstruction());
    EXPECT_EQ(rootPop.op, StencilOp::Zero);
    EXPECT_EQ(rootPop.colorWriteMask, 0);

    // Depth 1 writes bit 1 where bit 0 is set, and takes it away again.
    const StencilState second = Drawn(inner);
    EXPECT_EQ(second.ref, 3);
    EXPECT_EQ(second.compare, CompareFunction::Equal);
    EXPECT_EQ(second.readMask, 1);
    EXPECT_EQ(second.writeMask, 3);
    EXPECT_EQ(second.colorWriteMask, ColorWriteMask::All);
    const StencilState secondPop = inner->canvasRenderer()->GetPopMaterial(0)->stencil();
    EXPECT_EQ(secondPop.ref, 1);
    EXPECT_EQ(secondPop.op, StencilOp::Replace);
    EXPECT_EQ(secondPop.readMask, 1);
    EXPECT_EQ(secondPop.writeMask, 3);

    // Showing the mask graphic changes its colour mask at the next update.
    outerMask->set_showMaskGraphic(true);
    Player::RunFrame();
    EXPECT_EQ(Drawn(outer).colorWriteMask, ColorWriteMask::All);

    // A disabled mask draws plainly and has no pop draw.
    outerMask->set_enabled(false);
    Player::RunFrame();
    EXPECT_FALSE(Drawn(outer).enabled);
    EXPECT_FALSE(outer->canvasRenderer()->hasPopInstruction());
    EXPECT_EQ(MaskUtilities::GetStencilDepth(inner->transform(), canvas->transform()), 0);
}

TEST_F(MaskTest, TintOnTheBaseMaterialShowsInsideMasks) {
    auto* outer = Add<Image>("outer", Rect(0, 0, 200, 200));
    outer->gameObject()->AddComponent<Mask>();
    auto* item = Add<Image>("item", Rect(0, 0, 10, 10), outer->transform());
    auto* own = Object::New<Material>(Shader::Find("UI/Tint and Mask"));
    item->set_material(own);
    Player::RunFrame();
    Material* drawn = item->canvasRenderer()->GetMaterial();
    ASSERT_NE(drawn, own);
    own->set_color(Color::red());
    EXPECT_TRUE(drawn->color().Equals(Color::red())) << "no rebuild needed to see the tint";
}

}  // namespace
}  // namespace engine
