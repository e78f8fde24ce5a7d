/*
 * Follows render textures through creation, release and reuse, for ones made directly and ones
 * borrowed from the temporary pool. Release gives up the storage but keeps the object with its
 * name and size, and a later use creates the storage again. Temporary textures are matched by
 * their description and dropped after standing idle.
 */
#include "engine/RenderTexture.h"

#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/tests/EngineFixture.h"

namespace engine {
namespace {

using RenderTextureTest = EngineTest;

TEST_F(RenderTextureTest, ReleasedTextureStaysUsable) {
    auto* rt = Object::New<RenderTexture>(350, 350, 24, RenderTextureFormat::ARGB32);
    rt->set_name("view");
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_TRUE(rt->Create());
    EXPECT_EQ(rt->GetRawData().size(), 350u * 350u * 4u);
    EXPECT_EQ(rt->depth(), 24);

    LogCapture log;
    rt->set_width(10);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "no size change while created";
    EXPECT_EQ(rt->width(), 350);

    // The handle reads as null once its object is destroyed, so it shows that Release leaves the
    // object alive.
    Ref<RenderTexture> handle(rt);
    rt->Release();
    EXPECT_TRUE(handle != nullptr);
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_EQ(rt->name(), "view");
    EXPECT_EQ(rt->width(), 350);
    rt->set_width(100);
    EXPECT_EQ(rt->width(), 100);
    // Reading the data brings the storage back at the new width, four bytes per pixel.
    EXPECT_EQ(rt->GetRawData().size(), 100u * 350u * 4u) << "created again on use";
    EXPECT_TRUE(rt->IsCreated());

    RenderTexture::set_active(rt);
    EXPECT_EQ(RenderTexture::active(), rt);
    // Destroying the active texture must also clear the active slot, or it would point at a dead
    // object.
    Object::DestroyImmediate(rt);
    EXPECT_EQ(RenderTexture::active(), nullptr);
}

TEST_F(RenderTextureTest, TemporaryTexturesAreReusedByDescription) {
    RenderTexture* a = RenderTexture::GetTemporary(64, 32, 24);
    RenderTexture* b = RenderTexture::GetTemporary(64, 32, 24);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b) << "a texture in use is not handed out twice";
    EXPECT_TRUE(a->isTemporary());
    EXPECT_TRUE(a->IsCreated());

    RenderTexture::ReleaseTemporary(a);
    EXPECT_EQ(RenderTexture::GetTemporary(64, 32, 24), a) << "the released one comes back";
    RenderTexture::ReleaseTemporary(a);
    RenderTexture* other = RenderTexture::GetTemporary(64, 32, 16);
    EXPECT_NE(other, a) << "another depth is another texture";
    // This drops the storage of a texture waiting in the pool, so the next request has to create
    // it again before handing it out.
    a->Release();
    EXPECT_EQ(RenderTexture::GetTemporary(64, 32, 24), a);
    EXPECT_TRUE(a->IsCreated()) << "handed out created";
    // The three are a, b and the one of depth 16; reuse adds none.
    EXPECT_EQ(RenderTexture::TemporaryCount(), 3);

    LogCapture log;
    RenderTexture::ReleaseTemporary(b);
    RenderTexture::ReleaseTemporary(b);
    auto* own = Object::New<RenderTexture>(8, 8, 0);
    RenderTexture::ReleaseTemporary(own);
    // The first return of b is valid; the second one and the return of own are logged.
    EXPECT_EQ(log.Count(LogLevel::Error), 2) << "twice given back, and not a temporary one";

    // Released textures left alone for long go away.
    Ref<RenderTexture> idle(b);
    // One frame past the lifetime, counted from the return of b above.
    Player::RunFrames(RenderTexture::kTemporaryLifetimeFrames + 1);
    RenderTexture::GetTemporary(8, 8);
    EXPECT_TRUE(idle == nullptr);
}

}  // namespace
}  // namespace engine
