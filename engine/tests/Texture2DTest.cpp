/*
 * Pins down how a texture's pixels are addressed, written in bulk, resized and carried through
 * PNG. Rows count from the bottom, so the tests compare single reads with the flat arrays to prove
 * that both use the same order. Reads outside the texture obey the wrap mode, while writes outside
 * are dropped. Refused calls are checked twice: an error is logged, and the old contents survive.
 */
#include "engine/Texture2D.h"

#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/Png.h"
#include "engine/tests/TempFolder.h"

namespace engine {
namespace {

using engine::testing::DemoResources;
using engine::testing::ReadFile;

TEST(Texture2DTest, PixelZeroIsTheLowerLeftCorner) {
    Texture2D texture(3, 2);
    const std::string png = ReadFile(DemoResources() / "demo" / "rows.png");
    ASSERT_TRUE(texture.LoadImage(std::vector<std::uint8_t>(png.begin(), png.end())));
    EXPECT_EQ(texture.GetPixel32(0, 0), Color32(255, 255, 255, 255)) << "bottom row of the file";
    EXPECT_EQ(texture.GetPixel32(0, 1), Color32(255, 0, 0, 255)) << "top row of the file";
    const std::vector<Color32> all = texture.GetPixels32();
    ASSERT_EQ(all.size(), 6u);
    // The flat array runs along x first, then up, so pixel (x, y) sits at y * 3 + x. Index 2 is
    // the end of the bottom row and index 3 starts the top row.
    EXPECT_EQ(all[2], Color32(255, 255, 0, 128));
    EXPECT_EQ(all[3], Color32(255, 0, 0, 255));
    const std::vector<Color> topRow = texture.GetPixels(0, 1, 3, 1);
    ASSERT_EQ(topRow.size(), 3u);
    EXPECT_EQ(topRow[1], Color(0.0f, 1.0f, 0.0f, 1.0f));
}

TEST(Texture2DTest, ReadsOutsideFollowTheWrapModeWritesOutsideAreIgnored) {
    Texture2D texture(2, 2);
    texture.SetPixel32(0, 0, {1, 0, 0, 255});
    texture.SetPixel32(1, 0, {2, 0, 0, 255});
    texture.SetPixel32(0, 1, {3, 0, 0, 255});
    texture.SetPixel32(1, 1, {4, 0, 0, 255});
    // Had these writes wrapped like reads, they would have hit (0, 0) and (1, 0) and the cases
    // below would read 9.
    texture.SetPixel32(2, 0, {9, 9, 9, 9});
    texture.SetPixel32(-1, 0, {9, 9, 9, 9});
    struct Case {
        TextureWrapMode mode;
        int x, y;
        std::uint8_t red;
    };
    // Mirror repeats the edge pixel: x = 2 reads column 1 (red 2) and x = 3 reads column 0. Repeat
    // at y = 3 reads row 1, and Clamp at (5, -5) reads (1, 0).
    const Case cases[] = {
        {TextureWrapMode::Repeat, 2, 0, 1}, {TextureWrapMode::Repeat, -1, 0, 2},
        {TextureWrapMode::Repeat, 0, 3, 3}, {TextureWrapMode::Clamp, 5, -5, 2},
        {TextureWrapMode::Clamp, -1, 9, 3}, {TextureWrapMode::Mirror, 2, 0, 2},
        {TextureWrapMode::Mirror, -1, 0, 1}, {TextureWrapMode::Mirror, 3, 1, 3},
    };
    for (const Case& c : cases) {
        texture.set_wrapMode(c.mode);
        EXPECT_EQ(texture.GetPixel32(c.x, c.y).r, c.red) << static_cast<int>(c.mode) << " " << c.x << "," << c.y;
    }
    Texture2D empty;
    EXPECT_EQ(empty.GetPixel32(0, 0), Color32()) << "an empty texture reads clear";
}

TEST(Texture2DTest, SetPixelsReplacesAllOrABlockAndRefusesAWrongCount) {
    Texture2D texture(3, 2);
    std::vector<Color> colors(6);
    for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = Color32(static_cast<std::uint8_t>(i * 40), 0, 0, 255);
    texture.SetPixels(colors);
    EXPECT_EQ(texture.GetPixel32(2, 1).r, 200);
    // Every byte read back as a colour and written again stays the same
    // byte (a resize on the processor goes through colours).
    Texture2D ramp(256, 1);
    for (int i = 0; i < 256; ++i) ramp.SetPixel32(i, 0, {static_cast<std::uint8_t>(i), 0, 0, 255});
    const std::vector<Color32> bytes = ramp.GetPixels32();
    ramp.SetPixels(ramp.GetPixels());
    EXPECT_EQ(ramp.GetPixels32(), bytes);

    const Color block[] = {Color(0, 0, 1, 1), Color(0, 1, 0, 1)};
    texture.SetPixels(1, 1, 2, 1, block);
    EXPECT_EQ(texture.GetPixel32(1, 1), Color32(0, 0, 255, 255));
    EXPECT_EQ(texture.GetPixel32(2, 1), Color32(0, 255, 0, 255));
    EXPECT_EQ(texture.GetPixel32(0, 1).r, 120) << "outside the block unchanged";

    LogCapture log;
    // Four refusals, one error each: 5 colours for 6 pixels, a block ending at column 4 of 3, 7
    // colours for 6, and a read 4 wide.
    texture.SetPixels(std::vector<Color>(5));
    texture.SetPixels(2, 1, 2, 1, block);  // sticks out on the right
    texture.SetPixels32(std::vector<Color32>(7));
    EXPECT_TRUE(texture.GetPixels(0, 0, 4, 1).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_EQ(texture.GetPixel32(1, 1), Color32(0, 0, 255, 255));
}

TEST(Texture2DTest, ResizeApplyAndPngRoundTrip) {
    Texture2D texture(4, 4);
    EXPECT_TRUE(texture.Resize(5, 3));
    EXPECT_EQ(texture.width(), 5);
    EXPECT_EQ(texture.height(), 3);
    EXPECT_EQ(texture.GetRawTextureData().size(), 5u * 3u * 4u);
    // This is the last pixel of the new 5 x 3 size and lay outside the old 4 x 4. Its four
    // channels differ, so swapped channels or a lost alpha would show in the round trip.
    texture.SetPixel32(4, 2, {10, 20, 30, 40});
    texture.SetPixel32(0, 0, {50, 60, 70, 80});
    const unsigned before = texture.updateCount();
    texture.Apply();
    EXPECT_EQ(texture.updateCount(), before + 1);

    Texture2D copy(1, 1);
    ASSERT_TRUE(copy.LoadImage(texture.EncodeToPNG()));
    EXPECT_EQ(copy.width(), 5);
    EXPECT_EQ(copy.GetPixels32(), texture.GetPixels32());

    LogCapture log;
    EXPECT_FALSE(texture.Resize(0, 3));
    EXPECT_FALSE(copy.LoadImage(std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(copy.width(), 5) << "a failed load leaves the texture as it was";
    EXPECT_EQ(log.Count(LogLevel::Error), 2);

    // The constructor raises sizes below 1 to 1, where Resize refuses them and returns false.
    Texture2D tiny(0, -3);
    EXPECT_EQ(tiny.width(), 1);
    EXPECT_EQ(tiny.height(), 1);
}

}  // namespace
}  // namespace engine
