// Pixel tests for any test program: a headless OpenGL context (SDL's
// offscreen video driver, EGL on Mesa), the GL renderer on it, rendering the
// current scene's RenderFrame, reading a target back and comparing it with a
// reference PNG within a per-channel tolerance. Header-only; it uses only the
// engine's public headers and GoogleTest.
//
//   TEST_F(MyTest, Draws) {
//       GAME_REQUIRE_GL();                 // skips, saying why, without GL
//       ... build a camera into a small RenderTexture, canvases, graphics ...
//       Player::RunFrame();                // canvases rebuild their meshes
//       engine::testing::RenderScene();    // RenderFrame::Build + Render
//       auto picture = engine::testing::ReadTarget(target);
//       EXPECT_TRUE(engine::testing::MatchesReference(
//           picture, engine::testing::ReferenceFile("engine", "blend"), 2));
//   }
//
// References live in <folder>/tests/references/<name>.png. With
// GAME_UPDATE_REFERENCES=1 in the environment a comparison writes the actual
// picture as the reference instead (and passes, saying so). A failed
// comparison writes <name>-actual.png, <name>-reference.png and
// <name>-diff.png to $GAME_RENDER_FAILURES, else to render-test-failures in
// the system's temporary folder, and names them in the failure.
//
// The context opens on first use and lives until the test program ends. Keep
// targets small: llvmpipe under the sanitizers is slow.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.h"
#include "engine/GlRenderer.h"
#include "engine/Graphics.h"
#include "engine/Png.h"
#include "engine/RenderFrame.h"
#include "engine/RenderTexture.h"
#include "engine/Window.h"

namespace engine::testing {

class HeadlessGl {
public:
    // The process's headless context with its renderer, opened on the first
    // call; null when none can be made (WhyNot says why).
    static HeadlessGl* Get() {
        State& s = TheState();
        if (!s.tried) {
            s.tried = true;
            WindowSettings settings;
            settings.title = "render test";
            settings.width = 64;
            settings.height = 64;
            settings.resizable = false;
            settings.headless = true;
            auto gl = std::unique_ptr<HeadlessGl>(new HeadlessGl());
            gl->window_ = Window::Open(settings);
            if (gl->window_ == nullptr) {
                s.whyNot = "SDL's offscreen video driver gave no OpenGL 3.3 core context (see the log)";
            } else if (gl->window_->stencilBits() < 8) {
                s.whyNot = "the context has " + std::to_string(gl->window_->stencilBits()) + " stencil bits, 8 needed";
            } else if ((gl->renderer_ = GlRenderer::Create()) == nullptr) {
                s.whyNot = "the GL renderer could not make its device objects (see the log)";
            } else {
                s.gl = std::move(gl);
            }
        }
        return s.gl.get();
    }
    static const std::string& WhyNot() { return TheState().whyNot; }

    GlRenderer& renderer() { return *renderer_; }
    Window& window() { return *window_; }

private:
    struct State {
        bool tried = false;
        std::string whyNot;
        std::unique_ptr<HeadlessGl> gl;
    };
    // Never destroyed: the context lives until the process ends, so the
    // GL driver stays loaded and its memory reachable, and no engine
    // object outlives the statics it refers to.
    static State& TheState() {
        static State* s = new State();
        return *s;
    }
    HeadlessGl() = default;

    // Members go in reverse: the renderer before the context it lives in.
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;
};

#define GAME_REQUIRE_GL()                                                                    \
    do {                                                                                     \
        if (::engine::testing::HeadlessGl::Get() == nullptr) {                               \
            GTEST_SKIP() << "no headless OpenGL: " << ::engine::testing::HeadlessGl::WhyNot(); \
        }                                                                                    \
    } while (0)

// RGBA8 pixels, bottom row first (as textures and targets store them).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Color32 At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return Color32(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
    }
};

// Builds the current scene's RenderFrame and renders it; passes onto the
// screen go into screenTarget when given. Call after a frame has updated the
// canvases (Player::RunFrame). Needs GAME_REQUIRE_GL first.
inline void RenderScene(RenderTexture* screenTarget = nullptr) {
    static RenderFrame frame;
    frame.Build();
    HeadlessGl::Get()->renderer().Render(frame, screenTarget);
}

