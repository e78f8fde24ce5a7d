// What the views look like through the GL renderer, headless: one panel's
// redraw with the nested view of its lifted shadow and a hotspot indicator,
// a drawn stroke, and the screen overlay at half strength, each against a
// reference picture.
#include <gtest/gtest.h>

#include <string>

#include "content/HotspotElement.h"
#include "content/KeyframeAnimation.h"
#include "drawing/DrawRecord.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/StencilMaterial.h"
#include "engine/Texture2D.h"
#include "engine/XmlReader.h"
#include "engine/tests/EngineFixture.h"
#include "engine/tests/support/RenderTestSupport.h"
#include "presentation/NodeView.h"
#include "presentation/ScreenOverlayEffect.h"
#include "presentation/tests/ViewServicesStandIn.h"
#include "scene/StrokeMeshBuilder.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Matrix4x4;
using engine::RectTransform;
using engine::testing::MatchesReference;
using engine::testing::ReadTarget;
using engine::testing::ReferenceFile;
using engine::testing::RenderScene;

// The pictures are small: a 350-unit view drawn into 70 x 70 pixels.
constexpr int kPixels = 70;
// All three picture comparisons share this value, so changing it changes how strictly each of them
// is judged.
constexpr int kTolerance = 3;

// NodeView::Create takes a controller component. This empty one fills that place and adds no
// behaviour of its own to the picture.
class ControllerStandIn : public engine::MonoBehaviour {};

// MainView stores the texture in target and Render reads it back, so a test calls MainView before
// Render. The overlay test uses neither: it builds its own canvas and texture.
class ViewPixelTest : public engine::EngineTest {
protected:
    // The base set-up comes first because Install creates materials, a texture and a sprite
    // through the engine. The screen gets the same size as the target texture; a test that needs
    // another size sets it afterwards, and TearDown resets it.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(kPixels, kPixels);
        services.Install();
        DrawRecord::ReleaseAll();
    }
    // The services go first, so nothing torn down later can still find them through ViewServices.
    // The free stacks are static, one per type, and would carry their entries into the next test;
    // emptying them after the base tear-down also drops whatever was returned to them during it.
    void TearDown() override {
        services.Uninstall();
        EngineTest::TearDown();
        engine::StencilMaterial::ClearAll();
        engine::Screen::Reset();
        ObjectPool<StencilGraphicA>::ClearFreeStack();
        ObjectPool<StencilMeshGraphic>::ClearFreeStack();
        ObjectPool<StencilGraphicB>::ClearFreeStack();
        ObjectPool<PolygonGraphic>::ClearFreeStack();
        ObjectPool<engine::Camera>::ClearFreeStack();
    }

    // The main camera drawing a canvas of one 350-unit view into a texture
    // of kPixels, over a light grey; the node view on it.
    NodeView* MainView() {
        GameObject* go = GameObject::Create("main camera");
        auto* cam = go->AddComponent<engine::Camera>();
        cam->set_isMainCamera(true);
        cam->set_orthographic(true);
        cam->set_backgroundColor(Color(0.9f, 0.9f, 0.88f, 1.0f));
        target = engine::Object::New<engine::RenderTexture>(kPixels, kPixels, 24);
        cam->set_targetTexture(target);
        GameObject* canvasObject = GameObject::CreateWithRect("canvas", go->transform());
        auto* canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->set_renderMode(engine::RenderMode::ScreenSpaceCamera);
        canvas->set_worldCamera(cam);
        // 70 / 350 gives 0.2 pixels per unit, so a sprite 210 units wide covers 42 pixels.
        canvas->set_scaleFactor(static_cast<float>(kPixels) / 350.0f);
        canvas->UpdateRect();
        auto* controller = GameObject::CreateWithRect("controller", canvasObject->transform())
                               ->AddComponent<ControllerStandIn>();
        // The cast holds because CreateWithRect gives the object a RectTransform. With both
        // anchors on one point, sizeDelta is the whole size and not a margin, so the controller is
        // exactly 350 by 350 from the canvas's corner.
        auto* rt = static_cast<RectTransform*>(controller->transform());
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({0, 0});
        rt->set_pivot({0, 0});
        rt->set_sizeDelta({350, 350});
        // The view is handed the address of the fixture's ticker, a member, which therefore lives
        // until after TearDown.
        NodeView* view = NodeView::Create(controller, "panel", nullptr, &ticker, 350.0f, 350.0f);
        // Where the board layout would put it: the whole canvas.
        view->SetScreenRect(engine::Rect(0, 0, 350, 350));
        view->SetVisible(true);
        return view;
    }

    // A sprite of a solid texture of that colour.
    static engine::Sprite* Solid(Color colour) {
        auto* texture = engine::Object::New<engine::Texture2D>(4, 4);
        // One colour for each pixel of the 4 x 4 texture; the count has to follow the size if that
        // changes.
        std::vector<Color> pixels(16, colour);
        texture->SetPixels(pixels);
        texture->Apply();
        return engine::Sprite::Create(texture, engine::Rect(0, 0, 4, 4));
    }
    static DrawRecord* SpriteAt(engine::Sprite* sprite, float x, float y, float w, float h) {
        DrawRecord* r = DrawRecord::Acquire();
        r->m_label = "item";
        r->m_sprite = sprite;
        // A record at scale 1 fills the 350-unit view, so sizes become fractions of it: 210 gives
        // 0.6. The translation stands on the left and is applied after the scale, which keeps x
        // and y in view units; the other way round, an x of 70 would shrink to 42.
        r->m_transform = Matrix4x4::Translate({x, y, 0}) * Matrix4x4::Scale({w / 350.0f, h / 350.0f, 1});
        return r;
    }
    // The order matters: the records go to the view, a frame lets the components act on them, and
    // only then is the scene drawn and the texture read.
    engine::testing::Picture Render(NodeView* view, const DrawRecordList& list) {
        view->Redraw(list, true, false);
        engine::Player::RunFrame();
        RenderScene();
        return ReadTarget(target);
    }

    ViewServicesStandIn services;
    IntervalTicker ticker{20};
    engine::RenderTexture* target = nullptr;
};

