// The node view's redraw and its nested-view cameras as hierarchy tables:
// where each record's item lands, how objects are reused, what masked
// children, meshes, tints and nested views get, and how the cameras are laid
// out and set up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "drawing/DrawRecord.h"
#include "engine/CameraBlur.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/Image.h"
#include "engine/Mask.h"
#include "engine/MeshFilter.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "engine/tests/UiFixture.h"
#include "foundation/tests/AllocationCounter.h"
#include "presentation/NodeView.h"
#include "presentation/ViewServices.h"
#include "presentation/tests/ViewServicesStandIn.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Matrix4x4;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Create wants a component as the view's controller; these tests need no behaviour from it.
class ControllerStandIn : public engine::MonoBehaviour {};

class NodeViewRedrawTest : public engine::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The free stacks are static. Left-over objects from another test would make the counts
        // wrong and hand a used object to this view.
        ClearFreeStacks();
        services.Install();
        mainCamera = GameObject::Create("main camera")->AddComponent<engine::Camera>();
        mainCamera->set_isMainCamera(true);
        // The cameras of nested views are expected at depth -5 against this value, so changing it
        // changes that check too.
        mainCamera->set_depth(5.0f);
        controller = GameObject::CreateWithRect("controller", canvas->transform())->AddComponent<ControllerStandIn>();
        ticker.Start();
        view = NodeView::Create(controller, "n1", nullptr, &ticker, 350.0f, 350.0f);
        view->SetVisible(true);
        // Hands back whatever records were taken while the view was made, so that a test starts
        // with none in use.
        DrawRecord::ReleaseAll();
    }
    void TearDown() override {
        services.Uninstall();
        UiTest::TearDown();
        ClearFreeStacks();
    }
    static void ClearFreeStacks() {
        ObjectPool<StencilGraphicA>::ClearFreeStack();
        ObjectPool<StencilMeshGraphic>::ClearFreeStack();
        ObjectPool<StencilGraphicB>::ClearFreeStack();
        ObjectPool<PolygonGraphic>::ClearFreeStack();
        ObjectPool<engine::Camera>::ClearFreeStack();
    }

    // Takes a record from the shared chain and sets only label and matrix. The record is lent, not
    // owned: after ReleaseAll the next Acquire may hand out the same one, so lists from before
    // must not be drawn again.
    static DrawRecord* Sprite(const std::string& label, const Matrix4x4& m = Matrix4x4::identity()) {
        DrawRecord* r = DrawRecord::Acquire();
        r->m_label = label;
        r->m_transform = m;
        return r;
    }
    // Draws as a node that is not busy; a test that needs the busy flag calls the view directly.
    void Redraw(const DrawRecordList& list, bool settled = true) { view->Redraw(list, settled, false); }
    static RectTransform* Rect(const engine::Component* c) { return static_cast<RectTransform*>(c->transform()); }
    // The item objects under the view, frame excluded, in sibling order.
    std::vector<GameObject*> Items() const {
        std::vector<GameObject*> out;
        engine::Transform* t = view->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            GameObject* go = t->GetChild(i)->gameObject();
            // The frame graphic is a child of the view as well, and would otherwise be counted as
            // an item.
            if (go != view->GetFrameGraphic()->gameObject()) out.push_back(go);
        }
        return out;
    }

    ViewServicesStandIn services;
    engine::Camera* mainCamera = nullptr;
    ControllerStandIn* controller = nullptr;
    IntervalTicker ticker{20};
    NodeView* view = nullptr;
};

