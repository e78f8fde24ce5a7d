/*
 * Checks Text from its settings to the mesh on its canvas renderer, using real fonts installed on
 * the machine. A test sets up a Text, runs a frame so that the canvas rebuilds it, and then reads
 * vertices, colours and texture. Glyph boxes and coordinates come from the font's atlas, which is
 * filled as characters are asked for and can grow, so coordinates hold only for one atlas
 * generation. Measurements such as preferredHeight are read without running a frame.
 */
#include "engine/Text.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/CanvasDrawList.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/Shadow.h"
#include "engine/tests/AllocationCounter.h"
#include "engine/tests/TempFolder.h"
#include "engine/tests/UiFixture.h"

namespace engine {
namespace {

class TextTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        font = Font::FindSystemFont("DejaVu Sans");
        // The tests measure this particular font, so a missing one stops each test here and never
        // reaches the body with a null font.
        ASSERT_NE(font, nullptr) << "fonts-dejavu-core is not installed";
    }

    // The object name "label" matters: the draw list description is searched for it.
    Text* AddText(const std::string& content, Rect rect, int size = 20) {
        Text* t = Add<Text>("label", rect);
        t->set_font(font);
        t->set_fontSize(size);
        t->set_text(content);
        return t;
    }

    // The mesh the canvas renderer got in the last canvas update.
    static const Mesh& MeshOf(const Text* t) { return *t->canvasRenderer()->GetMesh(); }

    Font* font = nullptr;
};

TEST_F(TextTest, DrawsOneQuadPerVisibleGlyphFromTheFontAtlas) {
    Text* t = AddText("A B", Rect(0, 0, 200, 40));
    Player::RunFrame();
    EXPECT_EQ(MeshOf(t).vertexCount(), 8);  // the space draws nothing
    EXPECT_EQ(t->mainTexture(), font->texture());
    EXPECT_EQ(t->canvasRenderer()->GetTexture(), font->texture());
    // The glyph's texels hold coverage in alpha under white.
    CharacterInfo a;
    ASSERT_TRUE(font->GetCharacterInfo(U'A', 20, a));
    EXPECT_FALSE(a.missing);
    EXPECT_GT(a.maxX, a.minX);
    float alpha = 0.0f;
    // Atlas coordinates are fractions of the texture size, so multiplying by width and height
    // gives the texel where the glyph's box starts. The loop below then adds up the alpha over the
    // box, which shows that the glyph was really drawn into the atlas.
    const int x0 = static_cast<int>(a.uvBottomLeft.x * static_cast<float>(font->texture()->width()));
    const int y0 = static_cast<int>(a.uvBottomLeft.y * static_cast<float>(font->texture()->height()));
    for (int y = 0; y < a.maxY - a.minY; ++y) {
        for (int x = 0; x < a.maxX - a.minX; ++x) alpha += font->texture()->GetPixel(x0 + x, y0 + y).a;
    }
    EXPECT_GT(alpha, 10.0f);
    // It reaches the draw list as any graphic does, drawn from the atlas.
    CanvasDrawList list;
    list.AddCanvas(*canvas);
    EXPECT_NE(list.Describe().find("label tex=Font atlas of DejaVu Sans"), std::string::npos) << list.Describe();
    // Two quads of two triangles each, 12 indices.
    EXPECT_EQ(list.commands().at(0).indexCount, 12);
    // Vertex colours carry the graphic's colour.
    t->set_color(Color(1, 0, 0, 1));
    // The mesh keeps the old colours until a frame rebuilds it.
    Player::RunFrame();
    EXPECT_EQ(MeshOf(t).colors32()[0], Color32(255, 0, 0, 255));
}

