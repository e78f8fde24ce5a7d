/*
 * Checks how a sound is described and how its clip is found. The first two tests read a SoundSpec
 * back through its getters, once built from arguments and once from Silence(). The others follow a
 * clip path through SoundClips: it becomes a resource path, the current loader is asked for that,
 * and the result comes back in an ObjectHolder, which is empty when nothing could be loaded. The
 * loader and the resources root are shared static state, so a test that replaces them puts the old
 * ones back.
 */
#include "audio/SoundSpec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/SoundClips.h"
#include "audio/tests/ClipLoaderFixture.h"
#include "engine/AudioClip.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/Wav.h"
#include "engine/tests/TempFolder.h"

namespace game {
namespace {

TEST(SoundSpecTest, ASpecTakesItsArgumentsAndDefaultsTheRest) {
    auto holder = std::make_shared<ObjectHolder>();
    SoundSpec spec("rain", holder, false, 0.25f, 0.75f);
    EXPECT_EQ(spec.GetName(), "rain");
    // Shared pointers compare by address: the spec must hand back this very holder, not an equal
    // one.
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
    // Two null pointers would pass the comparison above, so this rules that out before the holder
    // is dereferenced.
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
    // Only the last suffix of the file name goes: theme.v2.ogg keeps its .v2, and the dot in
    // folder.d is no extension because a slash follows it.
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

TEST(SoundClipsTest, TheDefaultLoaderReadsAudioClipsFromTheResourcesFolder) {
    engine::testing::TempFolder temp;
    // 800 mono samples at 8000 per second last 0.1 s, the length expected below.
    const std::vector<std::int16_t> samples(800, 0);
    const std::vector<std::uint8_t> wav = engine::EncodeWav(1, 8000, samples);
    temp.Write("root/sounds/board/pick.wav", std::string(wav.begin(), wav.end()));
    temp.Write("root/sounds/board/broken.wav", "RIFF");
    temp.Write("root/sounds/board/notes.txt", "not a sound");
    const std::filesystem::path previousRoot = engine::Resources::root();
    ASSERT_TRUE(engine::Resources::SetRoot(temp.path() / "root"));
    // An empty loader selects the default one, which reads through Resources; the one it replaces
    // is kept for the end.
    SoundClips::Loader previous = SoundClips::SetLoader({});

    std::shared_ptr<ObjectHolder> found = SoundClips::Load("board/pick.wav");
    ASSERT_NE(found, nullptr);
    auto* clip = found->GetValueAs<engine::AudioClip>();
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);

    // Missing, another kind of resource, or unreadable (logged, naming the
    // file): an empty holder.
    engine::LogCapture log;
    for (const char* path : {"board/gone.wav", "board/notes.txt", "board/broken.wav"}) {
        SCOPED_TRACE(path);
        std::shared_ptr<ObjectHolder> empty = SoundClips::Load(path);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->GetValue(), nullptr);
    }
    // Three failed loads but one error: only the broken file is logged at this level, not the
    // missing one or the text file.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("broken.wav", engine::LogLevel::Error));
    SoundClips::SetLoader(std::move(previous));
    engine::Resources::SetRoot(previousRoot);
}

TEST(SoundClipsTest, ALoadAsksTheLoaderForTheResourcePath) {
    // Load is never handed this loader, so it must exist before the call.
    testing::CountingClipLoader loader({"sounds/board/pick"});
    std::shared_ptr<ObjectHolder> found = SoundClips::Load("board/pick.wav");
    ASSERT_NE(found->GetValue(), nullptr);
    EXPECT_EQ(found->GetValue()->name(), "sounds/board/pick");
    EXPECT_EQ(loader.Loads("sounds/board/pick"), 1);
}

}  // namespace
}  // namespace game