TEST_F(NodeViewRedrawTest, RecordsArePlacedFromTheirMatrices) {
    struct Case {
        const char* what;
        Matrix4x4 m;
        Vector3 scale;
        Vector2 anchored;
        float zDegrees;
    };
    // Vertical positions are turned over: records count down from the top, anchors up from the
    // bottom. A move of 20 down gives 350 - 20 = 330, and no move gives 350. For the same reason a
    // quarter turn of 90 degrees comes out as 270, the same angle in the other direction.
    const Case cases[] = {
        {"scale and move", Matrix4x4::Translate({10, 20, 0}) * Matrix4x4::Scale({2, 3, 1}), {2, 3, 1}, {10, 330}, 0},
        {"mirrored in x", Matrix4x4::Scale({-1, 1, 1}), {-1, 1, 1}, {0, 350}, 0},
        {"turned a quarter", Matrix4x4::Rotate(engine::Quaternion::Euler(0, 0, 90)), {1, 1, 1}, {0, 350}, 270},
        {"moved only", Matrix4x4::Translate({100, 50, 0}), {1, 1, 1}, {100, 300}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawRecord::ReleaseAll();
        DrawRecordList list{Sprite("item", c.m)};
        Redraw(list);
        ASSERT_EQ(view->ImagePool().Count(), 1);
        // After a redraw the pool deals out its objects again in the order they were used.
        // ReleaseUnused ends this pass, so that the next redraw starts from the first object.
        StencilGraphicA* g = view->ImagePool().Get();
        view->ImagePool().ReleaseUnused();
        RectTransform* rt = Rect(g);
        EXPECT_EQ(g->name(), "item");
        EXPECT_EQ(rt->parent(), view->transform());
        EXPECT_NEAR(rt->localScale().x, c.scale.x, 1e-5f);
        EXPECT_NEAR(rt->localScale().y, c.scale.y, 1e-5f);
        EXPECT_NEAR(rt->localScale().z, c.scale.z, 1e-5f);
        // The pivot is the item's top left corner, while the anchor is the bottom left of the
        // view. An unmoved item therefore sits at (0, 350) and fills the view.
        EXPECT_EQ(rt->pivot(), Vector2(0.0f, 1.0f));
        EXPECT_EQ(rt->anchorMin(), Vector2(0.0f, 0.0f));
        EXPECT_EQ(rt->sizeDelta(), Vector2(350.0f, 350.0f));
        EXPECT_NEAR(rt->anchoredPosition().x, c.anchored.x, 1e-4f);
        EXPECT_NEAR(rt->anchoredPosition().y, c.anchored.y, 1e-4f);
        const float z = rt->localRotation().eulerAngles().z;
        // Brings an angle just below a full turn close to 0: 359.9999 + 0.5 leaves 0.4999 after
        // the remainder, and less 0.5 that is -0.0001. A direct comparison with 0 would fail
        // there.
        EXPECT_NEAR(std::fmod(z + 0.5f, 360.0f) - 0.5f, c.zDegrees, 1e-3f);
        EXPECT_EQ(g->color(), Color(1, 1, 1, 1));
        EXPECT_EQ(g->sprite(), services.defaultSprite) << "a record without sprite draws the default sprite";
    }
}

TEST_F(NodeViewRedrawTest, ARecordWithDepthScaleIsRefusedWithOneLineAndTakesNoSibling) {
    engine::LogCapture log;
    // A scale other than 1 in depth is what gets this record refused; the log line names it by
    // m_name, not by its label.
    DrawRecord* deep = Sprite("deep", Matrix4x4::Scale({1, 1, 2}));
    deep->m_name = "a deep one";
    DrawRecord* marker = Sprite("marker");
    marker->m_isMarker = true;
    // The marker and the empty record are passed over without a log line, which leaves the flat
    // sprite as the only item.
    DrawRecordList list{deep, marker, DrawRecord::Empty(), Sprite("flat")};
    Redraw(list);
    EXPECT_EQ(log.Count(), 1);
    EXPECT_TRUE(log.Contains("a deep one"));
    ASSERT_EQ(view->ImagePool().Count(), 1);
    EXPECT_EQ(view->ImagePool().Get()->name(), "flat");
    // Null after the last object: the refused and skipped records took nothing from the pool.
    EXPECT_EQ(view->ImagePool().Get(), nullptr);
    view->ImagePool().ReleaseUnused();
    // The one item is the first sibling: nothing before it took an index.
    ASSERT_FALSE(Items().empty());
    EXPECT_EQ(view->transform()->GetChild(0)->gameObject()->name(), "flat");
}

TEST_F(NodeViewRedrawTest, ObjectsAreReusedInBuildOrderAndUnusedOnesParked) {
    DrawRecordList two{Sprite("a"), Sprite("b")};
    Redraw(two);
    const std::vector<GameObject*> first = Items();
    ASSERT_EQ(first.size(), 2u);

    // Records are handed back before new ones are built, as between two real frames. The view's
    // objects are not touched by this.
    DrawRecord::ReleaseAll();
    DrawRecordList one{Sprite("c")};
    Redraw(one);
    EXPECT_EQ(first[0]->name(), "c") << "the first item of the frame reuses the first object";
    EXPECT_TRUE(first[0]->activeSelf());
    EXPECT_FALSE(first[1]->activeSelf());
    // The second object is switched off and lies on the free stack, ready to be taken again, and
    // no longer counts as in use.
    EXPECT_EQ(ObjectPool<StencilGraphicA>::FreeCount(), 1);
    EXPECT_EQ(view->ImagePool().Count(), 1);
}

TEST_F(NodeViewRedrawTest, MaskedChildrenTakeStencilDepthAndFactor) {
    struct Case {
        bool independent;
        int childStencil;
        float childOpacity;
    };
    // A masked child goes one stencil level deeper, from 1 to 3, and its opacity is multiplied by
    // the parent's: 0.5 x 0.8 = 0.4. An independent child keeps the parent's level 1 and its own
    // 0.8.
    for (const Case c : {Case{false, 3, 0.5f * 0.8f}, Case{true, 1, 0.8f}}) {
        SCOPED_TRACE(c.independent ? "independent" : "masked");
        // The first case ends with its child parked on the free stack; without clearing, the
        // second view would begin with that used object.
        ClearFreeStacks();
        DrawRecord::ReleaseAll();
        DrawRecord* parent = Sprite("parent");
        parent->m_alpha = 0.5f;
        parent->m_independentChildren = c.independent;
        parent->m_innerTransform = Matrix4x4::Translate({5, 0, 0});
        DrawRecord* child = Sprite("child");
        child->m_alpha = 0.8f;
        parent->m_masked = DrawRecord::NewList();
        parent->m_masked->push_back(child);
        parent->m_tint = Color(1, 0, 0, 1);
        DrawRecordList list{parent};
        NodeView* v = NodeView::Create(controller, c.independent ? "i" : "m", nullptr, &ticker, 350, 350);
        v->SetVisible(true);
        v->Redraw(list, true, false);
        // The parent is built before its children, so it is the first object and the child the
        // second.
        StencilGraphicA* p = v->ImagePool().Get();
        StencilGraphicA* ch = v->ImagePool().Get();
        v->ImagePool().ReleaseUnused();
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(p->m_stencilId, 1);
        EXPECT_EQ(ch->m_stencilId, c.childStencil);
        EXPECT_FLOAT_EQ(ch->color().a, c.childOpacity);
        EXPECT_EQ(ch->transform()->parent(), p->transform());
        ASSERT_NE(p->GetMaterialSlot().m_slotMask.Get(), nullptr);
        EXPECT_FALSE(p->GetMaterialSlot().m_slotMask->showMaskGraphic());
        // The child is placed in the space of the inverse inner transform.
        EXPECT_NEAR(Rect(ch)->anchoredPosition().x, -5.0f, 1e-4f);
        // No tint on an item that masks children.
        EXPECT_EQ(p->material()->GetColor(ViewServices::ColorPropertyId()), Color(0, 0, 0, 0));

        // Built again without children, the item's mask goes.
        DrawRecord::ReleaseAll();
        DrawRecordList plain{Sprite("parent")};
        v->Redraw(plain, true, false);
        // The pointer is still good because the second redraw reuses the first object for its
        // first item. A mask left on it would go on cutting whatever is drawn there.
        EXPECT_EQ(p->GetMaterialSlot().m_slotMask.Get(), nullptr);
    }
}

TEST_F(NodeViewRedrawTest, MeshItemsShowTheRecordsMeshInTheirColourThroughTheRenderer) {
    auto* mesh = engine::Object::New<engine::Mesh>();
    DrawRecord* r = Sprite("stroke");
    r->m_mesh = mesh;
    r->m_meshColor = Color(0.2f, 0.4f, 0.6f, 1.0f);
    DrawRecordList list{r};
    Redraw(list);
    ASSERT_EQ(view->MeshPool().Count(), 1);
    StencilMeshGraphic* g = view->MeshPool().Get();
    view->MeshPool().ReleaseUnused();
    // The graphic is switched off and its renderer is given the mesh directly. If it were on, the
    // next canvas update could write the graphic's own quad over the mesh.
    EXPECT_FALSE(g->enabled());
    EXPECT_EQ(g->GetComponent<engine::MeshFilter>()->mesh(), mesh);
    engine::CanvasRenderer* renderer = g->canvasRenderer();
    EXPECT_EQ(renderer->GetMesh(), mesh);
    ASSERT_NE(renderer->GetMaterial(), nullptr);
    EXPECT_EQ(renderer->GetMaterial()->color(), r->m_meshColor);
    EXPECT_EQ(renderer->GetMaterial()->shader(), services.materialA->shader());

    // Next frame, another colour, and the canvas update in between must not
    // put the image's quad over the mesh.
    engine::Canvas::ForceUpdateCanvases();
    DrawRecord::ReleaseAll();
    DrawRecord* again = Sprite("stroke");
    again->m_mesh = mesh;
    again->m_meshColor = Color(1, 0, 0, 1);
    DrawRecordList next{again};
    Redraw(next);
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(renderer->GetMesh(), mesh);
    EXPECT_EQ(renderer->GetMaterial()->color(), Color(1, 0, 0, 1));
    // The second stroke reused the same object, so the renderer pointer taken earlier still
    // belongs to the item on view.
    EXPECT_EQ(view->MeshPool().Count(), 1);
}

TEST_F(NodeViewRedrawTest, TintGoesOnTheItemsOwnMaterial) {
    DrawRecord* r = Sprite("tinted");
    r->m_tint = Color(0, 0, 0, 1);
    DrawRecordList list{r};
    Redraw(list);
    StencilGraphicA* g = view->ImagePool().Get();
    view->ImagePool().ReleaseUnused();
    // With one shared material, a tint on one item would colour the others too.
    ASSERT_NE(g->material(), services.materialB) << "each item has a copy";
    EXPECT_EQ(g->material()->shader(), services.materialB->shader());
    EXPECT_EQ(g->material()->GetColor(ViewServices::ColorPropertyId()), Color(0, 0, 0, 1));
    EXPECT_EQ(g->material()->GetTexture(ViewServices::MaskTexturePropertyId()), nullptr);
    // The stencil variant the item draws with inside the view's mask reads
    // the tint from it.
    engine::Canvas::ForceUpdateCanvases();
    engine::Material* drawn = g->materialForRendering();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->GetColor(ViewServices::ColorPropertyId()), Color(0, 0, 0, 1));
    DrawRecord::ReleaseAll();
    DrawRecord* plain = Sprite("tinted");
    DrawRecordList next{plain};
    Redraw(next);
    // No canvas update runs between the redraw and this check, so the redraw itself has to carry
    // the cleared tint over to the stencil variant. Otherwise a reused object would go on drawing
    // in its old tint.
    EXPECT_EQ(drawn->GetColor(ViewServices::ColorPropertyId()), Color(0, 0, 0, 0));
}

