// The texture scaler: how rows are sliced over workers, point and bilinear
// results, results that do not depend on the slicing, refused sizes,
// concurrent calls, and the downscale through a render texture.
#include "presentation/TextureScaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/Debug.h"
#include "engine/Texture2D.h"
#include "engine/tests/EngineFixture.h"

namespace game {
namespace {

using engine::Color;
using engine::Texture2D;

// Gives the tests textures in which every pixel tells its own position, so a wrong sample shows up
// as a wrong colour.
class TextureScalerTest : public engine::EngineTest {
protected:
    // A texture (8 bits a channel) whose pixel (x, y) is (16x, 16y, 8(x + y),
    // 255).
    static Texture2D* Gradient(int w, int h) {
        auto* t = engine::Object::New<Texture2D>(w, h);
        std::vector<engine::Color32> pixels;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Red and green fit a byte only while x and y stay below 16, and larger values
                // would wrap round in the cast. The largest index used in these tests is 8, which
                // gives 128.
                pixels.emplace_back(static_cast<std::uint8_t>(16 * x), static_cast<std::uint8_t>(16 * y),
                                    static_cast<std::uint8_t>(8 * (x + y)), std::uint8_t{255});
            }
        }
        t->SetPixels32(pixels);
        t->Apply();
        return t;
    }
};

// A slice is a half-open range of rows, from its first row up to but not including its second
// number. There are as many as the smaller of rows and processors, but at least one. Ten rows over
// three give 10 / 3 = 3 rows a slice, and the last one takes 4 so that no row is left out.
TEST_F(TextureScalerTest, RowsAreSlicedOverAtMostOneWorkerARow) {
    using S = TextureScalerSlice;
    struct Case {
        int height, processors;
        std::vector<S> slices;
    };
    const Case cases[] = {
        {1, 8, {{0, 1}}},                                  // one row: the calling thread alone
        {3, 8, {{0, 1}, {1, 2}, {2, 3}}},                   // fewer rows than processors
        {10, 3, {{0, 3}, {3, 6}, {6, 10}}},                 // the last slice takes the remainder
        {8, 1, {{0, 8}}},
        {5, 0, {{0, 5}}},                                   // a count below 1 still gives a slice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " rows, " << c.processors << " processors");
        EXPECT_EQ(TextureScaler::Slices(c.height, c.processors), c.slices);
    }
}

TEST_F(TextureScalerTest, PointScalingSamplesTheSourceGrid) {
    Texture2D* same = Gradient(5, 3);
    const std::vector<Color> before = same->GetPixels();
    ASSERT_TRUE(TextureScaler::ScaleInSlices(same, 5, 3, false, 4));
    EXPECT_EQ(same->GetPixels(), before) << "the same size reproduces the texture";

    Texture2D* down = Gradient(4, 4);
    // Halving the size doubles the step through the source: target pixel (1, 0) takes source pixel
    // (2, 0), which is (32, 0, 16), and (1, 1) takes (2, 2).
    ASSERT_TRUE(TextureScaler::ScaleInSlices(down, 2, 2, false, 2));
    EXPECT_EQ(down->width(), 2);
    EXPECT_EQ(down->height(), 2);
    EXPECT_EQ(down->GetPixel32(0, 0), engine::Color32(0, 0, 0, 255));
    EXPECT_EQ(down->GetPixel32(1, 0), engine::Color32(32, 0, 16, 255));
    EXPECT_EQ(down->GetPixel32(1, 1), engine::Color32(32, 32, 32, 255));
}

// Two source columns lie one apart, and four target columns divide that distance into steps of
// 0.25, so the last sample sits at 0.75 and does not reach the far pixel. Target pixel (3, 3) is
// then 0.75 in red and green and 0.75 * 0.75 = 0.5625 in blue, as blue is present in one corner
// only.
TEST_F(TextureScalerTest, BilinearScalingOfTwoByTwoStaysBetweenItsFourPixels) {
    auto* t = engine::Object::New<Texture2D>(2, 2);
    const Color p00(0, 0, 0, 1), p10(1, 0, 0, 1), p01(0, 1, 0, 1), p11(1, 1, 1, 1);
    const std::vector<Color> source{p00, p10, p01, p11};
    t->SetPixels(source);
    ASSERT_TRUE(TextureScaler::ScaleInSlices(t, 4, 4, true, 3));
    // Sample positions 0, 0.25, 0.5, 0.75 along each axis.
    auto lerp = [](Color a, Color b, float f) { return a + (b - a) * f; };
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const Color want = lerp(lerp(p00, p10, x * 0.25f), lerp(p01, p11, x * 0.25f), y * 0.25f);
            const Color got = t->GetPixel(x, y);
            // Within the texture's 8 bits a channel, which truncate.
            constexpr float step = 1.0f / 255.0f + 1e-6f;
            EXPECT_NEAR(got.r, want.r, step);
            EXPECT_NEAR(got.g, want.g, step);
            EXPECT_NEAR(got.b, want.b, step);
            EXPECT_NEAR(got.a, want.a, step);
        }
    }
}

