/*
 * Builds sound files byte by byte and checks what the decoder accepts, what it refuses and how the
 * encoder mirrors it. The small helpers nest: numbers become little-endian bytes, bytes become
 * chunks, and chunks are wrapped in a RIFF header before going to DecodeWav. Since the helpers
 * don't validate anything, the same ones produce sound files and broken ones. A refused file
 * yields no sound and one error line with the file's name and the reason.
 */
#include "engine/Wav.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Debug.h"

namespace engine {
namespace {

// Little-endian pieces of a RIFF file, written by hand so that the tests can
// build broken ones.
std::string U16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
// The low half goes first: 1000 is 0x3E8 and becomes the bytes E8 03 00 00.
std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
// The size field counts the body without the pad byte: "odd" is stored with size 3 but takes 4
// bytes. Passing false for pad leaves that byte out, as at the end of a truncated file.
std::string Chunk(const std::string& tag, const std::string& body, bool pad = true) {
    std::string out = tag + U32(static_cast<std::uint32_t>(body.size())) + body;
    if (pad && body.size() % 2 == 1) out += '\0';
    return out;
}
// The block size and byte rate are derived, so they are consistent by construction: 2 channels of
// 16 bits give a block of 4. A test that needs a wrong block size has to write the chunk by hand.
std::string Fmt(unsigned format, unsigned channels, std::uint32_t rate, unsigned bits) {
    const unsigned block = channels * bits / 8;
    return Chunk("fmt ", U16(format) + U16(channels) + U32(rate) + U32(rate * block) + U16(block) + U16(bits));
}
// The size covers "WAVE" and the chunks, but not the 8 bytes of the tag and the size itself.
std::string Riff(const std::string& chunks) { return "RIFF" + U32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(WavTest, SixteenBitStereoRoundTrips) {
    const std::vector<std::int16_t> samples = {0, -1, 32767, -32768, 1234, -4321};
    std::vector<std::uint8_t> file = EncodeWav(2, 22050, samples);
    // The header is 12 bytes of RIFF, 24 of format chunk and 8 of data chunk header; six samples
    // of 2 bytes follow.
    ASSERT_EQ(file.size(), 44u + 12u);
    std::optional<WavSound> sound = DecodeWav(file, "stereo.wav");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->frequency, 22050);
    EXPECT_EQ(sound->samples, samples);
}

TEST(WavTest, EightBitSamplesAreWidenedAroundTheirCentre) {
    // Eight-bit samples are unsigned with silence at 128, and widening is (v - 128) * 256: 0 gives
    // -32768 and 255 gives 127 * 256 = 32512. The braces keep the leading zero byte, which would
    // end a string literal.
    const std::string data = {'\0', static_cast<char>(128), static_cast<char>(255)};
    std::optional<WavSound> sound = DecodeWav(Bytes(Riff(Fmt(1, 1, 8000, 8) + Chunk("data", data))), "eight.wav");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->channels, 1);
    EXPECT_EQ(sound->samples, (std::vector<std::int16_t>{-32768, 0, 32512}));
    // And back: the high byte of each sample.
    std::optional<WavSound> again = DecodeWav(EncodeWav(1, 8000, sound->samples, 8), "again.wav");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->samples, sound->samples);
}

TEST(WavTest, OtherChunksAndTheirPaddingAreSkippedInAnyOrder) {
    const std::string data = U16(100) + U16(static_cast<std::uint16_t>(-100));
    // The data comes before the format, so it can only be interpreted once all chunks have been
    // walked. Missing the pad byte after "odd" would shift every later chunk by one.
    const std::string file = Riff(Chunk("LIST", "odd") + Chunk("data", data) + Chunk("junk", "") + Fmt(1, 1, 44100, 16));
    std::optional<WavSound> sound = DecodeWav(Bytes(file), "chunks.wav");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->samples, (std::vector<std::int16_t>{100, -100}));
    // An extensible header whose sub-format is plain PCM reads as PCM.
    const std::string ext = U16(0xFFFE) + U16(1) + U32(8000) + U32(16000) + U16(2) + U16(16) + U16(22) + U16(16) +
                            U32(4) + U16(1) + std::string(14, 'g');
    // The sub-format's first two bytes hold 1, the code for PCM; the 14 filler bytes after them
    // must not cause a refusal.
    sound = DecodeWav(Bytes(Riff(Chunk("fmt ", ext) + Chunk("data", data))), "extensible.wav");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->frequency, 8000);
    // A last odd chunk may lack its pad byte.
    sound = DecodeWav(Bytes(Riff(Fmt(1, 1, 8000, 8) + Chunk("data", "abc", false))), "unpadded.wav");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->samples.size(), 3u);
}

