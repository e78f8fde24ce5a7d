/*
 * Checks the life of a sprite frame and of the texture behind it: built from attributes, loaded at
 * first use, shared between frames of one path, unloaded after a spell of disuse and loaded again.
 * Time is counted in ticks of the unload routine, a coroutine that takes one step per engine frame
 * and examines one path in a step. The tests of unloading therefore start the routine, run frames
 * up to a chosen tick and look at the loaded texture around the limit. A last test covers the axis
 * selector.
 */
#include "content/SpriteFrame.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/ContentError.h"
#include "content/tests/SheetTestSupport.h"
#include "drawing/AxisSelector.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Player.h"
#include "engine/Texture2D.h"

namespace game {
namespace {

using engine::LogCapture;
using testing::CacheHost;

class SpriteFrameTest : public testing::SheetTest {
protected:
    // Starts the unload routine; its first step runs at once.
    void StartUnloading() {
        // The routine needs a live component to run on. Once it is started the tick stands at 1,
        // because step 0 is already made.
        host_ = engine::GameObject::Create("cache")->AddComponent<CacheHost>();
        host_->StartCoroutine(SpriteFrame::UnloadUnused());
    }
    // Runs frames until the routine has made the step at the given tick.
    void RunThroughTick(int tick) {
        while (SpriteFrame::Tick() <= tick) engine::Player::RunFrame();
    }

    CacheHost* host_ = nullptr;
};

TEST_F(SpriteFrameTest, AttributesGiveTheEightNumbersInOrderAndTheShortName) {
    LogCapture log;
    auto frame = SpriteFrame::FromAttributes(FrameAttributes("doors\\front\\open", {1, 2, 3, 4, 5, 6, 7, 8}),
                                             "sheets/doors/0");
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(frame->GetName(), "doors\\front\\open");
    EXPECT_EQ(frame->GetShortName(), "open") << "after the last backslash";
    EXPECT_EQ(frame->GetTexturePath(), "sheets/doors/0");
    // Filled with 1 to 8 in the order of the attribute names, so a swapped pair of getters or
    // attributes shows at its index.
    const int got[] = {frame->GetX(), frame->GetY(), frame->GetWidth(), frame->GetHeight(),
                       frame->GetOffsetX(), frame->GetOffsetY(), frame->GetSourceWidth(),
                       frame->GetSourceHeight()};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], i + 1) << i;
    EXPECT_EQ(frame->GetLoadedTexture(), nullptr) << "nothing loads before the first use";
    EXPECT_EQ(SpriteFrame::FindByName("doors\\front\\open"), frame);

    // Two numbers leave six absent; they read as 0 and are reported together, not one by one.
    auto plain = SpriteFrame::FromAttributes(FrameAttributes("plain", {10, 20}), "sheets/doors/0");
    EXPECT_EQ(plain->GetShortName(), "plain");
    EXPECT_EQ(plain->GetY(), 20);
    EXPECT_EQ(plain->GetSourceHeight(), 0) << "absent numbers are 0";
    EXPECT_EQ(log.Count(), 1) << "one line for the frame";

    SpriteFrame::Attributes bad = FrameAttributes("bad", {1, 2, 3, 4, 5, 6, 7, 8});
    // A number that is present but unreadable throws, where an absent one counts as 0.
    bad.Set("width", "wide");
    EXPECT_THROW(SpriteFrame::FromAttributes(bad, "sheets/doors/0"), ContentError);
}

TEST_F(SpriteFrameTest, FramesOfOnePathShareOneLoadAndEveryUseIsStamped) {
    WritePage("pages/a", 4, 4);
    auto first = SpriteFrame::FromAttributes(FrameAttributes("a1", {0, 0, 2, 2, 0, 0, 2, 2}), "pages/a");
    auto second = SpriteFrame::FromAttributes(FrameAttributes("a2", {2, 0, 2, 2, 0, 0, 2, 2}), "pages/a");

    first->GetTexture();
    second->GetTexture();
    first->GetTexture();
    ASSERT_NE(first->GetLoadedTexture(), nullptr);
    EXPECT_EQ(first->GetLoadedTexture(), second->GetLoadedTexture());
    EXPECT_EQ(SpriteFrame::TextureLoadCount(), 1) << "loaded once for both frames";
    EXPECT_EQ(SpriteFrame::TexturePathCount(), 1);

    StartUnloading();
    // Moves the tick to 6, so that the stamp below can't match by being left at its first value.
    RunThroughTick(5);
    first->GetTexture();
    EXPECT_EQ(first->GetLastUse(), SpriteFrame::Tick()) << "stamped with the cache tick";
    EXPECT_EQ(SpriteFrame::TextureLoadCount(), 1);
}