// Going from 7 x 5 to 13 x 11 has no whole-number ratio, so a position that was built up within a
// slice could drift from one slicing to another. The 11 target rows run as one slice, as slices of
// 3, 3 and 5 rows, and as 11 single rows, and the pixels must be equal exactly.
TEST_F(TextureScalerTest, ResultsDoNotDependOnTheSlicing) {
    for (bool bilinear : {false, true}) {
        SCOPED_TRACE(bilinear ? "bilinear" : "point");
        std::vector<std::vector<Color>> results;
        for (int processors : {1, 3, 16}) {
            // Scaling works in place, so each run needs a new source texture.
            Texture2D* t = Gradient(7, 5);
            ASSERT_TRUE(TextureScaler::ScaleInSlices(t, 13, 11, bilinear, processors));
            results.push_back(t->GetPixels());
        }
        EXPECT_EQ(results[0], results[1]);
        EXPECT_EQ(results[0], results[2]);
    }
}

// Bilinear scaling needs a neighbour on both axes, which is why a source with one column or one
// row is refused there while point scaling accepts even a single pixel. A refusal must come before
// the texture is touched.
TEST_F(TextureScalerTest, BadSizesAreRefusedWithOneLineAndTheTextureKept) {
    struct Case {
        const char* what;
        int sourceW, sourceH, w, h;
        bool bilinear;
    };
    const Case cases[] = {
        {"no height", 4, 4, 4, 0, false},       {"no width", 4, 4, 0, 4, true},
        {"negative", 4, 4, -3, 2, false},       {"one column, bilinear", 1, 5, 4, 4, true},
        {"one row, bilinear", 5, 1, 4, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture2D* t = Gradient(c.sourceW, c.sourceH);
        const std::vector<Color> before = t->GetPixels();
        // A new capture for each case, so that the count of one belongs to this call alone.
        engine::LogCapture log;
        EXPECT_FALSE(TextureScaler::ScaleInSlices(t, c.w, c.h, c.bilinear, 4));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_EQ(t->width(), c.sourceW);
        EXPECT_EQ(t->GetPixels(), before);
    }
    engine::LogCapture log;
    EXPECT_FALSE(TextureScaler::ScalePoint(nullptr, 4, 4));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    // A one-pixel source scales fine by point.
    EXPECT_TRUE(TextureScaler::ScalePoint(Gradient(1, 1), 3, 2));
}

TEST_F(TextureScalerTest, ConcurrentScalesWaitForEachOther) {
    // The expected pixels are made first, with no other call running. The two jobs differ in size,
    // ratio and filter, so a mix-up of their working data would change the result.
    Texture2D* expectA = Gradient(9, 6);
    Texture2D* expectB = Gradient(6, 9);
    ASSERT_TRUE(TextureScaler::ScaleInSlices(expectA, 31, 17, true, 4));
    ASSERT_TRUE(TextureScaler::ScaleInSlices(expectB, 17, 31, false, 4));
    // Several rounds, since whether two calls really overlap depends on how the threads are
    // scheduled.
    for (int round = 0; round < 4; ++round) {
        Texture2D* a = Gradient(9, 6);
        Texture2D* b = Gradient(6, 9);
        std::thread other([&] { TextureScaler::ScaleInSlices(b, 17, 31, false, 4); });
        TextureScaler::ScaleInSlices(a, 31, 17, true, 4);
        // The thread uses b by reference, so it must be joined before b is read and before the
        // round ends.
        other.join();
        EXPECT_EQ(a->GetPixels(), expectA->GetPixels());
        EXPECT_EQ(b->GetPixels(), expectB->GetPixels());
    }
}

// Each target pixel covers a 2 x 2 block that lies inside one quadrant, so its colour is exact. A
// copy of only a part of the source would lose one of the four colours at the corners.
TEST_F(TextureScalerTest, TheGpuDownscaleIsExactlyTheAskedSizeFromTheWholeTexture) {
    // Four quadrants of an 8 x 4 texture: red, green (bottom), blue, white (top).
    auto* t = engine::Object::New<Texture2D>(8, 4);
    std::vector<Color> pixels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            pixels.push_back(y < 2 ? (x < 4 ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1))
                                   : (x < 4 ? Color(0, 0, 1, 1) : Color(1, 1, 1, 1)));
        }
    }
    t->SetPixels(pixels);
    t->Apply();
    Texture2D* small = TextureScaler::GpuDownscale(t, 4, 2);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->width(), 4);
    EXPECT_EQ(small->height(), 2);
    // The source texture itself is on point filtering after the call.
    EXPECT_EQ(t->filterMode(), engine::FilterMode::Point);
    EXPECT_EQ(small->GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(small->GetPixel(3, 0), Color(0, 1, 0, 1));
    EXPECT_EQ(small->GetPixel(0, 1), Color(0, 0, 1, 1));
    EXPECT_EQ(small->GetPixel(3, 1), Color(1, 1, 1, 1));

    engine::LogCapture log;
    // Here a refused size is reported by a null result together with one error line, where the
    // in-place calls return false.
    EXPECT_EQ(TextureScaler::GpuDownscale(t, 0, 2), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

}  // namespace
}  // namespace game