// The pixels of a render target (null: the screen) as the renderer left them.
inline Picture ReadTarget(RenderTexture* target) {
    Picture p;
    p.width = target != nullptr ? target->width() : HeadlessGl::Get()->window().width();
    p.height = target != nullptr ? target->height() : HeadlessGl::Get()->window().height();
    p.rgba.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4, 0);
    RenderTexture* before = RenderTexture::active();
    RenderTexture::set_active(target);
    Graphics::ReadActiveTarget(0, 0, p.width, p.height, p.rgba);
    RenderTexture::set_active(before);
    return p;
}

// <repository>/<folder>/tests/references/<name>.png.
inline std::filesystem::path ReferenceFile(std::string_view folder, std::string_view name) {
#ifdef GAME_SOURCE_DIR
    const std::filesystem::path root = GAME_SOURCE_DIR;
#else
    const std::filesystem::path root = std::filesystem::current_path();
#endif
    return root / folder / "tests" / "references" / (std::string(name) + ".png");
}

inline std::filesystem::path FailureFolder() {
    const char* set = std::getenv("GAME_RENDER_FAILURES");
    std::filesystem::path folder = set != nullptr && *set != '\0'
                                       ? std::filesystem::path(set)
                                       : std::filesystem::temp_directory_path() / "render-test-failures";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

// Every channel of every pixel within tolerance of the reference PNG.
inline ::testing::AssertionResult MatchesReference(const Picture& actual, const std::filesystem::path& reference,
                                                   int tolerance) {
    const char* update = std::getenv("GAME_UPDATE_REFERENCES");
    if (update != nullptr && std::string_view(update) == "1") {
        std::error_code ec;
        std::filesystem::create_directories(reference.parent_path(), ec);
        if (!WritePngFile(reference, actual.width, actual.height, actual.rgba)) {
            return ::testing::AssertionFailure() << "could not write the reference " << reference;
        }
        std::cout << "[ reference ] wrote " << reference.string() << "\n";
        return ::testing::AssertionSuccess();
    }
    const std::string name = reference.stem().string();
    const std::filesystem::path folder = FailureFolder();
    const std::filesystem::path actualFile = folder / (name + "-actual.png");
    std::optional<PngImage> expected;
    if (std::filesystem::exists(reference)) expected = ReadPngFile(reference);
    if (!expected) {
        WritePngFile(actualFile, actual.width, actual.height, actual.rgba);
        return ::testing::AssertionFailure() << "no reference picture " << reference.string()
                                             << " (run with GAME_UPDATE_REFERENCES=1 to make it); the actual one is "
                                             << actualFile.string();
    }
    if (expected->width != actual.width || expected->height != actual.height) {
        WritePngFile(actualFile, actual.width, actual.height, actual.rgba);
        return ::testing::AssertionFailure() << "the picture is " << actual.width << " x " << actual.height
                                             << ", the reference " << reference.string() << " " << expected->width
                                             << " x " << expected->height << "; the actual one is " << actualFile.string();
    }
    int bad = 0;
    int worst = 0;
    int firstX = -1;
    int firstY = -1;
    std::vector<std::uint8_t> diff(actual.rgba.size(), 0);
    for (std::size_t i = 0; i < actual.rgba.size(); i += 4) {
        int d = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            d = std::max(d, std::abs(static_cast<int>(actual.rgba[i + c]) - static_cast<int>(expected->rgba[i + c])));
        }
        worst = std::max(worst, d);
        diff[i] = diff[i + 1] = diff[i + 2] = static_cast<std::uint8_t>(std::min(255, d * 8));
        diff[i + 3] = 255;
        if (d > tolerance) {
            if (bad++ == 0) {
                firstX = static_cast<int>((i / 4) % static_cast<std::size_t>(actual.width));
                firstY = static_cast<int>((i / 4) / static_cast<std::size_t>(actual.width));
            }
        }
    }
    if (bad == 0) return ::testing::AssertionSuccess();
    const std::filesystem::path referenceCopy = folder / (name + "-reference.png");
    const std::filesystem::path diffFile = folder / (name + "-diff.png");
    WritePngFile(actualFile, actual.width, actual.height, actual.rgba);
    WritePngFile(referenceCopy, expected->width, expected->height, expected->rgba);
    WritePngFile(diffFile, actual.width, actual.height, diff);
    return ::testing::AssertionFailure() << bad << " pixels differ from " << reference.string() << " by more than "
                                         << tolerance << " (worst " << worst << ", first at " << firstX << ", "
                                         << firstY << " from the bottom left); see " << actualFile.string() << ", "
                                         << referenceCopy.string() << " and " << diffFile.string();
}

}  // namespace engine::testing
