#include "engine/Png.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engine/Debug.h"
#include "engine/tests/TempFolder.h"

namespace engine {
namespace {

using engine::testing::DemoResources;
using engine::testing::ReadFile;
using engine::testing::TempFolder;

using Rgba = std::array<int, 4>;

Rgba PixelAt(const PngImage& image, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// rows.png was written by an independent encoder: its top row is red, green,
// blue; its bottom row white, black and half-transparent yellow.
TEST(PngTest, RowsAreStoredBottomFirst) {
    std::optional<PngImage> image = ReadPngFile(DemoResources() / "demo" / "rows.png");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 3);
    ASSERT_EQ(image->height, 2);
    EXPECT_EQ(PixelAt(*image, 0, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(*image, 1, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*image, 2, 0), (Rgba{255, 255, 0, 128}));
    EXPECT_EQ(PixelAt(*image, 0, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*image, 1, 1), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(*image, 2, 1), (Rgba{0, 0, 255, 255}));
}

TEST(PngTest, PaletteAndTransparencyBecomeRgba) {
    // Top row palette entries 0 and 1, bottom row 2 and 0; entry 0 is transparent.
    std::optional<PngImage> image = ReadPngFile(DemoResources() / "demo" / "palette.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(PixelAt(*image, 0, 1), (Rgba{10, 20, 30, 0}));
    EXPECT_EQ(PixelAt(*image, 1, 1), (Rgba{200, 100, 50, 255}));
    EXPECT_EQ(PixelAt(*image, 0, 0), (Rgba{0, 128, 255, 255}));
    EXPECT_EQ(PixelAt(*image, 1, 0), (Rgba{10, 20, 30, 0}));
}

TEST(PngTest, EncodeWritesWhatDecodeReads) {
    // Same pixels as rows.png, bottom row first: the round trip also checks
    // that the encoder writes the top row first, because decoding is pinned
    // by the test above.
    const std::vector<std::uint8_t> pixels = {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 128,
                                              255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    std::vector<std::uint8_t> png = EncodePng(3, 2, pixels);
    ASSERT_FALSE(png.empty());
    std::optional<PngImage> back = DecodePng(png, "memory");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgba, pixels);
    std::optional<PngImage> original = ReadPngFile(DemoResources() / "demo" / "rows.png");
    ASSERT_TRUE(original);
    EXPECT_EQ(original->rgba, pixels);

    TempFolder temp;
    ASSERT_TRUE(WritePngFile(temp.path() / "out.png", 3, 2, pixels));
    std::optional<PngImage> file = ReadPngFile(temp.path() / "out.png");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->rgba, pixels);
}

TEST(PngTest, EncodeRefusesMismatchedData) {
    LogCapture log;
    EXPECT_TRUE(EncodePng(2, 2, std::vector<std::uint8_t>(15)).empty());
    EXPECT_TRUE(EncodePng(0, 1, {}).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// Every way a file can be broken ends in one error line naming it and no image.
TEST(PngTest, CorruptDataGivesNoImageAndALogLine) {
    const std::string good = ReadFile(DemoResources() / "demo" / "rows.png");
    ASSERT_GT(good.size(), 33u);
    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"not a png", "GIF89a and more bytes"},
        {"signature only", good.substr(0, 8)},
    };
    // Every truncation, through the last byte of the end chunk.
    for (std::size_t n = 9; n < good.size(); ++n) cases.push_back({"cut at " + std::to_string(n), good.substr(0, n)});
    // A damaged byte in the picture data fails its checksum.
    std::string damaged = good;
    damaged[good.size() - 20] ^= 0x5a;
    cases.push_back({"damaged data", damaged});
    // A header claiming a huge picture, with a correct checksum.
    std::string huge = good;
    const unsigned char big[4] = {0x00, 0x01, 0x86, 0xA0};  // 100000
    std::memcpy(&huge[16], big, 4);
    std::memcpy(&huge[20], big, 4);
    // Recompute the header chunk's CRC over type and data (bytes 12..28).
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= static_cast<unsigned char>(huge[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    for (int k = 0; k < 4; ++k) huge[29 + k] = static_cast<char>((crc >> (24 - 8 * k)) & 0xff);
    cases.push_back({"huge", huge});

    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        LogCapture log;
        EXPECT_FALSE(DecodePng(Bytes(bytes), "pictures/bad.png"));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("pictures/bad.png", LogLevel::Error));
    }
    LogCapture log;
    DecodePng(Bytes(huge), "huge.png");
    EXPECT_TRUE(log.Contains("unsupported size 100000 x 100000"));
}

TEST(PngTest, MissingFileIsNamed) {
    LogCapture log;
    EXPECT_FALSE(ReadPngFile("/nonexistent/picture.png"));
    EXPECT_TRUE(log.Contains("/nonexistent/picture.png", LogLevel::Error));
}

}  // namespace
}  // namespace engine
