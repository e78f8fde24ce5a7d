// The developer console for the social SDK: opens a window on its main page
// and runs until the window closes. The game never opens it. With
// --screenshot FILE it draws a few frames headless instead, writes the
// screen as a PNG and stops (for a look without a display).
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/SdkConsole.h"
#include "engine/Application.h"
#include "engine/GlRenderer.h"
#include "engine/Player.h"
#include "engine/RenderFrame.h"
#include "engine/SceneManager.h"
#include "engine/ScreenCapture.h"
#include "engine/Window.h"

int main(int argc, char** argv) {
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else {
            std::fprintf(stderr, "usage: sdk-console [--screenshot FILE]\n");
            return 2;
        }
    }
    engine::WindowSettings settings;
    settings.title = "SDK console";
    settings.width = 800;
    settings.height = 900;
    settings.headless = !screenshot.empty();
    std::unique_ptr<engine::Window> window = engine::Window::Open(settings);
    if (window == nullptr) return 1;
    std::unique_ptr<engine::GlRenderer> renderer = engine::GlRenderer::Create();
    if (renderer == nullptr) return 1;

    game::RegisterSdkConsoleScenes();
    engine::SceneManager::LoadScene(game::SdkMainPage::kPageType);
    engine::RenderFrame frame;
    for (int frames = 0; !engine::Player::HasQuit(); ++frames) {
        window->PumpEvents();
        engine::Player::RunFrame();
        // The renderer writes the capture once it has drawn the frame.
        if (!screenshot.empty() && frames == 3) engine::ScreenCapture::CaptureScreenshot(screenshot);
        frame.Build();
        renderer->Render(frame);
        if (!screenshot.empty() && frames == 3) break;
        window->Present();
    }
    engine::Player::Reset();
    return 0;
}
