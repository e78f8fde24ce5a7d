// The legacy texts as the frame builder draws them: which ones reach which
// pass, where their glyphs land, the pictures they make through the GL
// renderer, and a steady frame with them allocating nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/GUIText.h"
#include "engine/Image.h"
#include "engine/RenderFrame.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"
#include "engine/tests/AllocationCounter.h"
#include "engine/tests/UiFixture.h"
#include "engine/tests/support/RenderTestSupport.h"

namespace engine {
namespace {

// A code point no font has: it draws as the font's missing-glyph box.
const std::string kUnassigned = "\xCD\xB8";

struct Box {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};

class LegacyTextTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        font = Font::FindSystemFont("DejaVu Sans");
        ASSERT_NE(font, nullptr) << "fonts-dejavu-core is not installed";
    }

    GUIText* AddGuiText(const std::string& name, const std::string& text, Vector2 viewport, int size = 20) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(Vector3(viewport.x, viewport.y, 0.0f));
        auto* t = go->AddComponent<GUIText>();
        t->set_font(font);
        t->set_fontSize(size);
        t->set_text(text);
        return t;
    }

    TextMesh* AddTextMesh(const std::string& name, const std::string& text, Vector3 position, int size = 20) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(position);
        auto* t = go->AddComponent<TextMesh>();
        t->set_font(font);
        t->set_fontSize(size);
        t->set_text(text);
        return t;
    }

    // An orthographic camera at z = -10 looking along +z, showing size world
    // units from the bottom to the top of a width x height target.
    Camera* AddCamera(const std::string& name, int width, int height, float size) {
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
        auto* cam = go->AddComponent<Camera>();
        cam->set_orthographic(true);
        cam->set_orthographicSize(size * 0.5f);
        auto* target = Object::New<RenderTexture>(width, height, 24);
        target->set_name(name);
        cam->set_targetTexture(target);
        return cam;
    }

    const RenderFrame& Build() {
        Player::RunFrame();
        frame.Build();
        return frame;
    }
    const CameraPass& Overlay() const { return frame.pass(frame.passCount() - 1); }

    // The box of the vertices (count from first, all by default) of the
    // pass's command named name.
    static Box BoxOf(const CameraPass& pass, const std::string& name, int first = 0, int count = -1) {
        Box b;
        bool found = false;
        for (const DrawCommand& c : pass.draws.commands()) {
            if (c.component == nullptr || c.component->name() != name) continue;
            const int end = count < 0 ? c.vertexCount : first + count;
            EXPECT_LE(end, c.vertexCount);
            for (int i = first; i < end && i < c.vertexCount; ++i) {
                const Vector3& p = pass.draws.positions()[static_cast<std::size_t>(c.firstVertex + i)];
                if (!found || p.x < b.x0) b.x0 = p.x;
                if (!found || p.y < b.y0) b.y0 = p.y;
                if (!found || p.x > b.x1) b.x1 = p.x;
                if (!found || p.y > b.y1) b.y1 = p.y;
                found = true;
            }
        }
        EXPECT_TRUE(found) << name << " is not drawn in:\n" << pass.draws.Describe();
        return b;
    }

    Font* font = nullptr;
    RenderFrame frame;
};