TEST_F(NodeViewRedrawTest, TheHighlightRampsOverAQuarterSecond) {
    engine::Player::RunFrame();  // the view starts: highlight on at 0.25
    DrawRecordList none;
    ASSERT_FLOAT_EQ(view->GetHighlight(), 0.25f);
    const float dt = engine::Time::deltaTime();
    ASSERT_GT(dt, 0.0f);
    // Each redraw moves the highlight by one frame's time, and 0.25 is the full value. A frame of
    // 0.1 s would give 3 + 1 = 4 redraws; the extra one makes up for rounding.
    const int frames = static_cast<int>(std::ceil(0.25f / dt)) + 1;
    // Neither settled nor busy: the highlight switches off and runs down to 0. No player frame
    // runs in the loop, so deltaTime stays the same.
    for (int i = 0; i < frames; ++i) view->Redraw(none, false, false);
    EXPECT_FALSE(view->IsHighlightOn());
    EXPECT_FLOAT_EQ(view->GetHighlight(), 0.0f);
    EXPECT_FLOAT_EQ(view->GetFrameGraphic()->GetHighlight(), 0.0f);
    view->Redraw(none, false, true);
    EXPECT_TRUE(view->IsHighlightOn()) << "busy counts as on";
    for (int i = 0; i < frames; ++i) view->Redraw(none, true, false);
    EXPECT_FLOAT_EQ(view->GetHighlight(), 0.25f);
    // The view keeps the highlight in seconds, up to 0.25; the frame graphic gets it as a share,
    // 0.25 / 0.25 = 1.
    EXPECT_FLOAT_EQ(view->GetFrameGraphic()->GetHighlight(), 1.0f);
}