TEST(WavTest, BrokenOrUnsupportedFilesGiveNothingAndALineNamingThem) {
    const std::string pcm = U16(1) + U16(2);
    struct Case {
        const char* what;
        std::string file;
        const char* reason;
    };
    // Apart from the fault under test the entries are well formed, so the reason is unambiguous:
    // the 24-bit data is 6 bytes, two whole frames, and the three-channel data is exactly one
    // frame. The cut header keeps 10 of the format chunk's 16 bytes. The partial frame has 5 bytes
    // where a frame takes 4.
    const Case cases[] = {
        {"empty", "", "no RIFF/WAVE header"},
        {"not riff", "RIFX" + U32(4) + "WAVE", "no RIFF/WAVE header"},
        {"not wave", "RIFF" + U32(4) + "AVI ", "no RIFF/WAVE header"},
        {"no format", Riff(Chunk("data", pcm)), "no format chunk"},
        {"no data", Riff(Fmt(1, 1, 8000, 16)), "no data chunk"},
        {"short format", Riff(Chunk("fmt ", U16(1) + U16(1)) + Chunk("data", pcm)), "too short"},
        {"data cut short", Riff(Fmt(1, 1, 8000, 16)) + "data" + U32(1000) + pcm, "cut short"},
        {"header cut short", Riff(Fmt(1, 1, 8000, 16)).substr(0, 30), "cut short"},
        {"float", Riff(Fmt(3, 1, 8000, 32) + Chunk("data", pcm + pcm)), "unsupported sample format"},
        {"24 bits", Riff(Fmt(1, 1, 8000, 24) + Chunk("data", pcm + pcm.substr(0, 2))), "unsupported sample format"},
        {"three channels", Riff(Fmt(1, 3, 8000, 16) + Chunk("data", pcm + pcm.substr(0, 2))), "3 channels"},
        {"no channels", Riff(Fmt(1, 0, 8000, 16) + Chunk("data", pcm)), "0 channels"},
        {"rate 0", Riff(Fmt(1, 1, 0, 16) + Chunk("data", pcm)), "sample rate"},
        {"wrong block", Riff(Chunk("fmt ", U16(1) + U16(1) + U32(8000) + U32(8000) + U16(4) + U16(16)) + Chunk("data", pcm)),
         "block size"},
        {"partial frame", Riff(Fmt(1, 2, 8000, 16) + Chunk("data", pcm + "x")), "inside a sample frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_FALSE(DecodeWav(Bytes(c.file), "sounds/bad.wav"));
        // The capture is new for each case, so the count belongs to this file alone. It must be an
        // ASSERT because the last check indexes the first log line.
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("sounds/bad.wav", LogLevel::Error));
        EXPECT_TRUE(log.Contains(c.reason, LogLevel::Error)) << log.Lines()[0].text;
    }
}

TEST(WavTest, EncodeRefusesWhatItCannotWrite) {
    LogCapture log;
    const std::vector<std::int16_t> three = {1, 2, 3};
    // Three samples don't fill whole stereo frames. They do fill one frame of three channels, so
    // the next call is refused for its channel count; the last two fail on the rate and the bit
    // depth.
    EXPECT_TRUE(EncodeWav(2, 8000, three).empty());
    EXPECT_TRUE(EncodeWav(3, 8000, three).empty());
    EXPECT_TRUE(EncodeWav(1, 10, three).empty());
    EXPECT_TRUE(EncodeWav(1, 8000, three, 24).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
}

}  // namespace
}  // namespace engine
