// The GL renderer on small targets, read back through ReadPixels: blending,
// masks, render textures shown by another camera, tint and mask texture, the
// camera blur, the screen overlay, draw-call batching and texture uploads.
#include "engine/GlRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CameraBlur.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Mask.h"
#include "engine/Player.h"
#include "engine/RawImage.h"
#include "engine/Screen.h"
#include "engine/StencilMaterial.h"
#include "engine/Texture2D.h"
#include "engine/tests/AllocationCounter.h"
#include "engine/tests/UiFixture.h"
#include "engine/tests/support/RenderTestSupport.h"

namespace engine {
namespace {

using testing::HeadlessGl;
using testing::MatchesReference;
using testing::Picture;
using testing::ReadTarget;
using testing::ReferenceFile;
using testing::RenderScene;

constexpr int kSize = 24;

// The UI fixture's overlay canvas stays empty; the pictures come from the
// cameras made here (and overlay canvases of their own).
class GlRendererTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Screen::SetSize(kSize, kSize);
    }

    // A camera drawing the canvas it returns into a new size x size texture,
    // cleared to clearColor.
    Canvas* View(const std::string& name, Color clearColor, int size = kSize, float depth = 0.0f) {
        GameObject* go = GameObject::Create(name);
        auto* cam = go->AddComponent<Camera>();
        cam->set_orthographic(true);
        cam->set_depth(depth);
        cam->set_backgroundColor(clearColor);
        auto* target = Object::New<RenderTexture>(size, size, 24);
        target->set_name(name);
        cam->set_targetTexture(target);
        GameObject* canvasObject = GameObject::CreateWithRect(name + " canvas", go->transform());
        auto* canvas = canvasObject->AddComponent<Canvas>();
        canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
        canvas->set_worldCamera(cam);
        return canvas;
    }
    static RenderTexture* TargetOf(Canvas* canvas) { return canvas->worldCamera()->targetTexture(); }

    // A graphic of type T covering rect of its parent, in a colour.
    template <class T>
    T* Add(const std::string& name, Rect rect, Transform* parent, Color color = Color::white()) {
        T* graphic = UiTest::Add<T>(name, rect, parent);
        graphic->set_color(color);
        return graphic;
    }

    Picture Draw(RenderTexture* target) {
        Player::RunFrame();
        RenderScene();
        return ReadTarget(target);
    }

    GlRenderer& renderer() { return HeadlessGl::Get()->renderer(); }
};