// --- nested views

DrawRecord* Nested(const std::string& name, DrawRecordList* nested, float blur, bool inContent) {
    DrawRecord* r = DrawRecord::Acquire();
    r->m_name = name;
    r->m_nestedBlur = blur;
    r->m_inContentLayer = inContent;
    // May be null: the record still gets a camera and an image, but nothing is drawn into them.
    r->m_nested = nested;
    return r;
}

TEST_F(NodeViewRedrawTest, NestedViewsRenderThroughCamerasLaidOutInTheViewsRow) {
    DrawRecordList* inner = DrawRecord::NewList();
    inner->push_back(Sprite("deep item"));
    DrawRecordList* outer = DrawRecord::NewList();
    outer->push_back(Sprite("inside"));
    outer->push_back(Nested("inner view", inner, 0.25f, false));
    DrawRecordList list{Nested("outer view", outer, 0.5f, false), Nested("second", nullptr, 0.25f, false)};
    Redraw(list);

    // One camera for each nested record, taken depth first: the outer view, the inner view inside
    // it, then the second.
    ASSERT_EQ(view->CameraPool().Count(), 3);
    std::vector<engine::Camera*> cams;
    for (int i = 0; i < 3; ++i) cams.push_back(view->CameraPool().Get());
    view->CameraPool().ReleaseUnused();
    const float row = view->GetCameraRow();
    // Counted over the whole redraw, nested calls included.
    EXPECT_EQ(cams[0]->transform()->localPosition(), Vector3(1, row, -10));
    EXPECT_EQ(cams[1]->transform()->localPosition(), Vector3(3, row, -10));
    EXPECT_EQ(cams[2]->transform()->localPosition(), Vector3(5, row, -10));
    for (engine::Camera* cam : cams) {
        EXPECT_EQ(cam->gameObject()->name(), "n1");
        // The cameras stand at the top of the scene and not under the view, so the canvas's scale
        // and position do not reach them.
        EXPECT_EQ(cam->transform()->parent(), nullptr);
        EXPECT_FLOAT_EQ(cam->depth(), -5.0f);
        EXPECT_TRUE(cam->orthographic());
        EXPECT_FLOAT_EQ(cam->orthographicSize(), 1.0f);
        EXPECT_EQ(cam->cullingMask(), 1);
        EXPECT_FALSE(cam->useOcclusionCulling());
        engine::RenderTexture* rt = cam->targetTexture();
        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(rt->width(), 350);
        EXPECT_EQ(rt->height(), 350);
        EXPECT_EQ(rt->depth(), 24);
        EXPECT_EQ(rt->format(), engine::RenderTextureFormat::ARGB32);
        auto* canvasObject = cam->transform()->GetChild(0);
        auto* c = canvasObject->gameObject()->GetComponent<engine::Canvas>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->renderMode(), engine::RenderMode::ScreenSpaceCamera);
        EXPECT_EQ(c->worldCamera(), cam);
        auto* root = static_cast<RectTransform*>(canvasObject->GetChild(0));
        EXPECT_NE(root->gameObject()->GetComponent<engine::Mask>(), nullptr);
        EXPECT_EQ(root->localScale(), Vector3(1, 1, 1));
        EXPECT_EQ(root->pivot(), Vector2(0, 0));
        EXPECT_EQ(root->sizeDelta(), Vector2(350, 350));
    }
    // Blurred by the record's nested blur x 0.7, one iteration outside the
    // content layer, through the shell's blur shader.
    for (int i : {0, 1, 2}) {
        // In camera order: outer, inner, second. The outer view's 0.5 gives a blur size of 0.35,
        // the other two 0.175.
        const float blur[] = {0.5f, 0.25f, 0.25f};
        auto* effect = cams[i]->GetComponent<engine::CameraBlur>();
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->enabled());
        EXPECT_FLOAT_EQ(effect->blurSize(), blur[i] * 0.7f);
        EXPECT_EQ(effect->blurIterations(), 1);
        EXPECT_EQ(effect->blurShader(), services.ViewCameraSetting());
    }
    // The outer camera shows "inside" and the inner view's image.
    auto* outerRoot = cams[0]->transform()->GetChild(0)->GetChild(0);
    // The inner view's own item is not here; it reaches the outer camera only as the picture in
    // the inner camera's texture.
    ASSERT_EQ(outerRoot->childCount(), 2);
    EXPECT_EQ(outerRoot->GetChild(0)->gameObject()->name(), "inside");
    auto* innerImage = outerRoot->GetChild(1)->gameObject()->GetComponent<StencilGraphicB>();
    ASSERT_NE(innerImage, nullptr);
    EXPECT_EQ(innerImage->texture(), cams[1]->targetTexture());
    // The nested images on the view show the cameras' textures.
    EXPECT_EQ(view->NestedPool().Count(), 3);

    // The counter starts again with every redraw, and cameras and textures
    // are reused.
    engine::RenderTexture* firstTexture = cams[0]->targetTexture();
    DrawRecord::ReleaseAll();
    DrawRecordList again{Nested("outer view", nullptr, 0.5f, false)};
    Redraw(again);
    EXPECT_EQ(view->CameraPool().Count(), 1);
    // Back at the first place: had the counter run on from the first redraw, this camera would
    // stand at 7.
    EXPECT_EQ(cams[0]->transform()->localPosition(), Vector3(1, row, -10));
    EXPECT_EQ(cams[0]->targetTexture(), firstTexture);
    EXPECT_FALSE(cams[1]->gameObject()->activeSelf());
    EXPECT_FALSE(cams[2]->gameObject()->activeSelf());
}