TEST_F(LegacyTextTest, OnlyActiveEnabledTextsWithAFontReachTheirPasses) {
    Camera* cam = AddCamera("camera", 64, 64, 16.0f);
    Camera* blind = AddCamera("blind", 64, 64, 16.0f);
    blind->set_cullingMask(0);
    AddGuiText("shown", "Hi", Vector2(0.1f, 0.5f));
    AddGuiText("disabled", "Hi", Vector2(0.1f, 0.5f))->set_enabled(false);
    AddGuiText("inactive", "Hi", Vector2(0.1f, 0.5f))->gameObject()->SetActive(false);
    AddGuiText("no font", "Hi", Vector2(0.1f, 0.5f))->set_font(nullptr);
    AddGuiText("blank", "  ", Vector2(0.1f, 0.5f));
    GameObject* parent = GameObject::Create("parent");
    AddGuiText("under inactive", "Hi", Vector2(0.1f, 0.5f))->transform()->SetParent(parent->transform());
    parent->SetActive(false);
    AddTextMesh("world", "Hi", Vector3::zero());
    AddTextMesh("behind", "Hi", Vector3(0.0f, 0.0f, -20.0f));
    AddTextMesh("hidden", "Hi", Vector3::zero())->gameObject()->SetActive(false);
    TextMesh* doomed = AddTextMesh("doomed", "Hi", Vector3::zero());
    GUIText* original = AddGuiText("original", "Hi", Vector2(0.5f, 0.5f));
    Object::Instantiate(original->gameObject())->set_name("clone");
    Object::Destroy(original->gameObject());
    Object::Destroy(doomed->gameObject());
    // An overlay canvas's image goes over the GUI texts.
    Add<Image>("canvas image", Rect(0, 0, 10, 10));

    Build();
    ASSERT_EQ(frame.passCount(), 3);
    const std::string overlay = Overlay().draws.Describe();
    EXPECT_EQ(overlay,
              "shown tex=Font atlas of DejaVu Sans box=(41,131)-(59,146) tris=4\n"
              "clone tex=Font atlas of DejaVu Sans box=(201,131)-(219,146) tris=4\n"
              "canvas image tex=White box=(0,0)-(10,10) tris=2\n");
    for (int i = 0; i < 2; ++i) {
        const CameraPass& p = frame.pass(i);
        SCOPED_TRACE(p.camera->name());
        const std::string drawn = p.draws.Describe();
        EXPECT_EQ(drawn.find("world") != std::string::npos, p.camera == cam) << drawn;
        EXPECT_EQ(drawn.find("behind"), std::string::npos) << "behind the camera";
        EXPECT_EQ(drawn.find("hidden"), std::string::npos);
        EXPECT_EQ(drawn.find("doomed"), std::string::npos);
    }

    // Enabled again, it draws again; its colour is the command's.
    for (GUIText* t : GUIText::allGuiTexts()) t->set_color(Color::red());
    GameObject* disabled = nullptr;
    for (Transform* root : Transform::Roots()) {
        if (root->gameObject()->name() == "disabled") disabled = root->gameObject();
    }
    ASSERT_NE(disabled, nullptr);
    disabled->GetComponent<GUIText>()->set_enabled(true);
    Build();
    EXPECT_NE(Overlay().draws.Describe().find("disabled"), std::string::npos);
    EXPECT_EQ(Overlay().draws.commands().at(0).color, Color::red());
}