// Channels within one step of the expected bytes (llvmpipe rounds).
::testing::AssertionResult Near(Color32 actual, Color32 expected, int tolerance = 1) {
    const int d[4] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b, actual.a - expected.a};
    for (int v : d) {
        if (v > tolerance || v < -tolerance) {
            return ::testing::AssertionFailure()
                   << "(" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", " << int(actual.a)
                   << ") is not (" << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b) << ", "
                   << int(expected.a) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(GlRendererTest, BlendsStraightAlphaOverOpaqueAndSeeThroughTargets) {
    GAME_REQUIRE_GL();
    Canvas* opaque = View("opaque", Color(0.0f, 0.0f, 1.0f, 1.0f));
    Canvas* clear = View("clear", Color::clear());
    for (Canvas* c : {opaque, clear}) {
        Add<Image>("half red", Rect(0, 0, 12, 24), c->transform(), Color(1.0f, 0.0f, 0.0f, 0.5f));
        Add<Image>("green quarter", Rect(6, 12, 12, 12), c->transform(), Color(0.0f, 1.0f, 0.0f, 0.25f));
    }
    Player::RunFrame();
    RenderScene();
    const Picture onBlue = ReadTarget(TargetOf(opaque));
    const Picture onClear = ReadTarget(TargetOf(clear));

    EXPECT_TRUE(Near(onBlue.At(2, 2), Color32(128, 0, 127, 255)));
    EXPECT_TRUE(Near(onBlue.At(20, 2), Color32(0, 0, 255, 255))) << "untouched: the camera's clear";
    // Green at a quarter over the red half: (0.5, 0.25, 0.5) x 0.75 + ...
    EXPECT_TRUE(Near(onBlue.At(8, 20), Color32(96, 64, 96, 255)));
    // A see-through target keeps the coverage: alpha 0.5, then
    // 0.25 + 0.5 x 0.75.
    EXPECT_TRUE(Near(onClear.At(2, 2), Color32(128, 0, 0, 128)));
    EXPECT_TRUE(Near(onClear.At(20, 2), Color32(0, 0, 0, 0)));
    EXPECT_TRUE(Near(onClear.At(8, 20), Color32(96, 64, 0, 159)));
    EXPECT_TRUE(MatchesReference(onBlue, ReferenceFile("engine", "blend-over-blue"), 2));
}

TEST_F(GlRendererTest, MasksNestedTwoDeepClipToTheirIntersectionAndPopTheirMarks) {
    GAME_REQUIRE_GL();
    Canvas* view = View("masks", Color(0.0f, 0.0f, 0.0f, 1.0f));
    auto* outer = Add<Image>("outer", Rect(2, 2, 14, 20), view->transform());
    outer->gameObject()->AddComponent<Mask>()->set_showMaskGraphic(false);
    auto* inner = Add<Image>("inner", Rect(8, 6, 14, 10), outer->transform());
    inner->gameObject()->AddComponent<Mask>()->set_showMaskGraphic(false);
    // Covers the whole target from inside both masks.
    Add<Image>("red", Rect(-10, -8, 40, 40), inner->transform(), Color(1.0f, 0.0f, 0.0f, 1.0f));
    // Inside the outer mask only.
    Add<Image>("green", Rect(-2, -2, 40, 40), outer->transform(), Color(0.0f, 1.0f, 0.0f, 0.5f));
    // After both masks are popped: draws everywhere at its place.
    Add<Image>("blue after", Rect(0, 0, 24, 2), view->transform(), Color(0.0f, 0.0f, 1.0f, 1.0f));
    const Picture p = Draw(TargetOf(view));

    // The inner mask lies at (10, 8) - (24, 18) of the target, clipped by the
    // outer one to x < 16.
    EXPECT_TRUE(Near(p.At(12, 12), Color32(128, 128, 0, 255))) << "red in both masks, green over it";
    EXPECT_TRUE(Near(p.At(18, 12), Color32(0, 0, 0, 255))) << "inside the inner mask only: nothing";
    EXPECT_TRUE(Near(p.At(4, 12), Color32(0, 128, 0, 255))) << "in the outer mask only: green";
    EXPECT_TRUE(Near(p.At(20, 20), Color32(0, 0, 0, 255))) << "outside both";
    EXPECT_TRUE(Near(p.At(20, 1), Color32(0, 0, 255, 255))) << "after the pops nothing is clipped";
    EXPECT_TRUE(MatchesReference(p, ReferenceFile("engine", "masks-two-deep"), 2));
}

TEST_F(GlRendererTest, ARenderTextureIsDrawnByTheCameraThatShowsIt) {
    GAME_REQUIRE_GL();
    Canvas* inner = View("inner", Color(0.0f, 0.0f, 0.0f, 0.0f), 12, -10.0f);
    Add<Image>("green", Rect(0, 0, 6, 12), inner->transform(), Color(0.0f, 1.0f, 0.0f, 1.0f));
    Canvas* outer = View("outer", Color(1.0f, 1.0f, 1.0f, 1.0f));
    auto* shown = Add<RawImage>("shown", Rect(6, 6, 12, 12), outer->transform());
    shown->set_texture(TargetOf(inner));
    // Point sampling: one texel per pixel either way.
    TargetOf(inner)->set_filterMode(FilterMode::Point);
    const Picture p = Draw(TargetOf(outer));

    EXPECT_TRUE(Near(p.At(8, 10), Color32(0, 255, 0, 255))) << "the inner camera's green half";
    EXPECT_TRUE(Near(p.At(15, 10), Color32(255, 255, 255, 255))) << "its clear half lets the white through";
    EXPECT_TRUE(Near(p.At(2, 2), Color32(255, 255, 255, 255)));
    EXPECT_TRUE(MatchesReference(p, ReferenceFile("engine", "render-texture-shown"), 2));
}

TEST_F(GlRendererTest, TintMovesColourTowardTheTintAndTheMaskTextureCutsAlpha) {
    GAME_REQUIRE_GL();
    Canvas* view = View("tint", Color(0.0f, 0.0f, 1.0f, 1.0f));
    auto* mask = Object::New<Texture2D>(2, 1);
    mask->SetPixel(0, 0, Color(1.0f, 1.0f, 1.0f, 0.0f));
    mask->SetPixel(1, 0, Color(1.0f, 1.0f, 1.0f, 1.0f));
    mask->set_filterMode(FilterMode::Point);
    mask->Apply();
    struct Row {
        Color tint;
        bool masked;
        Color32 left;
        Color32 right;
    };
    const Row rows[] = {
        {Color::clear(), false, Color32(255, 255, 255, 255), Color32(255, 255, 255, 255)},
        {Color(0.0f, 0.0f, 0.0f, 1.0f), false, Color32(0, 0, 0, 255), Color32(0, 0, 0, 255)},
        {Color(1.0f, 0.0f, 0.0f, 0.5f), false, Color32(255, 128, 128, 255), Color32(255, 128, 128, 255)},
        {Color(1.0f, 0.0f, 0.0f, 0.5f), true, Color32(0, 0, 255, 255), Color32(255, 128, 128, 255)},
    };
    std::vector<Material*> materials;
    for (int i = 0; i < 4; ++i) {
        auto* m = Object::New<Material>(Shader::Find("UI/Tint and Mask"));
        m->SetColor("_Tint", rows[i].tint);
        if (rows[i].masked) m->SetTexture("_MaskTex", mask);
        Add<Image>("row " + std::to_string(i), Rect(0, static_cast<float>(6 * i), 24, 6), view->transform())
            ->set_material(m);
        materials.push_back(m);
    }
    const Picture p = Draw(TargetOf(view));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_TRUE(Near(p.At(4, 6 * i + 3), rows[i].left));
        EXPECT_TRUE(Near(p.At(20, 6 * i + 3), rows[i].right));
    }
    EXPECT_TRUE(MatchesReference(p, ReferenceFile("engine", "tint-and-mask"), 2));

    // A stencil variant reads its base's tint at draw time.
    auto* base = materials[1];
    Material* variant = StencilMaterial::Add(base, 0, StencilOp::Keep, CompareFunction::Always, ColorWriteMask::All);
    auto* viaVariant = Add<Image>("variant", Rect(0, 0, 24, 6), view->transform());
    viaVariant->set_material(variant);
    base->SetColor("_Tint", Color(0.0f, 1.0f, 0.0f, 1.0f));
    const Picture after = Draw(TargetOf(view));
    EXPECT_TRUE(Near(after.At(4, 9), Color32(0, 255, 0, 255)));
    EXPECT_TRUE(Near(after.At(4, 3), Color32(0, 255, 0, 255)));
    StencilMaterial::Remove(variant);
}