TEST_F(ViewPixelTest, APanelLiftedOnTheNestedViewOfItsShadow) {
    GAME_REQUIRE_GL();
    NodeView* view = MainView();
    engine::Sprite* blue = Solid(Color(0.2f, 0.4f, 0.9f, 1.0f));
    engine::Sprite* orange = Solid(Color(0.95f, 0.6f, 0.1f, 1.0f));
    DrawRecordList* own = DrawRecord::NewList();
    // Blue spans 70 to 280 both ways. Orange spans 140 to 280 across and 140 to 210 down, so it
    // lies wholly within blue and has to come after it to be seen.
    own->push_back(SpriteAt(blue, 70, 70, 210, 210));
    own->push_back(SpriteAt(orange, 140, 140, 140, 70));
    // The lifted shadow: the panel's own records nested, moved down and
    // right, opaque black at half strength.
    DrawRecord* shadow = DrawRecord::Acquire();
    shadow->m_name = "shadow";
    shadow->m_transform = Matrix4x4::Translate({16, 16, 0});
    shadow->m_nestedBlur = 8.0f;
    shadow->m_inContentLayer = true;
    // The shadow nests the same records that are drawn as the panel, not copies. Its offset, tint
    // and alpha are therefore set on the shadow record alone; set on the records in own, they
    // would change the panel too.
    shadow->m_nested = own;
    shadow->m_alpha = 0.5f;
    shadow->m_tint = Color(0, 0, 0, 1);
    DrawRecordList list{shadow};
    // The panel's records follow the shadow, so they are drawn over it and only the shifted edge
    // shows.
    list.insert(list.end(), own->begin(), own->end());
    // A hotspot's indicator, a pooled image over the panel's top-right.
    HotspotElement hotspot;
    hotspot.DrawIndicator(view->GetRectTransform(), Solid(Color(1, 1, 1, 1)), 300.0f, 50.0f, 0.75f, 8.0f,
                          3.14159265f / 4.0f);
    const engine::testing::Picture picture = Render(view, list);
    // The picture is already read, so hiding cannot alter it. It is done while the view that
    // carries the image still exists, and before TearDown empties the pools.
    hotspot.HideIndicator();
    EXPECT_TRUE(MatchesReference(picture, ReferenceFile("presentation", "lifted-panel"), kTolerance));
}

