// Blit, ReadPixels and screenshots, through the GL renderer and through the
// headless twin that works on the render textures' own buffers.
#include "engine/Graphics.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Png.h"
#include "engine/Screen.h"
#include "engine/ScreenCapture.h"
#include "engine/SystemInfo.h"
#include "engine/Texture2D.h"
#include "engine/tests/EngineFixture.h"
#include "engine/tests/TempFolder.h"
#include "engine/tests/support/RenderTestSupport.h"

namespace engine {
namespace {

class GraphicsTest : public EngineTest {
protected:
    // Blit leaves its destination active, and the active target and the screen size are static
    // state that would outlast the test. The target is cleared before the base teardown, so it no
    // longer names a texture of this test when that runs.
    void TearDown() override {
        RenderTexture::set_active(nullptr);
        EngineTest::TearDown();
        Screen::Reset();
    }

    // A 6 x 3 picture whose every pixel differs: red = x, green = y.
    static Texture2D* Ramp() {
        auto* t = Object::New<Texture2D>(6, 3);
        for (int y = 0; y < 3; ++y) {
            // The largest values are 40 * 5 = 200 and 80 * 2 = 160, so both casts fit in a byte
            // and no two pixels share a colour.
            for (int x = 0; x < 6; ++x) t->SetPixel32(x, y, Color32(static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(80 * y), 7, 255));
        }
        // Blended neighbours would give colours that are not in the ramp, and the exact
        // comparisons would fail.
        t->set_filterMode(FilterMode::Point);
        t->Apply();
        return t;
    }

    // Blits the ramp to 2 x 1 (and 12 x 6) and reads both back through
    // Texture2D::ReadPixels: each destination pixel takes the source pixel
    // under its centre.
    static void CheckPointBlits() {
        Texture2D* ramp = Ramp();
        auto* small = Object::New<RenderTexture>(2, 1, 0);
        Graphics::Blit(ramp, small);
        EXPECT_EQ(RenderTexture::active(), small) << "the destination becomes the active target";
        auto* read = Object::New<Texture2D>(3, 2);
        // Reads from the active target, which the blit has just set. The 2 x 1 block written at
        // (1,1) just reaches the right and upper edges of the 3 x 2 texture.
        read->ReadPixels(Rect(0, 0, 2, 1), 1, 1);
        // Each destination pixel spans 3 x 3 source pixels. The centres fall at x 0.5 * 3 = 1.5
        // and 1.5 * 3 = 4.5, and y 1.5, so columns 1 and 4 of row 1 are taken: red 40 and 160,
        // green 80.
        EXPECT_EQ(read->GetPixel32(1, 1), Color32(40, 80, 7, 255));
        EXPECT_EQ(read->GetPixel32(2, 1), Color32(160, 80, 7, 255));
        EXPECT_EQ(read->GetPixel32(0, 0), Color32(0, 0, 0, 0)) << "outside the block nothing changes";

        auto* large = Object::New<RenderTexture>(12, 6, 0);
        Graphics::Blit(ramp, large);
        auto* all = Object::New<Texture2D>(12, 6);
        all->ReadPixels(Rect(0, 0, 12, 6), 0, 0);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 12; ++x) {
                // At double size the source column is the whole part of (x + 0.5) / 2, which
                // equals x / 2 in integers: x 7 gives 3.75, so column 3.
                EXPECT_EQ(all->GetPixel32(x, y), ramp->GetPixel32(x / 2, y / 2)) << x << ", " << y;
            }
        }

        LogCapture log;
        read->ReadPixels(Rect(1, 0, 12, 6), 0, 0);
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "a block outside the texture is refused";
        // The block fits the 12 x 6 texture, but starting at x 1 it would end at 13 in a target 12
        // wide. The next check shows that a refused read leaves the earlier pixels in place.
        all->ReadPixels(Rect(1, 0, 12, 6), 0, 0);
        EXPECT_EQ(log.Count(LogLevel::Error), 2) << "a block outside the target is refused";
        EXPECT_EQ(all->GetPixel32(0, 0), ramp->GetPixel32(0, 0));
    }
};

TEST_F(GraphicsTest, TheHeadlessTwinBlitsAndReadsRenderTextureBuffers) {
    // The device is static state, so the previous one is kept and put back at the end.
    // CheckPointBlits uses only EXPECT checks, which do not leave the test early and skip that.
    GraphicsDevice* device = Graphics::SetDevice(nullptr);
    CheckPointBlits();
    LogCapture log;
    // With no active target the read would be from the screen, which does not exist without a
    // device; the call logs an error.
    RenderTexture::set_active(nullptr);
    auto* t = Object::New<Texture2D>(2, 2);
    t->ReadPixels(Rect(0, 0, 2, 2), 0, 0);
    EXPECT_TRUE(log.Contains("no screen", LogLevel::Error));
    Graphics::SetDevice(device);
}

TEST_F(GraphicsTest, TheGlRendererBlitsAndReadsAsTheHeadlessTwinDoes) {
    GAME_REQUIRE_GL();
    // With a null device the shared checks would go through the headless twin again and prove
    // nothing about GL.
    ASSERT_NE(Graphics::device(), nullptr);
    CheckPointBlits();
}

TEST_F(GraphicsTest, AScreenshotIsThePngOfTheFramesScreen) {
    GAME_REQUIRE_GL();
    testing::TempFolder folder;
    Screen::SetSize(8, 4);
    GameObject::Create("camera")->AddComponent<Camera>()->set_backgroundColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    auto* screen = Object::New<RenderTexture>(8, 4, 24);
    const auto file = folder.path() / "shot.png";
    // Only files a request; the picture is written while the scene is rendered, after which
    // HasRequest is false.
    ScreenCapture::CaptureScreenshot(file.string());
    Player::RunFrame();
    testing::RenderScene(screen);
    EXPECT_FALSE(ScreenCapture::HasRequest());
    const std::optional<PngImage> shot = ReadPngFile(file);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->width, 8);
    EXPECT_EQ(shot->height, 4);
    EXPECT_EQ(Color32(shot->rgba[0], shot->rgba[1], shot->rgba[2], shot->rgba[3]), Color32(255, 0, 0, 255));

    LogCapture log;
    // The parent folders do not exist, so the file cannot be opened. The failure shows up as a
    // logged error during rendering, not at the request.
    ScreenCapture::CaptureScreenshot((folder.path() / "missing" / "folder" / "shot.png").string());
    testing::RenderScene(screen);
    EXPECT_TRUE(log.Contains("could not write the screenshot", LogLevel::Error));
}

TEST_F(GraphicsTest, ProcessorCountIsThatOfTheMachine) {
    EXPECT_GE(SystemInfo::processorCount(), 1);
    EXPECT_EQ(SystemInfo::processorCount(), SystemInfo::processorCount());
}

}  // namespace
}  // namespace engine