TEST_F(SpriteFrameTest, AnIdleTextureIsUnloadedAfterMoreThanSixtyTicksAndReloadsOnUse) {
    WritePage("pages/a", 4, 4);
    auto frame = SpriteFrame::FromAttributes(FrameAttributes("a", {0, 0, 4, 4, 0, 0, 4, 4}), "pages/a");
    StartUnloading();
    RunThroughTick(9);
    frame->GetTexture();
    const int used = frame->GetLastUse();
    engine::Texture2D* texture = frame->GetLoadedTexture();
    ASSERT_NE(texture, nullptr);

    // The limit is strict: used at tick 10, the texture has been idle for 60 ticks at 70 and
    // stays; the step at 71 finds 61 and unloads it. With a single path registered, no step is
    // spent on another one.
    RunThroughTick(used + SpriteFrame::IdleTicks);
    EXPECT_EQ(frame->GetLoadedTexture(), texture) << "60 ticks idle: still loaded";
    EXPECT_TRUE(texture->isLoaded());

    RunThroughTick(used + SpriteFrame::IdleTicks + 1);
    EXPECT_EQ(frame->GetLoadedTexture(), nullptr) << "61 ticks idle: unloaded";
    EXPECT_FALSE(texture->isLoaded()) << "the texture's data is freed";
    EXPECT_TRUE(texture->IsAlive()) << "but the object stays valid";

    frame->GetTexture();
    EXPECT_EQ(frame->GetLoadedTexture(), texture) << "the next use loads it again";
    EXPECT_EQ(SpriteFrame::TextureLoadCount(), 2);
    // 200 is the red that WritePage fills in by default, so the pixels are really back.
    EXPECT_EQ(texture->GetPixel32(1, 1).r, 200);
}

TEST_F(SpriteFrameTest, OnePathIsExaminedPerFrameAndAnyRecentFrameKeepsItsTexture) {
    WritePage("pages/a", 2, 2);
    WritePage("pages/b", 2, 2);
    auto busy = SpriteFrame::FromAttributes(FrameAttributes("busy", {0, 0, 1, 1, 0, 0, 1, 1}), "pages/a");
    auto idle = SpriteFrame::FromAttributes(FrameAttributes("idle", {1, 0, 1, 1, 0, 0, 1, 1}), "pages/a");
    auto other = SpriteFrame::FromAttributes(FrameAttributes("other", {0, 0, 1, 1, 0, 0, 1, 1}), "pages/b");
    busy->GetTexture();
    idle->GetTexture();
    other->GetTexture();

    StartUnloading();  // the step at tick 0 examines pages/a, tick 1 pages/b, tick 2 pages/a...
    other->GetTexture();
    // The first step has been made by now, so this use is stamped 1, while the two frames of
    // pages/a were used at 0.
    ASSERT_EQ(other->GetLastUse(), 1);
    // Odd ticks examine pages/b. At 61 its texture has been idle 61 - 1 = 60 ticks, one too few,
    // so it survives that visit too.
    for (int tick = 1; tick <= 62; ++tick) {
        busy->GetTexture();
        RunThroughTick(tick);
    }
    EXPECT_NE(idle->GetLoadedTexture(), nullptr) << "another frame of its path is used every frame";
    EXPECT_NE(busy->GetLoadedTexture(), nullptr);
    // pages/b has been idle for more than 60 ticks since tick 62, but tick 62
    // examined pages/a; its own next visit is at tick 63.
    EXPECT_NE(other->GetLoadedTexture(), nullptr);
    RunThroughTick(63);
    EXPECT_EQ(other->GetLoadedTexture(), nullptr);
    EXPECT_NE(idle->GetLoadedTexture(), nullptr);
}

