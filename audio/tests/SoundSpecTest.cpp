#include "audio/SoundSpec.h"

#include <gtest/gtest.h>

#include "audio/SoundClips.h"
#include "audio/tests/ClipLoaderFixture.h"

namespace game {
namespace {

TEST(SoundSpecTest, ASpecTakesItsArgumentsAndDefaultsTheRest) {
    auto holder = std::make_shared<ObjectHolder>();
    SoundSpec spec("rain", holder, false, 0.25f, 0.75f);
    EXPECT_EQ(spec.GetName(), "rain");
    EXPECT_EQ(spec.GetClipHolder(), holder);
    EXPECT_FALSE(spec.IsLooping());
    EXPECT_EQ(spec.GetVolume(), 0.25f);
    EXPECT_EQ(spec.GetPan(), 0.75f);
    EXPECT_EQ(spec.GetLoopCount(), -1);
    EXPECT_FALSE(spec.IsRandomStart());
    EXPECT_EQ(spec.GetDelayMs(), 0);
    EXPECT_EQ(spec.GetFadeMs(), 0);
}

TEST(SoundSpecTest, SilencePlaysTheEmptyHolderFadedOverASecond) {
    SoundSpec silence = SoundSpec::Silence();
    EXPECT_EQ(silence.GetName(), SoundSpec::s_defaultName);
    EXPECT_EQ(silence.GetClipHolder(), SoundSpec::s_emptyHolder);
    ASSERT_NE(silence.GetClipHolder(), nullptr);
    EXPECT_EQ(silence.GetClipHolder()->GetValue(), nullptr);
    EXPECT_FALSE(silence.IsLooping());
    EXPECT_EQ(silence.GetVolume(), 1.0f);
    EXPECT_EQ(silence.GetPan(), 0.5f);
    EXPECT_EQ(silence.GetFadeMs(), 1000);
    EXPECT_EQ(silence.GetDelayMs(), 0);
}

TEST(SoundClipsTest, AClipPathLeadsToAResourceWithoutExtension) {
    struct Case {
        const char* clipPath;
        const char* name;
        const char* resource;
    };
    const Case cases[] = {
        {"ambient/rain/drops.wav", "drops", "sounds/ambient/rain/drops"},
        {"click.wav", "click", "sounds/click"},
        {"music/theme.v2.ogg", "theme.v2", "sounds/music/theme.v2"},
        {"noextension", "noextension", "sounds/noextension"},
        {"folder.d/clip", "clip", "sounds/folder.d/clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipPath);
        EXPECT_EQ(SoundClips::ClipName(c.clipPath), c.name);
        EXPECT_EQ(SoundClips::ResourcePath(c.clipPath), c.resource);
    }
}

TEST(SoundClipsTest, WithoutAnAudioLoaderEveryClipIsMissing) {
    SoundClips::Loader previous = SoundClips::SetLoader({});
    std::shared_ptr<ObjectHolder> holder = SoundClips::Load("board/pick.wav");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetValue(), nullptr);
    SoundClips::SetLoader(std::move(previous));
}

TEST(SoundClipsTest, ALoadAsksTheLoaderForTheResourcePath) {
    testing::CountingClipLoader loader({"sounds/board/pick"});
    std::shared_ptr<ObjectHolder> found = SoundClips::Load("board/pick.wav");
    ASSERT_NE(found->GetValue(), nullptr);
    EXPECT_EQ(found->GetValue()->name(), "sounds/board/pick");
    EXPECT_EQ(loader.Loads("sounds/board/pick"), 1);
}

}  // namespace
}  // namespace game
