// The view composer with its groups and items: which layers of one style a
// view shows and how two of them cross-fade by distance, in 3D and at one
// place in 2D; the far-to-near order of the groups; markers and masks; and
// the items kept or released as the playbacks change.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "content/LayerElement.h"
#include "content/SceneDefinition.h"
#include "content/StyleElement.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "foundation/TransformMatrix.h"
#include "foundation/ViewMatrix.h"
#include "presentation/NodeRequest.h"
#include "presentation/ViewComposer.h"
#include "scene/tests/LayerTestSupport.h"

namespace game {
namespace {

using engine::Color;
using engine::Matrix4x4;
using engine::Vector3;
using testing::FindElement;
using testing::Placed;
using testing::Sprite;

std::string Layer(const std::string& id, const std::string& style, const std::string& drawables,
                  const std::string& extra = "") {
    return "<layer id=\"" + id + "\" format=\"1\" name=\"" + id + "\" style=\"" + style + "\" " + extra +
           "><drawables>" + drawables + "</drawables></layer>";
}

std::string Content(const std::string& id, const std::string& transform, const std::string& layers) {
    return "<content id=\"" + id + "\" format=\"1\" name=\"" + id + "\" linked=\"\" linked-layers=\"\">" +
           transform + "<layers>" + layers + "</layers></content>";
}

std::string Style(const std::string& id, bool flag, const std::string& offset) {
    return "<layer-state id=\"" + id + "\" format=\"1\" name=\"" + id + "\" layer-flag=\"" +
           (flag ? "true" : "false") + "\" offset-a=\"" + offset + "\" offset-b=\"0;0;0\"/>";
}

// Red and blue as ARGB integers.
constexpr const char* kRed = R"(color="-65536" color-alpha="1")";
constexpr const char* kBlue = R"(color="-16776961" color-alpha="1")";

class ViewComposerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        BehaviourRegistry::Register<testing::SpriteBehaviour>(testing::SpriteBehaviour::ClassName);
    }
    static void TearDownTestSuite() { BehaviourRegistry::Unregister(testing::SpriteBehaviour::ClassName); }

    void SetUp() override {
        engine::Player::Reset();
        ContentElement::ClearRegistry();
        DrawRecord::ReleaseAll();
        // Two panes of glass four units either side of the middle, three in
        // front of the camera; two sheets of paper at one place, one wide and
        // one narrow; signs and masks without a point (their style's flag).
        const std::string text =
            "<scene id=\"room\" format=\"1\" name=\"room\"><contents>" +
            Content("left", Placed("left-t", "-4;0;-3"),
                    Layer("left-glass", "glass", Sprite("left-pane"), std::string("alpha=\"0.25\" ") + kRed)) +
            Content("right", Placed("right-t", "4;0;-3"),
                    Layer("right-glass", "glass", Sprite("right-pane"), std::string("alpha=\"0.25\" ") + kBlue)) +
            Content("wide", Placed("wide-t", "0;0;-3", "0;0;1;1"),
                    Layer("wide-paper", "paper", Sprite("wide-sheet"), "alpha=\"0.5\"")) +
            Content("narrow", Placed("narrow-t", "0;0;-3", "0.5;0;0.5;0.5"),
                    Layer("narrow-paper", "paper", Sprite("narrow-sheet"), "alpha=\"0.5\"")) +
            Content("wall", "",
                    Layer("wall-sign", "sign", Sprite("sign-a") + Sprite("sign-b")) +
                        Layer("wall-stain", "stain", Sprite("stain"), kRed) +
                        Layer("wall-mask", "mask", Sprite("hole", R"(points="0;0|100;0|100;100")")) +
                        Layer("wall-cut", "cut", Sprite("cut-out", R"(points="0;0|100;0|100;100")"))) +
            "</contents><layer-variables>" + Style("glass", false, "0;0;-5") + Style("paper", false, "0;0;-5") +
            Style("sign", true, "0;0;0") + Style("stain", true, "0;0;0") + Style("mask", true, "0;0;0") + Style("cut", true, "0;0;0") +
            "</layer-variables><bindings><binding id=\"sprites\" format=\"1\" name=\"sprites\" "
            "class=\"SpriteBehaviour\"/></bindings></scene>";
        scene_ = testing::ReadContent<SceneDefinition>(text);
        identity_.Reset(true);
    }
    void TearDown() override {
        requests_.clear();
        DrawRecord::ReleaseAll();
        testing::SpriteBehaviour::Forget();
        engine::Player::Reset();
        scene_.reset();
        ContentElement::ClearRegistry();
    }