TEST_F(TextTest, MissingCharactersDrawTheFontsBoxAndBadBytesDrawTheReplacementGlyph) {
    LogCapture log;
    CharacterInfo box;
    ASSERT_TRUE(font->GetCharacterInfo(0x0378, 20, box));  // unassigned
    EXPECT_TRUE(box.missing);
    EXPECT_GT(box.maxX, box.minX);
    EXPECT_GT(box.maxY, box.minY);
    // The first two bytes are the UTF-8 form of U+0378, the unassigned character asked for above;
    // 0xFF can never occur in UTF-8. Each draws one quad, giving 8 vertices.
    Text* t = AddText("\xCD\xB8\xFF", Rect(0, 0, 200, 40));
    Player::RunFrame();
    EXPECT_EQ(MeshOf(t).vertexCount(), 8);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(TextTest, PreferredHeightCountsWrappedLines) {
    const float line = font->LineHeight(20);
    struct Case {
        const char* text;
        float width;
        float spacing;
        int lines;
    };
    // The same Text is reused for all cases, so a height remembered from an earlier width, text or
    // spacing would show up as a failure.
    Text* t = AddText("", Rect(0, 0, 100, 40));
    for (const Case& c : {Case{"one", 400, 1, 1}, Case{"one two three four", 400, 1, 1},
                          Case{"one two three four", 60, 1, 4}, Case{"one\ntwo", 400, 1.5f, 2},
                          Case{"", 400, 1, 1}}) {
        SCOPED_TRACE(c.text);
        t->rectTransform()->set_sizeDelta(Vector2(c.width, 40));
        t->set_text(c.text);
        t->set_lineSpacing(c.spacing);
        // Spacing scales every line, the last included: two lines at 1.5 are 3 line heights. Empty
        // text still counts as one line.
        EXPECT_FLOAT_EQ(t->preferredHeight(), static_cast<float>(c.lines) * line * c.spacing);
    }
    t->set_font(nullptr);
    EXPECT_EQ(t->preferredHeight(), 0.0f);
}

TEST_F(TextTest, ScaledCanvasRasterisesAtThePixelSize) {
    canvas->set_scaleFactor(2.0f);
    Text* t = AddText("one two", Rect(0, 0, 400, 100), 10);
    // Size 10 at scale 2 is laid out with the metrics of 20 pixels and divided back by 2, which
    // need not equal the metrics of size 10.
    EXPECT_FLOAT_EQ(t->preferredHeight(), font->LineHeight(20) / 2.0f);
    Player::RunFrame();
    CharacterInfo o;
    ASSERT_TRUE(font->GetCharacterInfo(U'o', 20, o));
    const Bounds b = MeshOf(t).bounds();
    // The first glyph's quad is its 20-pixel box at half size.
    EXPECT_FLOAT_EQ(MeshOf(t).vertices()[2].x - MeshOf(t).vertices()[0].x,
                    static_cast<float>(o.maxX - o.minX) / 2.0f);
    // One line of size 10 stays below 12 units; glyphs left at their 20-pixel size would be
    // taller.
    EXPECT_LT(b.size().y, 12.0f);
}

TEST_F(TextTest, AtlasGrowthKeepsGlyphsWhereTheirCoordinatesSay) {
    CharacterInfo before;
    ASSERT_TRUE(font->GetCharacterInfo(U'W', 60, before));
    // Samples the texel in the middle of the glyph's box, to be found again after the atlas has
    // grown.
    const Color32 probe = font->texture()->GetPixel32(
        static_cast<int>((before.uvBottomLeft.x + before.uvTopRight.x) * 0.5f * static_cast<float>(font->texture()->width())),
        static_cast<int>((before.uvBottomLeft.y + before.uvTopRight.y) * 0.5f * static_cast<float>(font->texture()->height())));
    const unsigned generation = font->atlasGeneration();
    for (char32_t c = 0x410; c < 0x450; ++c) {  // Cyrillic at a large size fills the first atlas
        CharacterInfo info;
        font->GetCharacterInfo(c, 60, info);
    }
    EXPECT_NE(font->atlasGeneration(), generation);
    CharacterInfo after;
    // The earlier coordinates are stale once the generation changes, so the glyph has to be looked
    // up again.
    ASSERT_TRUE(font->GetCharacterInfo(U'W', 60, after));
    // The same texel is a smaller fraction of a wider texture: texel 50 lies at 0.5 of a width of
    // 100 but at 0.25 of 200.
    EXPECT_LT(after.uvTopRight.x, before.uvTopRight.x);
    const Color32 again = font->texture()->GetPixel32(
        static_cast<int>((after.uvBottomLeft.x + after.uvTopRight.x) * 0.5f * static_cast<float>(font->texture()->width())),
        static_cast<int>((after.uvBottomLeft.y + after.uvTopRight.y) * 0.5f * static_cast<float>(font->texture()->height())));
    EXPECT_EQ(again, probe);
}

TEST_F(TextTest, ShadowDrawsAnOffsetCopyBelowTheText) {
    Text* t = AddText("I", Rect(0, 0, 200, 40));
    t->set_color(Color(1, 1, 1, 0.5f));
    auto* shadow = t->gameObject()->AddComponent<Shadow>();
    shadow->set_effectDistance(Vector2(2, -3));
    Player::RunFrame();
    const Mesh& m = MeshOf(t);
    ASSERT_EQ(m.vertexCount(), 12);  // two quads as a triangle stream
    // Vertices 0 to 5 are the shadow and 6 to 11 the text. The shadow comes first so that the text
    // is drawn over it.
    EXPECT_EQ(m.vertices()[0], m.vertices()[6] + Vector3(2, -3, 0));
    EXPECT_EQ(m.colors32()[0], Color32(0, 0, 0, 63));  // half the shadow's 0.5 alpha
    // 0.5 * 255 is 127.5 and the fraction is dropped; the shadow's quarter of 255, 63.75, becomes
    // 63 in the same way.
    EXPECT_EQ(m.colors32()[6], Color32(255, 255, 255, 127));
    shadow->set_enabled(false);
    Player::RunFrame();
    // Without the effect the mesh goes back to four shared vertices per glyph.
    EXPECT_EQ(MeshOf(t).vertexCount(), 4);
}

TEST_F(TextTest, ATextRebuiltEveryFrameAllocatesNothingOnceItsGlyphsAreIn) {
    if (!testing::AllocationCounter::Sanitized()) GTEST_SKIP() << "allocations are counted in the sanitized build only";
    ASSERT_TRUE(testing::AllocationCounter::Available());
    Text* t = AddText("Do you want to start a new game? Your progress will be lost.", Rect(0, 0, 200, 100));
    t->gameObject()->AddComponent<Shadow>();
    // Changing the colour forces a rebuild in each frame. Even frames are white and odd ones red,
    // so after an even number of frames the next call starts with a change as well.
    auto flicker = [t](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            t->set_color((frame & 1) != 0 ? Color::red() : Color::white());
            Player::RunFrame();
        }
    };
    flicker(4);  // warm up: the rebuild queues reach their size
    testing::AllocationCounter::Start();
    flicker(20);
    EXPECT_EQ(testing::AllocationCounter::Stop(), 0);
    // Guards against a count of zero that only means nothing was drawn.
    EXPECT_GT(MeshOf(t).vertexCount(), 100);
}

