/*
 * Checks the geometry a Sprite derives from its texture, rectangle, pivot and pixels per unit, and
 * which inputs Create turns down. Create returns null with one error line for bad input, while a
 * sprite already made outlives its texture and has to cope without it.
 */
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/Debug.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

using SpriteTest = EngineTest;

TEST_F(SpriteTest, TextureCoordinatesAreTheRectOverTheTextureSize) {
    auto* texture = Object::New<Texture2D>(200, 100);
    texture->set_name("sheet");
    Sprite* s = Sprite::Create(texture, Rect(50.0f, 25.0f, 100.0f, 50.0f), {0.5f, 0.5f}, 100.0f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->texture(), texture);
    EXPECT_EQ(s->rect(), Rect(50.0f, 25.0f, 100.0f, 50.0f));
    // Offsets and sizes are divided by the texture size: 50/200 and 25/100 give 0.25, 100/200 and
    // 50/100 give 0.5. outerUV holds two corners instead, so its far one is 0.25 + 0.5 = 0.75.
    EXPECT_EQ(s->uvRect(), Rect(0.25f, 0.25f, 0.5f, 0.5f));
    const Vector4 uv = s->outerUV();
    EXPECT_FLOAT_EQ(uv.x, 0.25f);
    EXPECT_FLOAT_EQ(uv.y, 0.25f);
    EXPECT_FLOAT_EQ(uv.z, 0.75f);
    EXPECT_FLOAT_EQ(uv.w, 0.75f);
    EXPECT_EQ(s->name(), "sheet");

    // The pivot is reported in pixels, as the engine does; bounds in units.
    EXPECT_EQ(s->pivot(), Vector2(50.0f, 25.0f));
    EXPECT_EQ(s->bounds().size(), Vector3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(s->bounds().center(), Vector3::zero());

    // A pivot outside the rectangle is kept as given.
    Sprite* off = Sprite::Create(texture, Rect(0.0f, 0.0f, 200.0f, 100.0f), {-0.5f, 1.5f}, 100.0f);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->normalizedPivot(), Vector2(-0.5f, 1.5f));
    // The centre is measured from the pivot: (0.5 - pivot) times the size of 2 by 1 units, so (0.5
    // + 0.5) * 2 = 2 and (0.5 - 1.5) * 1 = -1.
    EXPECT_EQ(off->bounds().center(), Vector3(2.0f, -1.0f, 0.0f));
}

TEST_F(SpriteTest, UnmakeableSpritesAreNullWithOneErrorLine) {
    auto* texture = Object::New<Texture2D>(64, 32);
    // Held in memory, so that the test can hand over a destroyed texture.
    Object::FreeHold hold;
    auto* dead = Object::New<Texture2D>(64, 32);
    Object::DestroyImmediate(dead);
    // Comparisons with NaN are false, so a plain "less than zero" or "past the edge" test would
    // let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Texture2D* texture;
        Rect rect;
        float pixelsPerUnit;
    } cases[] = {
        {"no texture", nullptr, Rect(0, 0, 8, 8), 100.0f},
        {"destroyed texture", dead, Rect(0, 0, 8, 8), 100.0f},
        {"past the right edge", texture, Rect(60, 0, 8, 8), 100.0f},
        {"past the top edge", texture, Rect(0, 30, 8, 8), 100.0f},
        {"left of the texture", texture, Rect(-1, 0, 8, 8), 100.0f},
        {"empty", texture, Rect(0, 0, 0, 8), 100.0f},
        {"not a number", texture, Rect(nan, 0, 8, 8), 100.0f},
        {"no pixels per unit", texture, Rect(0, 0, 8, 8), 0.0f},
    };
    // Each case breaks one rule; for instance 60 + 8 = 68 passes the width of 64, and 30 + 8 = 38
    // the height of 32.
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(Sprite::Create(c.texture, c.rect, {0.5f, 0.5f}, c.pixelsPerUnit), nullptr) << c.what;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.what;
    }
    // The whole texture, edges included, is fine.
    EXPECT_NE(Sprite::Create(texture, Rect(0, 0, 64, 32)), nullptr);
}

TEST_F(SpriteTest, DestroyedTextureLeavesTheSpriteWithoutOne) {
    auto* texture = Object::New<Texture2D>(16, 16);
    Ref<Sprite> s = Sprite::Create(texture, Rect(0, 0, 16, 16));
    Object::DestroyImmediate(texture);
    ASSERT_TRUE(s != nullptr);
    EXPECT_EQ(s->texture(), nullptr);
    // With no texture size to divide by, the whole unit square is returned.
    EXPECT_EQ(s->uvRect(), Rect(0.0f, 0.0f, 1.0f, 1.0f));
}

}  // namespace
}  // namespace engine