    LayerElement* L(const std::string& id) { return FindElement<LayerElement>(id); }
    DrawableElement* D(const std::string& id) { return FindElement<DrawableElement>(id); }

    // One request for each drawable of the layer, modes in drawable order.
    ViewComposer::RequestList Requests(const std::string& layer) {
        ViewComposer::RequestList list;
        int mode = 0;
        for (const auto& drawable : L(layer)->GetDrawables()) {
            list.push_back(std::make_shared<NodeRequest>(drawable.get(), mode++));
        }
        requests_.push_back(list);
        return list;
    }

    // Adds the layers and gives each its requests.
    void Show(ViewComposer& composer, const std::vector<std::string>& layers) {
        for (const std::string& id : layers) composer.Add(L(id), identity_);
        for (const std::string& id : layers) {
            ViewComposer::RequestList list = Requests(id);
            composer.Update(*L(id), &list);
        }
    }

    static ViewMatrix CameraAt(Vector3 position) {
        return ViewMatrix(TransformMatrix(Matrix4x4::Translate(position)));
    }

    // The labels of the records that are not markers.
    static std::vector<std::string> Labels(const DrawRecordList& records) {
        std::vector<std::string> labels;
        for (const DrawRecord* r : records) {
            if (!r->m_isMarker) labels.push_back(r->m_label);
        }
        return labels;
    }
    static const DrawRecord* Find(const DrawRecordList& records, const std::string& label) {
        for (const DrawRecord* r : records) {
            if (!r->m_isMarker && r->m_label == label) return r;
        }
        return nullptr;
    }

    std::shared_ptr<SceneDefinition> scene_;
    TransformMatrix identity_;
    std::vector<ViewComposer::RequestList> requests_;
    const RectD clip_{0.0, 0.0, 1.0, 1.0};
};

TEST_F(ViewComposerTest, TwoPanesOfOneStyleCrossFadeByTheirDistanceToTheCamera) {
    const Color red(1, 0, 0, 1);
    const Color blue(0, 0, 1, 1);
    struct Case {
        Vector3 camera;
        std::vector<std::string> shown;  // first drawn first
        float firstAlpha;
        float secondAlpha;
        float secondColourT;  // of the blend from the first pane's colour to the second's
    };
    // left at (-4, 0, -3), right at (4, 0, -3): 8 apart; each pane's share
    // of the fade is 0.25.
    const double d1 = std::hypot(3.0, 4.0);  // 5
    const double d2 = std::hypot(5.0, 4.0);
    const float w0 = static_cast<float>(d2 / (d1 + d2));
    const float w1 = static_cast<float>(d1 / (d1 + d2));
    const Case cases[] = {
        // Midway, equally far: the later one first; both weights 0.5.
        {{0, 0, 0}, {"right-pane", "left-pane"}, 0.5f / 0.75f, 1.0f, 0.5f},
        // Nearer the left pane, the right one still nearer than the two are
        // apart: the left one first, both faded by weight.
        {{-1, 0, 1}, {"left-pane", "right-pane"}, w0 / 0.75f, 1.0f, w1},
        // In front of the left pane: the right one is farther than the two
        // are apart, so the left is shown alone.
        {{-4, 0, 0}, {"left-pane"}, 1.0f, 0.0f, 0.0f},
        // At the left pane itself: its weight is 1, it is shown alone.
        {{-4, 0, -3}, {"left-pane"}, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{c.camera.x, c.camera.y, c.camera.z}));
        DrawRecord::ReleaseAll();
        ViewComposer composer({350, 350});
        composer.SetView(CameraAt(c.camera), clip_);
        Show(composer, {"left-glass", "right-glass"});
        DrawRecordList& records = *composer.Compose(Matrix4x4::identity());
        ASSERT_EQ(Labels(records), c.shown);
        const DrawRecord* first = Find(records, c.shown[0]);
        EXPECT_NEAR(first->m_alpha, c.firstAlpha, 1e-5);
        EXPECT_EQ(first->m_sprite.Get(), testing::SpriteBehaviour::SpriteOf(c.shown[0]));
        ASSERT_FALSE(records.back()->m_isMarker && records.size() == 1);
        const DrawRecord& marker = *records.back();
        ASSERT_TRUE(marker.m_isMarker) << "the item with a colour ends with its marker";
        if (c.shown.size() == 1) {
            EXPECT_EQ(marker.m_markerColor, c.shown[0] == "left-pane" ? red : blue) << "alone: its own colour";
            continue;
        }
        const DrawRecord* second = Find(records, c.shown[1]);
        EXPECT_NEAR(second->m_alpha, c.secondAlpha, 1e-5);
        const Color from = c.shown[0] == "left-pane" ? red : blue;
        const Color to = c.shown[0] == "left-pane" ? blue : red;
        const Color expected = Color::Lerp(from, to, c.secondColourT);
        EXPECT_NEAR(marker.m_markerColor.r, expected.r, 1e-5);
        EXPECT_NEAR(marker.m_markerColor.b, expected.b, 1e-5);
        EXPECT_EQ(records.size(), 3u) << "the first pane's colour is clear: one marker only";
        EXPECT_EQ(first->m_tint, marker.m_markerColor) << "the marker tints what was composed before it";
    }
}

