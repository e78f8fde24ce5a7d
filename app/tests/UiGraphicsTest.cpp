/*
 * Checks the vertices, materials and rectangles that the small UI components produce, and whether
 * a platform filter keeps its object. The quad builder is called directly on a VertexHelper, while
 * the components are placed in a scene and mostly inspected after a player frame has let them
 * update. A graphic whose shape changes is marked dirty and given another frame before its mesh is
 * read again. Screen size and platform are global, so tests that depend on them set them first.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/InvisibleGraphic.h"
#include "app/PlatformFilter.h"
#include "app/ScreenFitter.h"
#include "engine/Application.h"
#include "engine/Image.h"
#include "engine/Mask.h"
#include "engine/Texture2D.h"
#include "engine/tests/UiFixture.h"
#include "presentation/PolygonGraphic.h"
#include "presentation/StencilGraphics.h"
#include "presentation/UiQuadBuilder.h"

namespace game {
namespace {

using engine::Color;
using engine::Color32;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using engine::VertexHelper;

// The corners of quad q of a helper, as 2D points.
std::array<Vector2, 4> Quad(const VertexHelper& vh, int q) {
    std::array<Vector2, 4> out;
    for (int i = 0; i < 4; ++i) {
        // Each quad owns four consecutive vertices, so quad 1 starts at vertex 4. The index is not
        // checked against the helper's size here, which is why the callers assert the vertex count
        // first.
        const Vector3 p = vh.positions()[static_cast<std::size_t>(q * 4 + i)];
        out[static_cast<std::size_t>(i)] = {p.x, p.y};
    }
    return out;
}

TEST(UiQuadBuilderTest, ARectIsOneQuadInCornerOrderWithUnitUvsAndTwoTriangles) {
    VertexHelper vh;
    // The rectangle is x, y, width, height, so its corners run from (10, 20) to (40, 60). Red and
    // green lie outside 0 to 1 on purpose, to exercise the clamping: 1.2 becomes 255 and -0.1
    // becomes 0, while 0.5 * 255 = 127.5 is cut to 127.
    UiQuadBuilder::AddRect(vh, {10.0f, 20.0f, 30.0f, 40.0f}, Color(1.2f, -0.1f, 0.5f, 1.0f));
    UiQuadBuilder::AddRect(vh, {0.0f, 0.0f, 1.0f, 1.0f}, Color::white());
    ASSERT_EQ(vh.currentVertCount(), 8);
    // Lower left, upper left, upper right, lower right. The unit UVs and the triangle indices both
    // rely on this order.
    const std::array<Vector2, 4> expected{Vector2{10, 20}, Vector2{10, 60}, Vector2{40, 60},
                                          Vector2{40, 20}};
    EXPECT_EQ(Quad(vh, 0), expected);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(vh.uv0()[static_cast<std::size_t>(i)], UiQuadBuilder::UnitUvs[i]);
    // Each channel clamped, times 255, truncated.
    EXPECT_EQ(vh.colors()[0], Color32(255, 0, 127, 255));
    const std::vector<int> indices(vh.indices().begin(), vh.indices().end());
    // The second rectangle repeats the first one's pattern shifted by 4, which shows that indices
    // start from the vertices already in the helper.
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
}

TEST(UiQuadBuilderTest, AnOutlineIsFourBandsInsideTheRectangle) {
    VertexHelper vh;
    // With a thickness of 2 the bands stay within 0..100 by 0..50. Left and right run the full
    // height and top and bottom the full width, so neighbouring bands overlap in a 2 by 2 square
    // at each corner.
    UiQuadBuilder::AddOutline(vh, {0.0f, 0.0f, 100.0f, 50.0f}, Color::white(), 2.0f);
    ASSERT_EQ(vh.currentVertCount(), 16);
    // Left, top, right, bottom, each from its segment inward.
    const std::array<std::array<Vector2, 4>, 4> bands{{
        {Vector2{0, 0}, Vector2{0, 50}, Vector2{2, 50}, Vector2{2, 0}},
        {Vector2{0, 50}, Vector2{100, 50}, Vector2{100, 48}, Vector2{0, 48}},
        {Vector2{100, 50}, Vector2{100, 0}, Vector2{98, 0}, Vector2{98, 50}},
        {Vector2{100, 0}, Vector2{0, 0}, Vector2{0, 2}, Vector2{100, 2}},
    }};
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(Quad(vh, q), bands[static_cast<std::size_t>(q)]) << "band " << q;
}

using StencilGraphicTest = engine::UiTest;

// The stencil state the graphic's renderer draws with.
const engine::StencilState& Drawn(const engine::Graphic* g) {
    // Reads the material held by the canvas renderer rather than the graphic's own, because the
    // stencil variant is a separate material. The graphic must have been through a frame so that
    // the renderer has one.
    return g->canvasRenderer()->GetMaterial()->stencil();
}

TEST_F(StencilGraphicTest, OutsideMasksTheBaseMaterialInsideTwoTheReferenceWithReadMaskThree) {
    auto* outer = Add<engine::Image>("outer", Rect(0, 0, 200, 200));
    outer->gameObject()->AddComponent<engine::Mask>();
    auto* inner = Add<engine::Image>("inner", Rect(0, 0, 100, 100), outer->transform());
    inner->gameObject()->AddComponent<engine::Mask>();
    auto* plainA = Add<StencilGraphicA>("plain a", Rect(0, 0, 10, 10));
    auto* nestedA = Add<StencilMeshGraphic>("nested a", Rect(0, 0, 10, 10), inner->transform());
    auto* nestedB = Add<StencilGraphicB>("nested b", Rect(0, 0, 10, 10), inner->transform());
    // The ids differ between the two nested graphics although both sit under the same masks. This
    // shows that the reference value comes from the id and not from the nesting depth. The plain
    // graphic has an id too, yet keeps its base material because no mask encloses it.
    plainA->m_stencilId = 1;
    nestedA->m_stencilId = 1;
    nestedB->m_stencilId = 3;
    engine::Player::RunFrame();

    EXPECT_EQ(plainA->canvasRenderer()->GetMaterial(), plainA->material());
    EXPECT_EQ(plainA->GetMaterialSlot().m_stencilMaterial, nullptr);

    // The casts give both elements one pointer type, which the braced list needs for its type to
    // be deduced.
    for (const engine::Graphic* g : {static_cast<const engine::Graphic*>(nestedA),
                                     static_cast<const engine::Graphic*>(nestedB)}) {
        const engine::StencilState& s = Drawn(g);
        EXPECT_TRUE(s.enabled) << g->name();
        // Only the low two stencil bits are compared: a reference of 1 passes where they are 01,
        // and a reference of 3 where they are 11.
        EXPECT_EQ(s.readMask, 3) << g->name();
        // A write mask of 0 together with Keep leaves the stencil buffer as the masks wrote it, so
        // drawing one graphic cannot change the clipping of the next.
        EXPECT_EQ(s.writeMask, 0) << g->name();
        EXPECT_EQ(s.compare, engine::CompareFunction::Equal) << g->name();
        EXPECT_EQ(s.op, engine::StencilOp::Keep) << g->name();
        EXPECT_EQ(s.colorWriteMask, 15) << g->name();
    }
    EXPECT_EQ(Drawn(nestedA).ref, 1);
    EXPECT_EQ(Drawn(nestedB).ref, 3);
    // Only the image kind records its variant for the view to tint.
    EXPECT_EQ(nestedA->GetMaterialSlot().m_stencilMaterial,
              nestedA->canvasRenderer()->GetMaterial());
    EXPECT_EQ(nestedB->GetMaterialSlot().m_stencilMaterial, nullptr);
}

TEST_F(StencilGraphicTest, ALiveMaskInTheSlotKeepsTheBaseMaterial) {
    auto* outer = Add<engine::Image>("outer", Rect(0, 0, 200, 200));
    outer->gameObject()->AddComponent<engine::Mask>();
    auto* item = Add<StencilGraphicA>("item", Rect(0, 0, 10, 10), outer->transform());
    engine::Player::RunFrame();
    engine::Material* base = item->material();
    // Establishes that the enclosing mask alone does produce a variant; without this the equality
    // below would prove nothing.
    EXPECT_NE(item->GetModifiedMaterial(base), base);

    engine::Mask* own = item->gameObject()->AddComponent<engine::Mask>();
    // GetModifiedMaterial is called directly from here on, so the effect of the slot shows without
    // running a frame.
    item->GetMaterialSlot().m_slotMask = own;
    EXPECT_EQ(item->GetModifiedMaterial(base), base);
    // A destroyed mask counts as none.
    engine::Object::DestroyImmediate(own);
    // The slot was never cleared by hand: destroying the mask is enough to bring the stencil
    // variant back.
    EXPECT_NE(item->GetModifiedMaterial(base), base);
}

TEST_F(StencilGraphicTest, APolygonMapsItsPointsIntoTheAreaFromTheTopLeft) {
    auto* polygon = Add<PolygonGraphic>("polygon", Rect(0, 0, 200, 100));
    polygon->set_color(Color(1.0f, 0.0f, 0.0f, 0.5f));
    // Points are fractions of the area with y running downwards. The fifth belongs to no triangle
    // but still gets a vertex, so vertices follow the points and not the indices.
    const std::vector<Vector2> points{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.25f}};
    const std::vector<std::int32_t> triangles{0, 1, 2, 2, 3, 0};
    polygon->SetShape(points, triangles, {10.0f, 20.0f, 100.0f, 50.0f});
    polygon->SetAllDirty();
    engine::Player::RunFrame();

    const engine::Mesh* mesh = polygon->canvasRenderer()->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->vertexCount(), 5);
    // The area spans x 10..110 and y 20..70 (y up): (0, 0) is its top left.
    EXPECT_EQ(mesh->vertices()[0], Vector3(10.0f, 70.0f, 0.0f));
    EXPECT_EQ(mesh->vertices()[2], Vector3(110.0f, 20.0f, 0.0f));
    // Point (0.5, 0.25) gives x = 10 + 0.5 * 100 = 60 and y = 70 - 0.25 * 50 = 57.5.
    EXPECT_EQ(mesh->vertices()[4], Vector3(60.0f, 57.5f, 0.0f));
    // The UVs are the points unchanged: only the positions have y flipped.
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(mesh->uv()[i], points[i]);
    // Alpha is truncated like the quad builder's channels: 0.5 * 255 = 127.5 becomes 127.
    EXPECT_EQ(mesh->Color32At(0), Color32(255, 0, 0, 127));
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(polygon->mainTexture(), engine::Graphic::whiteTexture());

    // Without triangles the vertices are there and nothing is drawn.
    polygon->SetShape(points, {}, {0.0f, 0.0f, 1.0f, 1.0f});
    polygon->SetAllDirty();
    engine::Player::RunFrame();
    EXPECT_EQ(polygon->canvasRenderer()->GetMesh()->vertexCount(), 5);
    EXPECT_TRUE(polygon->canvasRenderer()->GetMesh()->triangles().empty());
}

TEST_F(StencilGraphicTest, AnInvisibleGraphicBuildsNoGeometry) {
    auto* invisible = Add<InvisibleGraphic>("invisible", Rect(0, 0, 50, 50));
    invisible->SetAllDirty();
    engine::Player::RunFrame();
    const engine::Mesh* mesh = invisible->canvasRenderer()->GetMesh();
    // Either having no mesh or having an empty one counts as drawing nothing.
    EXPECT_TRUE(mesh == nullptr || mesh->vertexCount() == 0);
    // It stays a raycast target, so it can still take pointer input over its rectangle while
    // showing nothing.
    EXPECT_TRUE(invisible->raycastTarget());
}

using ScreenFitterTest = engine::UiTest;

TEST_F(ScreenFitterTest, TheTextureRectangleRepeatsTheTextureOncePerItsSizeInScreenPixels) {
    engine::Screen::SetSize(2048, 1536);
    engine::GameObject* go = engine::GameObject::CreateWithRect("backdrop", canvas->transform());
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    // Anchors at opposite corners with no size delta stretch the image over the whole canvas, so
    // its rectangle follows the screen size.
    rt->set_anchorMin({0.0f, 0.0f});
    rt->set_anchorMax({1.0f, 1.0f});
    rt->set_sizeDelta({0.0f, 0.0f});
    auto* image = go->AddComponent<engine::RawImage>();
    image->set_texture(engine::Object::New<engine::Texture2D>(256, 256));
    go->AddComponent<ScreenFitter>();
    engine::Player::RunFrame();
    // 2048 / 256 = 8 repeats across and 1536 / 256 = 6 up.
    EXPECT_EQ(image->uvRect(), Rect(0.0f, 0.0f, 8.0f, 6.0f));

    // A new screen size reaches the image's rectangle and fits again.
    engine::Screen::SetSize(1024, 512);
    // The second frame allows for the new size reaching the rectangle only after the fitter has
    // had its turn in the first.
    engine::Player::RunFrame();
    engine::Player::RunFrame();
    EXPECT_EQ(image->uvRect(), Rect(0.0f, 0.0f, 4.0f, 2.0f));
}

TEST_F(ScreenFitterTest, WithoutATextureNothingChanges) {
    engine::GameObject* go = engine::GameObject::CreateWithRect("backdrop", canvas->transform());
    auto* image = go->AddComponent<engine::RawImage>();
    go->AddComponent<ScreenFitter>();
    engine::Player::RunFrame();
    // This is the image's default UV rectangle; with no texture there is no size to divide by.
    EXPECT_EQ(image->uvRect(), Rect(0.0f, 0.0f, 1.0f, 1.0f));
}

class PlatformFilterTest : public engine::EngineTest {
protected:
    void TearDown() override {
        // The platform is global to the process, and this runs even when a test fails, so the last
        // simulated platform does not leak into other tests.
        engine::Application::set_platform(saved_);
        EngineTest::TearDown();
    }
    // Read while the fixture is constructed, before a test body can change the platform.
    engine::RuntimePlatform saved_ = engine::Application::platform();
};

TEST_F(PlatformFilterTest, TheObjectGoesOnPlatformsNotEnabledAndWhenAlwaysRemoved) {
    using engine::RuntimePlatform;
    struct Case {
        RuntimePlatform platform;
        bool PlatformFilter::*flag;  // switched off, or null
        bool removeAlways;
        bool kept;
    };
    // A flag counts only on its own platform: an iPhone with m_android off keeps the object. The
    // Windows editor and player share one flag, while m_macPlayer leaves the macOS editor alone.
    // On Linux the object goes only through m_removeAlways.
    const Case cases[] = {
        {RuntimePlatform::IPhonePlayer, &PlatformFilter::m_ios, false, false},
        {RuntimePlatform::IPhonePlayer, &PlatformFilter::m_android, false, true},
        {RuntimePlatform::WindowsEditor, &PlatformFilter::m_windows, false, false},
        {RuntimePlatform::WindowsPlayer, &PlatformFilter::m_windows, false, false},
        {RuntimePlatform::OSXPlayer, &PlatformFilter::m_macPlayer, false, false},
        {RuntimePlatform::OSXEditor, &PlatformFilter::m_macPlayer, false, true},
        {RuntimePlatform::Android, &PlatformFilter::m_android, false, false},
        {RuntimePlatform::Switch, &PlatformFilter::m_switch, false, false},
        {RuntimePlatform::LinuxPlayer, nullptr, false, true},
        {RuntimePlatform::LinuxPlayer, nullptr, true, false},
    };
    for (const Case& c : cases) {
        engine::Application::set_platform(c.platform);
        engine::GameObject* go = engine::GameObject::Create("filtered");
        auto* filter = go->AddComponent<PlatformFilter>();
        if (c.flag != nullptr)
            filter->*(c.flag) = false;
        filter->m_removeAlways = c.removeAlways;
        // The filter may destroy the object during the frame, and the raw pointer would not show
        // it. The Ref then compares equal to null.
        engine::Ref<engine::GameObject> handle(go);
        engine::Player::RunFrame();
        EXPECT_EQ(handle != nullptr, c.kept) << static_cast<int>(c.platform);
        // A kept object is removed before the next case changes the platform, so each case runs
        // with only its own filter.
        if (handle != nullptr)
            engine::Object::DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace game