TEST_F(GlRendererTest, CommandsSharingTextureMaterialAndStencilShareADrawCall) {
    GAME_REQUIRE_GL();
    Canvas* view = View("batch", Color::clear());
    auto* other = Object::New<Material>(Shader::Find("UI/Default"));
    // Four of the default material in two colours, then one of another
    // material, then two more of the default: three runs.
    for (int i = 0; i < 4; ++i) {
        Add<Image>("a" + std::to_string(i), Rect(static_cast<float>(i), 0, 1, 1), view->transform(),
                   i % 2 == 0 ? Color::white() : Color(1.0f, 0.0f, 0.0f, 1.0f));
    }
    Add<Image>("b", Rect(5, 0, 1, 1), view->transform())->set_material(other);
    Add<Image>("c0", Rect(7, 0, 1, 1), view->transform());
    Add<Image>("c1", Rect(8, 0, 1, 1), view->transform());
    const Picture p = Draw(TargetOf(view));
    EXPECT_EQ(renderer().stats().stateRuns, 3);
    EXPECT_EQ(renderer().stats().drawCalls, 3);
    EXPECT_EQ(renderer().stats().passes, 2) << "the camera's and the (empty) overlay pass";
    EXPECT_TRUE(Near(p.At(1, 0), Color32(255, 0, 0, 255))) << "the colours survive the shared call";
    EXPECT_TRUE(Near(p.At(2, 0), Color32(255, 255, 255, 255)));
}