TEST_F(ViewPixelTest, AStrokeDrawnHalfway) {
    GAME_REQUIRE_GL();
    NodeView* view = MainView();
    // The adjacent literals join with nothing between them, so the leading spaces are needed to
    // keep the attributes apart. Positions are fractions of the view: the first key lies at (35,
    // 245) and the middle one at (175, 140).
    engine::XmlReader reader = engine::XmlReader::FromString(
        R"(<animation id="stroke-path" format="1" name="path" tracks="Own" base-size="1;1;1")"
        R"( position-offset="0;0;0" has-duration="false" duration="0" own-pivot="false" pivot="0;0;0")"
        R"( position-space="Normalized" pivot-space="Pixels">)"
        R"(<position><keyframes><key time="0" value="0.1;0.7;0"/><key time="0.5" value="0.5;0.4;0"/>)"
        R"(<key time="1" value="0.9;0.5;0"/></keyframes></position>)"
        R"(<rotation><keyframes><key time="0" value="0;0;2.2"/><key time="0.5" value="0;0;1.7"/>)"
        R"(<key time="1" value="0;0;1.3"/></keyframes></rotation></animation>)",
        "stroke.xml");
    reader.MoveToContent();
    auto path = std::make_shared<KeyframeAnimation>();
    ASSERT_TRUE(path->ReadElement(reader));
    // A fixed seed, set before the builder exists, makes any random variation in the stroke repeat
    // on every run. Another seed may need another reference picture.
    engine::Random::InitState(3);
    // The builder gets a bare pointer, so path must outlive it; being declared earlier, it is
    // destroyed later. The builder itself stays alive until the picture is taken.
    StrokeMeshBuilder builder(path.get(), 350.0f, 350.0f, Color(99 / 255.0f, 45 / 255.0f, 41 / 255.0f, 1.0f));
    DrawRecordList list;
    builder.Draw(list, Matrix4x4::identity(), 0.5f);
    // Stops here if no stroke was built, which says more than a picture that fails to match.
    ASSERT_GT(builder.GetMesh()->vertexCount(), 0);
    const engine::testing::Picture picture = Render(view, list);
    EXPECT_TRUE(MatchesReference(picture, ReferenceFile("presentation", "stroke-halfway"), kTolerance));
}

TEST_F(ViewPixelTest, TheScreenOverlayAtHalfStrength) {
    GAME_REQUIRE_GL();
    // The iris is measured against the 350-unit view: a screen of a few
    // hundred pixels shows it.
    engine::Screen::SetSize(384, 256);
    GameObject* canvasObject = GameObject::CreateWithRect("screen");
    canvasObject->AddComponent<engine::Canvas>();
    // A scene behind it to see the iris open onto.
    GameObject* backObject = GameObject::CreateWithRect("scene", canvasObject->transform());
    auto* back = backObject->AddComponent<engine::Image>();
    back->set_color(Color(0.3f, 0.6f, 0.3f, 1.0f));
    GameObject* overlayObject = GameObject::CreateWithRect("overlay", canvasObject->transform());
    // Anchors at opposite corners with a zero sizeDelta stretch both objects over the whole
    // canvas. The overlay is the later sibling, so it is drawn over the scene.
    for (GameObject* go : {backObject, overlayObject}) {
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->set_anchorMin({0, 0});
        rt->set_anchorMax({1, 1});
        rt->set_sizeDelta({0, 0});
    }
    overlayObject->AddComponent<engine::Image>()->set_color(Color(0.1f, 0.1f, 0.15f, 1.0f));
    auto* effect = overlayObject->AddComponent<ScreenOverlayEffect>();
    // The new components get one frame before Show, and a second one after it to bring the
    // half-strength state into the picture.
    engine::Player::RunFrame();
    effect->Show(0.5f);
    engine::Player::RunFrame();
    // Kept at the size given to the screen above; the two have to change together.
    auto* screen = engine::Object::New<engine::RenderTexture>(384, 256, 24);
    RenderScene(screen);
    const engine::testing::Picture picture = ReadTarget(screen);
    EXPECT_TRUE(MatchesReference(picture, ReferenceFile("presentation", "overlay-half"), kTolerance));
}

}  // namespace
}  // namespace game