TEST_F(ViewComposerTest, AtOnePlaceTheNarrowerSheetIsDrawnSecondThoughItIsNearer) {
    // The clip's corner is 0.3 from the wide sheet's corner and 0.2 from the
    // narrow one's, which lie 0.5 apart: weights 0.4 (wide) and 0.6 (narrow).
    ViewComposer composer({350, 350});
    composer.SetView(ViewMatrix::Identity(), RectD(0.3, 0.0, 1.0, 1.0));
    Show(composer, {"wide-paper", "narrow-paper"});
    DrawRecordList& records = *composer.Compose(Matrix4x4::identity());
    ASSERT_EQ(Labels(records), (std::vector<std::string>{"wide-sheet", "narrow-sheet"}));
    EXPECT_NEAR(Find(records, "wide-sheet")->m_alpha, 0.8f, 1e-5) << "0.4 over the first's share 1 - 0.5";
    EXPECT_NEAR(Find(records, "narrow-sheet")->m_alpha, 1.0f, 1e-6);

    // Moving the clip moves the fade; an unchanged view changes nothing.
    composer.SetView(ViewMatrix::Identity(), RectD(0.1, 0.0, 1.0, 1.0));
    DrawRecordList& moved = *composer.Compose(Matrix4x4::identity());
    ASSERT_EQ(Labels(moved), (std::vector<std::string>{"wide-sheet", "narrow-sheet"}));
    EXPECT_NEAR(Find(moved, "wide-sheet")->m_alpha, 1.0f, 1e-6) << "weight 0.8 is past the first's share";
    EXPECT_NEAR(Find(moved, "narrow-sheet")->m_alpha, 0.4f, 1e-5) << "weight 0.2 over the second's share 0.5";
}