TEST_F(GlRendererTest, PicturesUploadWhenAppliedAndTheirGlTexturesGoWithThem) {
    GAME_REQUIRE_GL();
    Canvas* view = View("uploads", Color::clear());
    auto* picture = Object::New<Texture2D>(1, 1);
    picture->SetPixel(0, 0, Color(1.0f, 0.0f, 0.0f, 1.0f));
    picture->Apply();
    Add<RawImage>("shown", Rect(0, 0, 4, 4), view->transform())->set_texture(picture);
    EXPECT_TRUE(Near(Draw(TargetOf(view)).At(1, 1), Color32(255, 0, 0, 255)));
    const int held = renderer().stats().textures;

    picture->SetPixel(0, 0, Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(Near(Draw(TargetOf(view)).At(1, 1), Color32(255, 0, 0, 255))) << "not applied yet";
    picture->Apply();
    EXPECT_TRUE(Near(Draw(TargetOf(view)).At(1, 1), Color32(0, 255, 0, 255)));

    Object::Destroy(picture);
    Draw(TargetOf(view));
    EXPECT_EQ(renderer().stats().textures, held - 1);
}

// Pixels of the middle row whose alpha lies strictly between nearly clear
// and nearly opaque: the width of a blurred edge.
int EdgeWidth(const Picture& p) {
    int n = 0;
    for (int x = 0; x < p.width; ++x) {
        const int a = p.At(x, p.height / 2).a;
        if (a > 8 && a < 247) ++n;
    }
    return n;
}

TEST_F(GlRendererTest, TheCameraBlurWidensAnEdgeWithSizeAndIterationsAndIsOffWhenDisabled) {
    GAME_REQUIRE_GL();
    Canvas* view = View("blurred", Color::clear(), 48);
    Add<Image>("white half", Rect(0, 0, 24, 48), view->transform());
    auto* blur = view->worldCamera()->gameObject()->AddComponent<CameraBlur>();
    struct Step {
        bool enabled;
        float size;
        int iterations;
    };
    const Step steps[] = {{false, 3.0f, 2}, {true, 0.0f, 1}, {true, 0.5f, 1}, {true, 1.0f, 1},
                          {true, 2.0f, 1},  {true, 2.0f, 2}, {true, 3.0f, 2}};
    std::vector<int> widths;
    Picture widest;
    for (const Step& step : steps) {
        blur->set_enabled(step.enabled);
        blur->set_blurSize(step.size);
        blur->set_blurIterations(step.iterations);
        widest = Draw(TargetOf(view));
        widths.push_back(EdgeWidth(widest));
    }
    EXPECT_EQ(widths[0], 0) << "disabled: the edge stays sharp";
    for (std::size_t i = 2; i < widths.size(); ++i) {
        EXPECT_GT(widths[i], widths[i - 1]) << "step " << i << " of " << ::testing::PrintToString(widths);
    }
    EXPECT_GT(widest.At(1, 24).a, 200);
    EXPECT_LT(widest.At(46, 24).a, 55);
    EXPECT_TRUE(MatchesReference(widest, ReferenceFile("engine", "blur-size-3-twice"), 3));
}

TEST_F(GlRendererTest, TheScreenOverlayCoversOutsideItsRadiusAndFadeClosesTheHole) {
    GAME_REQUIRE_GL();
    // A camera onto the screen clears it white; the overlay canvas draws last.
    GameObject::Create("screen camera")->AddComponent<Camera>()->set_backgroundColor(Color::white());
    auto* overlayCanvas = GameObject::CreateWithRect("overlay canvas")->AddComponent<Canvas>();
    auto* overlay = Add<Image>("overlay", Rect(0, 0, kSize, kSize), overlayCanvas->transform());
    auto* material = Object::New<Material>(Shader::Find("UI/Screen Overlay"));
    material->set_color(Color(0.0f, 0.0f, 0.0f, 1.0f));
    material->SetFloat("_Radius", 0.25f);
    material->SetVector("_Center", Vector4(0.5f, 0.5f, 1.0f, 1.0f));
    material->SetFloat("_Fade", 1.0f);
    overlay->set_material(material);
    auto* screen = Object::New<RenderTexture>(kSize, kSize, 24);

    Player::RunFrame();
    RenderScene(screen);
    const Picture open = ReadTarget(screen);
    EXPECT_TRUE(Near(open.At(12, 12), Color32(255, 255, 255, 255))) << "the centre is clear";
    EXPECT_TRUE(Near(open.At(15, 12), Color32(255, 255, 255, 255)));
    EXPECT_TRUE(Near(open.At(20, 12), Color32(0, 0, 0, 255))) << "outside the radius: covered";
    EXPECT_TRUE(Near(open.At(0, 0), Color32(0, 0, 0, 255)));
    EXPECT_TRUE(MatchesReference(open, ReferenceFile("engine", "screen-overlay"), 2));

    material->SetFloat("_Fade", 0.5f);
    RenderScene(screen);
    EXPECT_TRUE(Near(ReadTarget(screen).At(12, 12), Color32(128, 128, 128, 255), 2)) << "half closed";
    material->SetFloat("_Fade", 0.0f);
    RenderScene(screen);
    EXPECT_TRUE(Near(ReadTarget(screen).At(12, 12), Color32(0, 0, 0, 255))) << "closed";
}

// The renderer's own memory is counted by the render benchmark (operator
// new): the sanitizer's malloc hooks here would count the GL driver's
// allocations too (llvmpipe allocates inside glClear and glBufferSubData).
// What a test can see is that a steady frame makes no new device objects.
TEST_F(GlRendererTest, ASteadyFrameMakesNoNewDeviceObjects) {
    GAME_REQUIRE_GL();
    Canvas* inner = View("inner", Color::clear(), 12, -10.0f);
    Add<Image>("green", Rect(0, 0, 6, 12), inner->transform(), Color(0.0f, 1.0f, 0.0f, 1.0f));
    inner->worldCamera()->gameObject()->AddComponent<CameraBlur>()->set_blurSize(1.0f);
    Canvas* view = View("steady", Color::clear());
    auto* mask = Add<Image>("mask", Rect(2, 2, 20, 20), view->transform());
    mask->gameObject()->AddComponent<Mask>();
    Add<RawImage>("shown", Rect(0, 0, 24, 24), mask->transform())->set_texture(TargetOf(inner));
    Draw(TargetOf(view));
    const RenderStats first = renderer().stats();
    for (int i = 0; i < 3; ++i) Draw(TargetOf(view));
    const RenderStats& steady = renderer().stats();
    EXPECT_EQ(steady.textures, first.textures);
    EXPECT_EQ(steady.textures, 3) << "two render textures and the white texture";
    EXPECT_EQ(steady.passes, 3);
    EXPECT_EQ(steady.drawCalls, first.drawCalls);
}

// A target GL cannot make is an ordinary failure: logged once, the rest of
// the frame drawn; device objects dropped with a lost context come back.
TEST_F(GlRendererTest, GlFailuresAreLoggedOnceAndLostDeviceObjectsAreRemade) {
    GAME_REQUIRE_GL();
    Canvas* good = View("good", Color(0.0f, 1.0f, 0.0f, 1.0f), 4);
    Canvas* huge = View("huge", Color(1.0f, 0.0f, 0.0f, 1.0f), 4);
    // Far beyond any GL's largest texture.
    TargetOf(huge)->Release();
    TargetOf(huge)->set_width(1 << 20);
    Add<Image>("on huge", Rect(0, 0, 4, 4), huge->transform());
    LogCapture log;
    EXPECT_TRUE(Near(Draw(TargetOf(good)).At(1, 1), Color32(0, 255, 0, 255)));
    const int errors = log.Count(LogLevel::Error);
    EXPECT_GE(errors, 1);
    EXPECT_TRUE(log.Contains("\"huge\"", LogLevel::Error));
    EXPECT_TRUE(Near(Draw(TargetOf(good)).At(1, 1), Color32(0, 255, 0, 255)));
    EXPECT_EQ(log.Count(LogLevel::Error), errors) << "each failure once";

    // After a lost context every GL name is forgotten and made again.
    Object::Destroy(huge->worldCamera()->gameObject());
    renderer().InvalidateDeviceObjects();
    good->worldCamera()->set_backgroundColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(Near(Draw(TargetOf(good)).At(1, 1), Color32(0, 0, 255, 255)));
    EXPECT_EQ(log.Count(LogLevel::Error), errors);
}

}  // namespace
}  // namespace engine