TEST_F(TextTest, FontsComeFromFontconfigOnceAndFromResourceFiles) {
    EXPECT_EQ(Font::FindSystemFont("DejaVu Sans"), font);
    EXPECT_NE(font->file().string().find("DejaVuSans"), std::string::npos);
    Font* cjk = Font::FindSystemFont("Noto Sans CJK JP");
    ASSERT_NE(cjk, nullptr) << "fonts-noto-cjk is not installed";
    EXPECT_TRUE(cjk->HasCharacter(0x65E5));
    // A font file in the resources, by path without extension.
    {
        testing::TempFolder temp;
        temp.Write("root/fonts/body.ttf", testing::ReadFile(font->file()));
        ASSERT_TRUE(Resources::SetRoot(temp.path() / "root"));
        Font* body = Font::Load("fonts/body");
        ASSERT_NE(body, nullptr);
        // A second load by the same path gives the same object, as with other resources.
        EXPECT_EQ(Font::Load("fonts/body"), body);
        EXPECT_EQ(body->familyName(), "DejaVu Sans");
        // Fonts are told apart by where they were loaded from: the same bytes under a resource
        // path make a separate object from the system font.
        EXPECT_NE(body, font);
        // The root must move off the temporary folder before the end of this block deletes it.
        ASSERT_TRUE(Resources::SetRoot(testing::DemoResources()));
    }
    LogCapture log;
    EXPECT_EQ(Font::Load("no/such/font"), nullptr);
    EXPECT_EQ(Font::Load("../escape"), nullptr);
    EXPECT_TRUE(log.Contains("no/such/font", LogLevel::Error));
    EXPECT_EQ(Font::CreateFromFile("/nonexistent.ttf"), nullptr);
    // A destroyed font takes its atlas with it, and a later lookup makes a new one.
    Ref<Texture2D> atlas(cjk->texture());
    Object::DestroyImmediate(cjk);
    EXPECT_EQ(atlas, nullptr);
    EXPECT_NE(Font::FindSystemFont("Noto Sans CJK JP"), nullptr);
}

}  // namespace
}  // namespace engine