TEST_F(ViewComposerTest, GroupsComposeFarToNearKeepingTheOrderOfEqualDepths) {
    ViewComposer composer({350, 350});
    composer.SetView(ViewMatrix::Identity(), clip_);
    composer.Add(L("left-glass"), identity_);
    composer.Add(L("wide-paper"), identity_);
    composer.Add(L("wall-sign"), identity_);
    composer.Add(L("right-glass"), identity_);
    ASSERT_EQ(composer.GroupCount(), 3) << "one group per style; the right pane joins the glass";
    EXPECT_EQ(composer.FindGroup(L("right-glass")->GetStyle()), composer.GetGroup(0));

    ViewComposer::RequestList list = Requests("left-glass");
    composer.Update(*L("left-glass"), &list);
    list = Requests("wide-paper");
    composer.Update(*L("wide-paper"), &list);
    list = Requests("wall-sign");
    composer.Update(*L("wall-sign"), &list);
    const DrawRecordList& records = *composer.Compose(Matrix4x4::identity());
    // The sign has no point (infinitely deep), the glass and the paper lie 5
    // in front: they keep the order they were added in.
    EXPECT_EQ(composer.GetGroup(0)->GetStyle(), L("wall-sign")->GetStyle());
    EXPECT_EQ(composer.GetGroup(1)->GetStyle(), L("left-glass")->GetStyle());
    EXPECT_EQ(composer.GetGroup(2)->GetStyle(), L("wide-paper")->GetStyle());
    EXPECT_EQ(Labels(records), (std::vector<std::string>{"sign-a", "sign-b", "left-pane", "wide-sheet"}));

    // Without a view nothing is shown and the order stays.
    ViewComposer blind({350, 350});
    Show(blind, {"wide-paper", "wall-sign"});
    EXPECT_TRUE(blind.Compose(Matrix4x4::identity())->empty());
    EXPECT_EQ(blind.GetGroup(0)->GetStyle(), L("wide-paper")->GetStyle());
    EXPECT_EQ(blind.GetStateLabel(), "no view");
}

TEST_F(ViewComposerTest, AMarkerTintsWhatCameBeforeItAndAMaskHoldsIt) {
    ViewComposer composer({350, 350});
    composer.SetView(ViewMatrix::Identity(), clip_);
    Show(composer, {"wall-sign", "wall-stain"});
    DrawRecordList& tinted = *composer.Compose(Matrix4x4::identity());
    ASSERT_EQ(tinted.size(), 4u);
    EXPECT_EQ(tinted[0]->m_tint, Color(1, 0, 0, 1)) << "sign-a, composed before the red stain's marker";
    EXPECT_EQ(tinted[1]->m_tint, Color(1, 0, 0, 1));
    EXPECT_EQ(tinted[2]->m_label, "stain");
    EXPECT_EQ(tinted[2]->m_tint, Color(1, 0, 0, 1)) << "the stain's own record comes before its marker";
    EXPECT_TRUE(tinted[3]->m_isMarker);

    // The mask's outline wraps the hole's own record; composed after the
    // signs it is appended like any record, and draws over them.
    DrawRecord::ReleaseAll();
    ViewComposer masked({350, 350});
    masked.SetView(ViewMatrix::Identity(), clip_);
    Show(masked, {"wall-sign", "wall-mask"});
    DrawRecordList& holding = *masked.Compose(Matrix4x4::identity());
    ASSERT_EQ(holding.size(), 3u);
    EXPECT_TRUE(holding[2]->m_isMask);
    ASSERT_NE(holding[2]->m_masked, nullptr);
    EXPECT_EQ(Labels(*holding[2]->m_masked), std::vector<std::string>{"hole"});

    // An outline with nothing inside masks everything composed before it,
    // placed relative to the mask.
    DrawRecord::ReleaseAll();
    ViewComposer cut({350, 350});
    cut.SetView(ViewMatrix::Identity(), clip_);
    Show(cut, {"wall-sign", "wall-cut"});
    DrawRecordList& holes = *cut.Compose(Matrix4x4::Translate({5, 0, 0}));
    ASSERT_EQ(holes.size(), 1u);
    const DrawRecord& mask = *holes[0];
    EXPECT_TRUE(mask.m_isMask);
    ASSERT_NE(mask.m_masked, nullptr);
    EXPECT_EQ(Labels(*mask.m_masked), (std::vector<std::string>{"sign-a", "sign-b"}));
    EXPECT_EQ(mask.m_transform, Matrix4x4::Translate({5, 0, 0}));
    EXPECT_EQ(mask.m_masked->front()->m_transform, Matrix4x4::identity()) << "relative to the mask";
}