TEST_F(LegacyTextTest, TheAnchorPutsTheTextBlockAtItsPointAndTheAlignmentLinesItUp) {
    // A GUI text at the screen's centre (200, 150) plus a pixel offset, by
    // anchor: which side of the point the block lies on.
    struct Case {
        TextAnchor anchor;
        bool rightOfPoint;  // else left of it
        bool abovePoint;    // else below it
    };
    const Case cases[] = {
        {TextAnchor::LowerLeft, true, true},
        {TextAnchor::UpperLeft, true, false},
        {TextAnchor::LowerRight, false, true},
        {TextAnchor::UpperRight, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        GUIText* t = AddGuiText("anchored", "Anchor", Vector2(0.5f, 0.5f));
        t->set_anchor(c.anchor);
        t->set_pixelOffset(Vector2(3.0f, -2.0f));
        Build();
        const Box b = BoxOf(Overlay(), "anchored");
        const float x = 203.0f;
        const float y = 148.0f;
        if (c.rightOfPoint) {
            EXPECT_GE(b.x0, x);
            EXPECT_LT(b.x0, x + 3.0f);
        } else {
            // A glyph may reach a pixel past its advance.
            EXPECT_LE(b.x1, x + 1.0f);
            EXPECT_GT(b.x1, x - 3.0f);
        }
        // The line box reaches past the glyphs by the descent or the gap above.
        if (c.abovePoint) {
            EXPECT_GT(b.y0, y);
            EXPECT_LT(b.y0, y + 8.0f);
        } else {
            EXPECT_LT(b.y1, y);
            EXPECT_GT(b.y1, y - 8.0f);
        }
        Object::DestroyImmediate(t->gameObject());
    }
    {
        GUIText* t = AddGuiText("centred", "Centre", Vector2(0.5f, 0.5f));
        t->set_anchor(TextAnchor::MiddleCenter);
        Build();
        const Box b = BoxOf(Overlay(), "centred");
        EXPECT_NEAR((b.x0 + b.x1) * 0.5f, 200.0f, 2.0f);
        EXPECT_NEAR((b.y0 + b.y1) * 0.5f, 150.0f, 4.0f);
        Object::DestroyImmediate(t->gameObject());
    }

    // A text mesh's lines, a short one under a long one, by alignment: where
    // the short one's glyphs lie within the long one's span. One world unit
    // is one pixel of the target; a pixel of the font is 0.1 x characterSize.
    AddCamera("camera", 200, 200, 200.0f);
    TextMesh* lines = AddTextMesh("lines", "MMMMMM\nMM", Vector3::zero());
    lines->set_characterSize(10.0f);
    struct Line {
        TextAlignment alignment;
        float leftShare;  // of the spare width left of the short line
    };
    for (const Line& l : {Line{TextAlignment::Left, 0.0f}, Line{TextAlignment::Center, 0.5f},
                          Line{TextAlignment::Right, 1.0f}}) {
        SCOPED_TRACE(static_cast<int>(l.alignment));
        lines->set_alignment(l.alignment);
        Build();
        const Box both = BoxOf(frame.pass(0), "lines");
        const Box longLine = BoxOf(frame.pass(0), "lines", 0, 24);
        const Box shortLine = BoxOf(frame.pass(0), "lines", 24, 8);
        EXPECT_EQ(both.x0, longLine.x0);
        const float spare = (longLine.x1 - longLine.x0) - (shortLine.x1 - shortLine.x0);
        EXPECT_NEAR(shortLine.x0 - longLine.x0, spare * l.leftShare, 1.5f);
        EXPECT_NEAR(both.x0, 100.0f, 3.0f) << "the upper-left anchor sits at the camera's centre";
        EXPECT_NEAR(both.y1, 100.0f, 5.0f);
    }
}

TEST_F(LegacyTextTest, ATextMeshFollowsItsTransformAndLineSpacing) {
    AddCamera("camera", 200, 200, 200.0f);
    TextMesh* t = AddTextMesh("mesh", "A\nA", Vector3::zero());
    t->set_characterSize(10.0f);
    t->set_anchor(TextAnchor::MiddleCenter);
    Build();
    const Box plain = BoxOf(frame.pass(0), "mesh");
    t->set_lineSpacing(2.0f);
    Build();
    const Box spaced = BoxOf(frame.pass(0), "mesh");
    EXPECT_NEAR((spaced.y1 - spaced.y0) - (plain.y1 - plain.y0), font->LineHeight(20), 1.0f);
    // Turned a quarter about z and halved: tall and thin, about the point.
    t->set_lineSpacing(1.0f);
    t->transform()->set_position(Vector3(20.0f, 10.0f, 0.0f));
    t->transform()->set_eulerAngles(Vector3(0.0f, 0.0f, 90.0f));
    t->transform()->set_localScale(Vector3(0.5f, 0.5f, 1.0f));
    Build();
    const Box turned = BoxOf(frame.pass(0), "mesh");
    EXPECT_NEAR(turned.x1 - turned.x0, (plain.y1 - plain.y0) * 0.5f, 1.0f);
    EXPECT_NEAR(turned.y1 - turned.y0, (plain.x1 - plain.x0) * 0.5f, 1.0f);
    EXPECT_NEAR((turned.x0 + turned.x1) * 0.5f, 120.0f, 3.0f);
    EXPECT_NEAR((turned.y0 + turned.y1) * 0.5f, 110.0f, 3.0f);
}

TEST_F(LegacyTextTest, APerspectiveCameraDrawsAFartherTextMeshSmallerAndAFarOneNotAtAll) {
    Camera* cam = AddCamera("camera", 200, 200, 200.0f);
    cam->set_orthographic(false);
    cam->set_fieldOfView(90.0f);
    cam->set_farClipPlane(100.0f);
    // The camera stands at z = -10.
    AddTextMesh("near", "Hi", Vector3(0.0f, 0.0f, 0.0f));
    AddTextMesh("far", "Hi", Vector3(0.0f, 0.0f, 10.0f));
    AddTextMesh("too far", "Hi", Vector3(0.0f, 0.0f, 95.0f));
    Build();
    const Box nearBox = BoxOf(frame.pass(0), "near");
    const Box farBox = BoxOf(frame.pass(0), "far");
    EXPECT_NEAR(farBox.x1 - farBox.x0, (nearBox.x1 - nearBox.x0) * 0.5f, 0.01f);
    EXPECT_NEAR(farBox.x0 - 100.0f, (nearBox.x0 - 100.0f) * 0.5f, 0.01f) << "towards the centre of the view";
    EXPECT_EQ(frame.pass(0).draws.Describe().find("too far"), std::string::npos);
    EXPECT_LT(frame.pass(0).draws.Describe().find("far"), frame.pass(0).draws.Describe().find("near"))
        << "the farther one first";

    // The corners go through the camera in one batch, which must give what
    // one point at a time does, to the bit.
    cam->transform()->set_eulerAngles(Vector3(10.0f, -30.0f, 5.0f));
    for (bool orthographic : {false, true}) {
        cam->set_orthographic(orthographic);
        std::vector<Vector3> points = {Vector3(1.5f, -2.0f, 7.0f), Vector3(-40.0f, 3.25f, 60.0f),
                                       Vector3(0.1f, 0.2f, 0.3f)};
        const std::vector<Vector3> world = points;
        cam->WorldToScreenPoints(points);
        for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i], cam->WorldToScreenPoint(world[i]));
    }
}

