// A whole game frame on the demo's board at 1280 x 720, drawn headless
// through SDL's offscreen driver (Mesa's llvmpipe): the game booted as the
// player boots it (title, content, sound rules, scene), the prologue's light
// switched on and the hall moved one cell, then frame after frame with
// nothing moving: the window's events, input, the game manager's update,
// the scene tick, the node views' redraw, the canvases, the render and the
// showing. Beside it, in the same run and the same GL context, an empty
// frame (a camera's clear and the showing). Reported per frame: GL draw
// calls, texture binds, state runs and heap allocations (counted through the
// replaced global operator new; the GL driver's C allocations are its own).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

#include "app/HeadlessPlayer.h"
#include "bench/CountingAllocator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/GlRenderer.h"
#include "engine/Player.h"
#include "engine/RenderFrame.h"
#include "engine/Screen.h"
#include "engine/Window.h"
#include "engine/tests/AllocationCounter.h"

using engine::testing::AllocationCounter;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Frames run before the count starts: the drop's landing, the autosave ten
// frames after it and the first draw of every page are behind them.
constexpr int kWarmUpFrames = 120;

// The demo's first moves (data/scripts/demo.txt): the light, then the hall
// one cell right, leaving the garden in the top-left cell.
constexpr const char* kToTheBoard =
    "press 437 341\nrelease 437 341\nwait 3400\n"
    "press 175 175\nmove 215 175\nmove 350 175\nmove 525 175\nrelease 525 175\nwait 600\n";

void Report(benchmark::State& state, const engine::GlRenderer& renderer, long allocations) {
    const engine::RenderStats& stats = renderer.stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["texture_binds"] = stats.textureBinds;
    state.counters["state_runs"] = stats.stateRuns;
    state.counters["passes"] = stats.passes;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_GameFrame(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "game-frame-bench";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder / "data", ec);
    std::ofstream(folder / "script.txt") << kToTheBoard;

    game::HeadlessPlayerOptions options;
    options.content = std::string(GAME_SOURCE_DIR) + "/data/resources";
    options.data = folder / "data";
    options.script = folder / "script.txt";
    options.screenshots = folder;
    options.width = kWidth;
    options.height = kHeight;
    std::ostringstream transcript;
    {
        engine::Player::Reset();
        game::HeadlessGame game(options, transcript, std::cerr);
        const game::PlayerDisplay display = game::OpenPlayerDisplay(false, kWidth, kHeight);
        if (display.renderer == nullptr || !game.Start()) {
            state.SkipWithError("the game could not be started headless (see standard error)");
            return;
        }
        for (int i = 0; i < kWarmUpFrames; ++i) game.RunFrame();
        AllocationCounter::Start();
        for (auto _ : state) {
            game.RunFrame();
            display.renderer->Finish();
        }
        const long allocations = AllocationCounter::Stop();
        Report(state, *display.renderer, allocations);
        if (game.Finish() != 0) state.SkipWithError("the game reported errors while playing (see standard error)");
    }
    engine::Player::Reset();
    std::filesystem::remove_all(folder, ec);
}

void BM_EmptyFrame(benchmark::State& state) {
    const game::PlayerDisplay display = game::OpenPlayerDisplay(false, kWidth, kHeight);
    if (display.renderer == nullptr) {
        state.SkipWithError("no headless OpenGL context");
        return;
    }
    engine::Player::Reset();
    engine::Screen::SetSize(kWidth, kHeight);
    engine::GameObject::Create("camera")->AddComponent<engine::Camera>();
    engine::RenderFrame frame;
    for (int i = 0; i < 5; ++i) {
        engine::Player::RunFrame();
        frame.Build();
        display.renderer->Render(frame);
        display.window->Present();
    }
    AllocationCounter::Start();
    for (auto _ : state) {
        display.window->PumpEvents();
        engine::Player::RunFrame();
        frame.Build();
        display.renderer->Render(frame);
        display.window->Present();
        display.renderer->Finish();
    }
    Report(state, *display.renderer, AllocationCounter::Stop());
    engine::Player::Reset();
}

}  // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond);