TEST_F(SpriteFrameTest, ANewFrameOnACachedPathDropsTheCacheEntryButNotOlderFramesTextures) {
    WritePage("pages/a", 2, 2);
    auto old = SpriteFrame::FromAttributes(FrameAttributes("old", {0, 0, 1, 1, 0, 0, 1, 1}), "pages/a");
    old->GetTexture();
    engine::Texture2D* texture = old->GetLoadedTexture();

    auto fresh = SpriteFrame::FromAttributes(FrameAttributes("fresh", {1, 0, 1, 1, 0, 0, 1, 1}), "pages/a");
    EXPECT_EQ(old->GetLoadedTexture(), texture);
    fresh->GetTexture();
    // One load for the old frame and one for the fresh; the entry dropped in between made the
    // second necessary.
    EXPECT_EQ(SpriteFrame::TextureLoadCount(), 2) << "the path is loaded through the resources again";
    EXPECT_EQ(fresh->GetLoadedTexture(), texture) << "the resources give the same object";

    // The earlier frame lives on in its own pointer; the name alone moves to the later one.
    auto renamed = SpriteFrame::FromAttributes(FrameAttributes("old", {0, 0, 2, 2, 0, 0, 2, 2}), "pages/a");
    EXPECT_EQ(SpriteFrame::FindByName("old"), renamed) << "a later frame of a name replaces the earlier";
}

TEST_F(SpriteFrameTest, AMissingTextureIsLoggedOnceAndTriedAgainOnEveryUse) {
    auto frame = SpriteFrame::FromAttributes(FrameAttributes("lost", {0, 0, 1, 1, 0, 0, 1, 1}), "pages/none");
    LogCapture log;
    // Three uses make three attempts, as the count below shows, but one log line: a failure is
    // remembered for the log and not for the loading.
    for (int i = 0; i < 3; ++i) frame->GetTexture();
    EXPECT_EQ(frame->GetLoadedTexture(), nullptr);
    EXPECT_EQ(log.Count(), 1);
    EXPECT_TRUE(log.Contains("pages/none"));
    EXPECT_EQ(SpriteFrame::TextureLoadCount(), 3);

    WritePage("pages/none", 2, 2);
    frame->GetTexture();
    EXPECT_NE(frame->GetLoadedTexture(), nullptr) << "a texture that appears later is found";
}

TEST_F(SpriteFrameTest, TheRoutineWaitsWhenNothingIsRegisteredAndTakesLaterPaths) {
    StartUnloading();
    engine::Player::RunFrames(3);
    const int tick = SpriteFrame::Tick();
    EXPECT_GE(tick, 3) << "one step per frame, also with no path";
    EXPECT_LE(tick, 4);

    WritePage("pages/late", 2, 2);
    auto late = SpriteFrame::FromAttributes(FrameAttributes("late", {0, 0, 1, 1, 0, 0, 1, 1}), "pages/late");
    late->GetTexture();
    // The texture was used at this same tick, so one step past the limit unloads it, its path
    // being the single one in the rotation.
    RunThroughTick(tick + SpriteFrame::IdleTicks + 1);
    EXPECT_EQ(late->GetLoadedTexture(), nullptr) << "a path registered mid-run is walked too";
}

TEST_F(SpriteFrameTest, AWholeTextureFrameIsNeverUnloaded) {
    auto* texture = engine::Object::New<engine::Texture2D>(8, 4);
    texture->set_name("fallback-picture");
    auto frame = SpriteFrame::FromTexture("fallback", texture);
    // The short name comes from the texture, not from the name fallback given to the frame.
    EXPECT_EQ(frame->GetShortName(), "fallback-picture");
    EXPECT_EQ(frame->GetWidth(), 8);
    EXPECT_EQ(frame->GetSourceHeight(), 4);
    EXPECT_EQ(frame->GetOffsetX(), 0);
    // A frame made from a texture adds no path to the walk, so the routine has nothing to examine;
    // 80 ticks are well past the limit of 60.
    EXPECT_EQ(SpriteFrame::TexturePathCount(), 0);
    StartUnloading();
    RunThroughTick(80);
    EXPECT_EQ(frame->GetLoadedTexture(), texture);
}

TEST(AxisSelectorTest, PicksAComponentOrNaN) {
    const engine::Vector3 v{1, 2, 3};
    EXPECT_EQ(AxisSelector::Component(0, v), 1.0);
    EXPECT_EQ(AxisSelector::Component(1, v), 2.0);
    EXPECT_EQ(AxisSelector::Component(2, v), 3.0);
    // Indices outside 0 to 2, on either side, give NaN instead of reading past the vector.
    EXPECT_TRUE(std::isnan(AxisSelector::Component(3, v)));
    EXPECT_TRUE(std::isnan(AxisSelector::Component(-1, v)));
}

}  // namespace
}  // namespace game