TEST_F(NodeViewRedrawTest, TheNodesOwnRenderShowsTheFrameMirrorShrunkAboutTheCentre) {
    DrawRecordList* own = DrawRecord::NewList();
    own->push_back(Sprite("panel"));
    // The last argument puts the record in the content layer. That decides where its image goes,
    // how often it is blurred and that the frame mirror is shown.
    DrawRecord* shadow = Nested("shadow", own, 4.0f, true);
    shadow->m_transform = Matrix4x4::Translate({8, 8, 0});
    shadow->m_tint = Color(0, 0, 0, 1);
    shadow->m_alpha = 0.5f;
    DrawRecordList list{shadow, Sprite("panel")};
    engine::Player::RunFrame();
    Redraw(list);

    engine::Camera* cam = view->CameraPool().Get();
    view->CameraPool().ReleaseUnused();
    auto* root = static_cast<RectTransform*>(cam->transform()->GetChild(0)->GetChild(0));
    // Scaled to 0.9 about the middle: with the pivot at one half and the position at 350 / 2 =
    // 175, the centre stays put and the edges move inwards. Other nested views keep scale 1 and a
    // corner pivot.
    EXPECT_EQ(root->localScale(), Vector3(0.9f, 0.9f, 1.0f));
    EXPECT_EQ(root->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(root->anchoredPosition3D(), Vector3(175, 175, 0));
    FrameMirrorGraphic* mirror = view->GetFrameMirror();
    EXPECT_EQ(mirror->transform()->parent(), root);
    EXPECT_TRUE(mirror->gameObject()->activeSelf());
    // The view notes the frame number in which it last showed the mirror.
    EXPECT_EQ(view->GetFrameMirrorFrame(), engine::Time::frameCount());
    EXPECT_EQ(cam->GetComponent<engine::CameraBlur>()->blurIterations(), 2) << "two in the content layer";
    EXPECT_FLOAT_EQ(cam->GetComponent<engine::CameraBlur>()->blurSize(), 4.0f * 0.7f);

    // The shadow's image lies in the content layer, with no sibling index
    // taken from the view's items, and is tinted.
    StencilGraphicB* image = view->NestedPool().Get();
    view->NestedPool().ReleaseUnused();
    EXPECT_EQ(image->transform()->parent(), view->GetContentTransform());
    EXPECT_EQ(image->name(), "shadow");
    EXPECT_FLOAT_EQ(image->color().a, 0.5f);
    EXPECT_EQ(image->material()->GetColor(ViewServices::ColorPropertyId()), Color(0, 0, 0, 1));
    EXPECT_EQ(view->transform()->GetChild(0)->gameObject()->name(), "panel");

    // A frame without the node's own render hides the mirror.
    engine::Player::RunFrame();
    DrawRecord::ReleaseAll();
    DrawRecordList plain{Sprite("panel")};
    Redraw(plain);
    EXPECT_FALSE(mirror->gameObject()->activeSelf());
}

TEST_F(NodeViewRedrawTest, AMaskTextureListRendersThroughAnUnblurredCamera) {
    DrawRecordList* maskList = DrawRecord::NewList();
    maskList->push_back(Sprite("mask shape"));
    DrawRecord* r = Nested("masked view", nullptr, 0.25f, false);
    r->m_maskTexture = maskList;
    DrawRecordList list{r};
    Redraw(list);
    // One camera for the nested view, although its list is null, and one for the mask list, in
    // that order.
    ASSERT_EQ(view->CameraPool().Count(), 2);
    view->CameraPool().Get();
    engine::Camera* maskCamera = view->CameraPool().Get();
    view->CameraPool().ReleaseUnused();
    StencilGraphicB* image = view->NestedPool().Get();
    view->NestedPool().ReleaseUnused();
    EXPECT_EQ(image->material()->GetTexture(ViewServices::MaskTexturePropertyId()), maskCamera->targetTexture());
    // The blur component is present but switched off, which matters since cameras are pooled and
    // may have served a blurred view before.
    EXPECT_FALSE(maskCamera->GetComponent<engine::CameraBlur>()->enabled()) << "the mask texture is not blurred";
}

// --- bounds

TEST_F(NodeViewRedrawTest, RedrawsOfAPausedSceneDoNotGrowTheRecordChain) {
    // No scene tick rewinds the records; whatever builds records each frame
    // must still find the chain as long as one frame needs.
    engine::Player::RunFrame();
    const std::size_t chain = DrawRecord::ChainLength();
    for (int frame = 0; frame < 40; ++frame) {
        engine::Player::RunFrame();  // the view's redraw rewinds first
        for (int i = 0; i < 10; ++i) DrawRecord::Acquire();
        // Exactly ten means that the records of the frame before were handed back. Without that
        // the second pass would already count twenty.
        ASSERT_EQ(DrawRecord::InUseCount(), 10u) << "frame " << frame;
    }
    // The chain may be one longer than the ten records taken, or as long as it was at the start.
    // Forty frames that only added would bring it to about 400.
    EXPECT_LE(DrawRecord::ChainLength(), std::max<std::size_t>(chain, 11));
}

TEST_F(NodeViewRedrawTest, AFullPoolSkipsFurtherRecordsWithOneLine) {
    DrawRecordList list;
    // The loop runs up to and including the capacity, so there is one record more than the pool
    // can hold.
    for (int i = 0; i <= NodeView::PoolCapacity; ++i) list.push_back(Sprite("item"));
    engine::LogCapture log;
    Redraw(list);
    Redraw(list);
    // Two redraws meet the full pool, yet one warning is logged: it must not repeat with each
    // frame.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(view->ImagePool().Count(), NodeView::PoolCapacity);
    EXPECT_EQ(static_cast<int>(Items().size()), NodeView::PoolCapacity);
}

TEST_F(NodeViewRedrawTest, ASteadyRedrawAllocatesNothing) {
    // Without the counter a result of 0 would prove nothing, so the test is skipped rather than
    // passed.
    if (!testing::AllocationCounter::Available())
        GTEST_SKIP() << "allocations are counted in the sanitized build only";
    auto* mesh = engine::Object::New<engine::Mesh>();
    DrawRecordList* own = DrawRecord::NewList();
    DrawRecordList* masked = DrawRecord::NewList();
    DrawRecordList list;
    // Builds one frame with the item kinds that take different paths: a tinted nested view, a
    // plain sprite, a mesh and an item with masked children. The labels are too long for the
    // string's inner buffer, so a needless copy during the redraw would allocate and be counted.
    auto build = [&] {
        DrawRecord::ReleaseAll();
        own = DrawRecord::NewList();
        masked = DrawRecord::NewList();
        list.clear();
        own->push_back(Sprite("a panel picture with a long label"));
        DrawRecord* shadow = Nested("a shadow with a name longer than short strings", own, 3.0f, true);
        shadow->m_tint = Color(0, 0, 0, 1);
        DrawRecord* stroke = Sprite("a stroke drawn as a mesh item");
        stroke->m_mesh = mesh;
        stroke->m_meshColor = Color(1, 0, 0, 1);
        masked->push_back(Sprite("inside the mask, named at length"));
        DrawRecord* holder = Sprite("the masking item of the panel");
        holder->m_masked = masked;
        // The panel's record is in both lists, so it is drawn twice in a frame: inside the
        // shadow's camera and on the view itself.
        list.insert(list.end(), {shadow, own->front(), stroke, holder});
    };
    list.reserve(8);
    // Three full rounds let pools, materials, textures and buffers reach their final size, so that
    // what is counted later is only the cost of a frame that repeats.
    for (int i = 0; i < 3; ++i) {
        build();
        Redraw(list);
        engine::Canvas::ForceUpdateCanvases();
    }
    // The records are built before counting starts, since building them may allocate; only the
    // redraws are measured.
    build();
    testing::AllocationCounter::Start();
    for (int i = 0; i < 5; ++i) Redraw(list);
    EXPECT_EQ(testing::AllocationCounter::Stop(), 0);
}

}  // namespace
}  // namespace game