TEST_F(ViewComposerTest, TheSameRequestsKeepTheirItemsAndNoneReleasesThem) {
    ViewComposer composer({350, 350});
    composer.SetView(ViewMatrix::Identity(), clip_);
    composer.Add(L("wall-sign"), identity_);
    ComposerGroup& group = *composer.FindGroup(L("wall-sign")->GetStyle());
    engine::GameObject* viewA = engine::GameObject::Create("sign-a view");
    D("sign-a")->SetViewObject(viewA);
    viewA->SetActive(false);

    // Given in reverse: sorted by mode (in place, stably).
    ViewComposer::RequestList list = Requests("wall-sign");
    std::swap(list[0], list[1]);
    composer.Update(*L("wall-sign"), &list);
    ASSERT_EQ(group.GetItems(*L("wall-sign")).size(), 1u) << "the two share one item";
    ComposerItem* item = group.GetItems(*L("wall-sign"))[0];
    EXPECT_EQ(item->GetRequest(0)->GetTarget(), D("sign-a"));
    EXPECT_TRUE(viewA->activeSelf()) << "a drawn drawable's view object is on";

    ViewComposer::RequestList again = list;
    std::swap(again[0], again[1]);
    composer.Update(*L("wall-sign"), &again);
    EXPECT_EQ(group.GetItems(*L("wall-sign"))[0], item) << "the same requests: the item stays";

    ViewComposer::RequestList fewer{list[1]};
    composer.Update(*L("wall-sign"), &fewer);
    ASSERT_EQ(group.GetItems(*L("wall-sign")).size(), 1u);
    EXPECT_EQ(group.GetItems(*L("wall-sign"))[0]->GetRequest(0)->GetTarget(), D("sign-b"));
    EXPECT_FALSE(viewA->activeSelf()) << "a drawable no longer drawn is switched off";

    composer.Update(*L("wall-sign"), nullptr);
    EXPECT_TRUE(group.GetItems(*L("wall-sign")).empty());
    EXPECT_TRUE(composer.Compose(Matrix4x4::identity())->empty());
}

TEST_F(ViewComposerTest, NoLayerIsLoggedAndAGroupKeepsItsFirstMatrix) {
    engine::LogCapture log;
    ViewComposer composer({350, 350});
    composer.Add(nullptr, identity_);
    EXPECT_EQ(log.Count(), 1);
    EXPECT_TRUE(composer.IsEmpty());

    TransformMatrix moved;
    moved.CopyFrom(Matrix4x4::Translate({1, 2, 3}));
    composer.Add(L("left-glass"), moved);
    composer.Add(L("right-glass"), identity_);
    EXPECT_EQ(composer.GetGroup(0)->GetMatrix().matrix, moved.matrix);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(ViewComposerTest, AnItemDrawsOnlyWhatLiesMoreThanItsMarginInFrontOfTheView) {
    // The glass's anchor is 5 in front of the content origin.
    struct Case {
        float cameraZ;
        bool inFront;
    };
    const Case cases[] = {{0.0f, true}, {-4.8f, true}, {-4.95f, false}, {-6.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cameraZ);
        std::unique_ptr<ComposerItem> item = ComposerItem::Create(*L("left-glass"), identity_, {350, 350});
        ASSERT_NE(item, nullptr);
        const ViewMatrix view = CameraAt({0, 0, c.cameraZ});
        EXPECT_EQ(item->IsInFront(view), c.inFront);
        EXPECT_NEAR(item->GetDepth(view), 5.0 + c.cameraZ, 1e-5);
        item->SetView(view, clip_);
        auto request = std::make_shared<NodeRequest>(D("left-pane"), 0);
        item->AddRequest(request);
        item->SetAlpha(0.5f);
        DrawRecordList list;
        item->Emit(Matrix4x4::identity(), list);
        ASSERT_EQ(list.size(), c.inFront ? 1u : 0u);
        if (c.inFront) {
            EXPECT_EQ(list[0]->m_alpha, 0.5f) << "the item's alpha times the drawable's";
        }
    }
    std::unique_ptr<ComposerItem> sign = ComposerItem::Create(*L("wall-sign"), identity_, {350, 350});
    EXPECT_TRUE(sign->IsInFront(CameraAt({0, 0, 100}))) << "without a point: always in front";
    EXPECT_EQ(sign->GetDepth(CameraAt({0, 0, 100})), std::numeric_limits<double>::infinity());
    EXPECT_FALSE(sign->IsInFront(ViewMatrix::Invalid()));
}

}  // namespace
}  // namespace game