TEST_F(LegacyTextTest, AMissingCharacterDrawsTheFontsBoxAndLogsNothing) {
    LogCapture log;
    AddGuiText("missing", "A" + kUnassigned + "\xFF", Vector2(0.1f, 0.5f));
    AddCamera("camera", 64, 64, 64.0f);
    AddTextMesh("missing mesh", kUnassigned, Vector3::zero());
    Build();
    // One quad a character: the box, and the replacement glyph for the bad byte.
    EXPECT_NE(Overlay().draws.Describe().find("missing tex=Font atlas of DejaVu Sans"), std::string::npos);
    EXPECT_EQ(Overlay().draws.commands().at(0).indexCount, 18);
    EXPECT_EQ(frame.pass(0).draws.commands().at(0).indexCount, 6);
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
}

TEST_F(LegacyTextTest, AnArabicVowelMarkAfterItsLetterIsDrawnOverThatLetter) {
    // Shaped text in display order: final beh, fatha, then an initial kaf;
    // the mark belongs to the beh.
    const std::string shaped = "\xEF\xBA\x90\xD9\x8E\xEF\xBB\x9B";
    AddGuiText("marked", shaped, Vector2(0.0f, 0.5f));
    Build();
    const Box beh = BoxOf(Overlay(), "marked", 0, 4);
    const Box fatha = BoxOf(Overlay(), "marked", 4, 4);
    const Box kaf = BoxOf(Overlay(), "marked", 8, 4);
    EXPECT_GE(fatha.x0, beh.x0);
    EXPECT_LE(fatha.x1, beh.x1);
    EXPECT_LT(fatha.x1, kaf.x0 + 2.0f) << "not over the next letter";
    EXPECT_GT(fatha.y0, beh.y1) << "above it";
}

