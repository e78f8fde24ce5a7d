/*
 * Writes small WAV files into a temporary folder, loads them as clips through Resources and
 * compares their shape and samples with what was encoded. The fixture points Resources at the
 * folder's root, and the tests then name files by their path below it, without extension. One
 * fixture serves good, truncated and same-named files, so loading, failure and reloading share the
 * same data. The last test needs no files: it builds a clip in code and writes its samples itself.
 */
#include "engine/AudioClip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/Wav.h"
#include "engine/tests/TempFolder.h"

namespace engine {
namespace {

using engine::testing::TempFolder;

// Built from the byte range, the string keeps zero bytes, which a C string would end at. Samples
// are interleaved by channel.
std::string WavText(int channels, int frequency, const std::vector<std::int16_t>& samples, int bits = 16) {
    std::vector<std::uint8_t> bytes = EncodeWav(channels, frequency, samples, bits);
    return {bytes.begin(), bytes.end()};
}

class AudioClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One second of stereo at 8000 Hz, and a copy cut off in its data.
        std::vector<std::int16_t> samples(16000, 0);
        // The first frame is 16384 on the left and -16384 on the right; divided by 32768 they read
        // back as 0.5 and -0.5.
        samples[0] = 16384;
        samples[1] = -16384;
        const std::string good = WavText(2, 8000, samples);
        temp_.Write("root/sounds/tone.wav", good);
        // The samples alone take 32000 bytes, so half of the file still holds the header but less
        // data than it declares.
        temp_.Write("root/sounds/cut.wav", good.substr(0, good.size() / 2));
        // 2205 mono frames at 11025 Hz last 0.2 s.
        temp_.Write("root/sounds/click.wav", WavText(1, 11025, std::vector<std::int16_t>(2205, 0), 8));
        temp_.Write("root/sounds/both.txt", "text first");
        temp_.Write("root/sounds/both.wav", WavText(1, 8000, {1, 2}));
        ASSERT_TRUE(Resources::SetRoot(temp_.path() / "root"));
    }

    // Lives as long as the test, because an unloaded clip goes back to its file for the samples.
    TempFolder temp_;
};

TEST_F(AudioClipTest, AWavResourceLoadsAsAClipWithItsShape) {
    auto* tone = Resources::Load<AudioClip>("sounds/tone");
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->name(), "tone");
    EXPECT_EQ(tone->channels(), 2);
    EXPECT_EQ(tone->frequency(), 8000);
    EXPECT_EQ(tone->samples(), 8000);
    EXPECT_FLOAT_EQ(tone->length(), 1.0f);
    // The same pointer comes back: a second load does not make a second clip.
    EXPECT_EQ(Resources::Load<AudioClip>("sounds/tone"), tone);
    std::vector<float> first(4);
    ASSERT_TRUE(tone->GetData(first, 0));
    EXPECT_EQ(first, (std::vector<float>{0.5f, -0.5f, 0.0f, 0.0f}));

    auto* click = Resources::Load<AudioClip>("sounds/click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->channels(), 1);
    EXPECT_FLOAT_EQ(click->length(), 0.2f);

    // Typed loads take the sound beside a text of the same name; an untyped
    // load takes the text.
    EXPECT_NE(Resources::Load<AudioClip>("sounds/both"), nullptr);
    EXPECT_NE(dynamic_cast<TextAsset*>(Resources::Load("sounds/both")), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("sounds/tone"), nullptr);
}

TEST_F(AudioClipTest, ACorruptWavGivesNullAndOneLineNamingTheFile) {
    LogCapture log;
    EXPECT_EQ(Resources::Load<AudioClip>("sounds/cut"), nullptr);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("cut.wav", LogLevel::Error));
    // Asked again, it stays null and quiet.
    EXPECT_EQ(Resources::Load<AudioClip>("sounds/cut"), nullptr);
    // Counted at every level, so a repeat logged as a mere warning would fail as well.
    EXPECT_EQ(log.Count(), 1);
}

TEST_F(AudioClipTest, AnUnloadedClipKeepsItsShapeAndReadsItsSamplesAgain) {
    auto* tone = Resources::Load<AudioClip>("sounds/tone");
    ASSERT_NE(tone, nullptr);
    // Unloading drops the samples but not the object, so the pointer stays valid.
    Resources::UnloadAsset(tone);
    EXPECT_FALSE(tone->isLoaded());
    EXPECT_EQ(tone->samples(), 8000);
    std::vector<float> first(2);
    ASSERT_TRUE(tone->GetData(first, 0));
    EXPECT_TRUE(tone->isLoaded());
    EXPECT_EQ(first, (std::vector<float>{0.5f, -0.5f}));
}

TEST(AudioClipCreateTest, AClipMadeInCodeHoldsWhatIsWritten) {
    AudioClip* clip = AudioClip::Create("made", 4, 1, 1000);
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length(), 0.004f);
    const std::vector<float> in = {0.25f, -2.0f, 1.0f};
    // Writing starts at frame 1, so frame 0 stays silent. -2 is clamped to -1, and 1 comes back as
    // 32767/32768, the largest 16-bit sample.
    ASSERT_TRUE(clip->SetData(in, 1));
    // Twice the clip's length and filled with 9, to show that GetData leaves what lies past the
    // clip's end untouched.
    std::vector<float> out(8, 9.0f);
    ASSERT_TRUE(clip->GetData(out, 0));
    EXPECT_EQ(out, (std::vector<float>{0.0f, 0.25f, -1.0f, 32767.0f / 32768.0f, 9.0f, 9.0f, 9.0f, 9.0f}));

    LogCapture log;
    // Offset 5 lies outside the 4 frames. This and the three refused shapes below log one error
    // each, which makes the 4.
    EXPECT_FALSE(clip->GetData(out, 5));
    EXPECT_EQ(AudioClip::Create("bad", 10, 3, 1000), nullptr);
    EXPECT_EQ(AudioClip::Create("bad", 10, 1, 10), nullptr);
    EXPECT_EQ(AudioClip::Create("bad", -1, 1, 1000), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    Object::DestroyImmediate(clip);
}

}  // namespace
}  // namespace engine
