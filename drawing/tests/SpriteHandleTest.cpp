/*
 * Checks that a sprite handle takes its size from its sprite and reports zero when it has none,
 * whether none was given, null was given or the sprite was destroyed later. The tests free what
 * they create, the sprite before its texture.
 */
#include "drawing/SpriteHandle.h"

#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

namespace game {
namespace {

TEST(SpriteHandleTest, AHandleReportsItsSpritesSize) {
    auto* texture = engine::Object::New<engine::Texture2D>(64, 32);
    engine::Sprite* sprite = engine::Sprite::Create(texture, engine::Rect(2, 4, 30, 20));
    ASSERT_NE(sprite, nullptr);
    SpriteHandle handle(sprite);
    // The size comes from the rect's width and height, 30 by 20, not from the 64 by 32 texture.
    EXPECT_EQ(handle.Width(), 30.0f);
    EXPECT_EQ(handle.Height(), 20.0f);
    EXPECT_EQ(handle.GetSprite(), sprite);
    engine::Object::DestroyImmediate(sprite);
    engine::Object::DestroyImmediate(texture);
}

TEST(SpriteHandleTest, WithoutALiveSpriteTheSizeIsZero) {
    SpriteHandle none;
    EXPECT_EQ(none.Width(), 0.0f);
    EXPECT_EQ(none.Height(), 0.0f);
    EXPECT_EQ(none.GetSprite(), nullptr);
    SpriteHandle null(nullptr);
    EXPECT_EQ(null.Width(), 0.0f);

    auto* texture = engine::Object::New<engine::Texture2D>(16, 16);
    engine::Sprite* sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 16, 8));
    ASSERT_NE(sprite, nullptr);
    SpriteHandle destroyed(sprite);
    // The texture outlives the checks below, so the zero size is due to the lost sprite alone.
    engine::Object::DestroyImmediate(sprite);
    EXPECT_EQ(destroyed.Width(), 0.0f);
    EXPECT_EQ(destroyed.Height(), 0.0f);
    // The stored handle, which reads as null once its sprite is gone.
    EXPECT_EQ(destroyed.GetSprite(), nullptr);
    engine::Object::DestroyImmediate(texture);
}

}  // namespace
}  // namespace game