TEST_F(LegacyTextTest, ASteadyFrameWithLegacyTextsAllocatesNothing) {
    if (!testing::AllocationCounter::Sanitized()) GTEST_SKIP() << "allocations are counted in the sanitized build only";
    ASSERT_TRUE(testing::AllocationCounter::Available());
    AddCamera("camera", 64, 64, 16.0f);
    TextMesh* mesh = AddTextMesh("mesh", "12 fps", Vector3::zero());
    GUIText* gui = AddGuiText("gui", "12 fps", Vector2(0.5f, 0.5f));
    AddGuiText("still", "still", Vector2(0.1f, 0.1f));
    // Two texts whose glyphs are in the atlas, swapped every frame: laid out
    // again each time from buffers already grown.
    const std::string texts[2] = {"12 fps", "13 fps"};
    int frames = 0;
    const int render = Player::AddFrameCallback(Player::Phase::Render, [&] {
        ++frames;
        mesh->set_text(texts[frames & 1]);
        gui->set_text(texts[frames & 1]);
        frame.Build();
    });
    Player::RunFrames(10);
    testing::AllocationCounter::Start();
    Player::RunFrames(100);
    const long allocations = testing::AllocationCounter::Stop();
    Player::RemoveFrameCallback(render);

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(Overlay().draws.commands().size(), 2u);
    EXPECT_EQ(frame.pass(0).draws.commands().size(), 1u);
}

// The pictures: a text mesh turned in the world through a camera onto the
// screen, and over it GUI texts, one with the missing-glyph box; the ones
// switched off leave no mark.
TEST_F(LegacyTextTest, DrawsTextMeshesThroughTheCameraAndGuiTextsOverThem) {
    GAME_REQUIRE_GL();
    Screen::SetSize(96, 48);
    GameObject* camObject = GameObject::Create("camera");
    camObject->transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
    auto* cam = camObject->AddComponent<Camera>();
    cam->set_orthographic(true);
    cam->set_orthographicSize(24.0f);  // a world unit a pixel
    cam->set_backgroundColor(Color(0.1f, 0.1f, 0.3f, 1.0f));
    TextMesh* mesh = AddTextMesh("mesh", "Tilt", Vector3(-20.0f, 6.0f, 0.0f), 16);
    mesh->set_characterSize(10.0f);
    mesh->set_anchor(TextAnchor::MiddleCenter);
    mesh->set_color(Color(1.0f, 0.8f, 0.2f, 1.0f));
    mesh->transform()->set_eulerAngles(Vector3(0.0f, 0.0f, 20.0f));
    GUIText* gui = AddGuiText("gui", "Ab" + kUnassigned, Vector2(1.0f, 0.0f), 16);
    gui->set_anchor(TextAnchor::LowerRight);
    gui->set_pixelOffset(Vector2(-2.0f, 2.0f));
    AddGuiText("off", "XXXXXXXX", Vector2(0.0f, 0.0f), 30)->set_enabled(false);
    AddGuiText("inactive", "XXXXXXXX", Vector2(0.0f, 0.0f), 30)->gameObject()->SetActive(false);
    auto* screen = Object::New<RenderTexture>(96, 48, 24);
    Player::RunFrame();
    testing::RenderScene(screen);
    const testing::Picture p = testing::ReadTarget(screen);
    // Antialiased edges may differ by a step or two between Mesa builds.
    EXPECT_TRUE(testing::MatchesReference(p, testing::ReferenceFile("engine", "legacy-texts"), 8));
}

}  // namespace
}  // namespace engine
