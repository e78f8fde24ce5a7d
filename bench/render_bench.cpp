// The GL renderer drawing a frame of the four-panel board at 1280 x 720
// through SDL's offscreen driver (Mesa's llvmpipe), beside an empty frame
// (clear and present) in the same run. Each panel is a 350-pixel masked view
// on the board canvas with three layers of two sprite lists of three sprites
// from one page texture and a frame of four strips. One panel is lifted: its
// shadow is the panel's sprites rendered by a blurred camera into a render
// texture and drawn under it tinted black, as the nested view cameras do.
// Reported per frame: GL draw calls, texture binds, the runs of distinct
// texture/material/stencil state (the fewest draw calls the lists allow; the
// blur adds six quads of its own) and heap allocations (counted through the
// replaced global operator new; the GL driver's C allocations are its own).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/CountingAllocator.h"
#include "engine/CameraBlur.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/GlRenderer.h"
#include "engine/Image.h"
#include "engine/Mask.h"
#include "engine/Player.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/RenderFrame.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Window.h"
#include "engine/tests/AllocationCounter.h"

using engine::testing::AllocationCounter;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kView = 350.0f;

struct Gl {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
};

Gl& TheGl() {
    static Gl* gl = [] {
        auto* g = new Gl();
        engine::WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        settings.headless = true;
        g->window = engine::Window::Open(settings);
        if (g->window != nullptr) g->renderer = engine::GlRenderer::Create();
        return g;
    }();
    return *gl;
}

engine::RectTransform* Place(engine::GameObject* go, float x, float y, float w, float h) {
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->set_anchorMin(engine::Vector2::zero());
    rt->set_anchorMax(engine::Vector2::zero());
    rt->set_pivot(engine::Vector2::zero());
    rt->set_sizeDelta({w, h});
    rt->set_anchoredPosition({x, y});
    return rt;
}

template <class T>
T* Add(const std::string& name, engine::Transform* parent, float x, float y, float w, float h) {
    engine::GameObject* go = engine::GameObject::CreateWithRect(name, parent);
    Place(go, x, y, w, h);
    return go->AddComponent<T>();
}

// The panel's content: three layers of two lists of three sprites.
void Content(engine::Transform* parent, engine::Sprite* const (&frames)[4]) {
    for (int layer = 0; layer < 3; ++layer) {
        for (int list = 0; list < 2; ++list) {
            for (int s = 0; s < 3; ++s) {
                const float at = static_cast<float>(20 + 40 * layer + 15 * list + 30 * s);
                auto* image = Add<engine::Image>("sprite", parent, at, at * 0.7f, 120.0f, 120.0f);
                image->set_sprite(frames[(layer + list + s) % 4]);
            }
        }
    }
}

void BuildBoard() {
    engine::Screen::SetSize(kWidth, kHeight);
    auto* page = engine::Object::New<engine::Texture2D>(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) page->SetPixel32(x, y, engine::Color32(static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 160, 255));
    }
    page->Apply();
    engine::Sprite* frames[4] = {
        engine::Sprite::Create(page, engine::Rect(0, 0, 32, 32)), engine::Sprite::Create(page, engine::Rect(32, 0, 32, 32)),
        engine::Sprite::Create(page, engine::Rect(0, 32, 32, 32)), engine::Sprite::Create(page, engine::Rect(32, 32, 24, 20))};

    // The main camera clears the screen; the board canvas is drawn by it.
    auto* main = engine::GameObject::Create("main camera")->AddComponent<engine::Camera>();
    main->set_backgroundColor(engine::Color(0.2f, 0.2f, 0.25f, 1.0f));
    auto* canvas = engine::GameObject::CreateWithRect("board", main->transform())->AddComponent<engine::Canvas>();
    canvas->set_renderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas->set_worldCamera(main);

    // The lifted panel's shadow camera: the panel's sprites into a 350²
    // texture, blurred.
    auto* shadowCamera = engine::GameObject::Create("view camera")->AddComponent<engine::Camera>();
    shadowCamera->set_depth(-10.0f);
    shadowCamera->set_orthographic(true);
    auto* shadowTexture = engine::Object::New<engine::RenderTexture>(350, 350, 24);
    shadowCamera->set_targetTexture(shadowTexture);
    auto* blur = shadowCamera->gameObject()->AddComponent<engine::CameraBlur>();
    blur->set_blurSize(0.7f * 2.0f);
    blur->set_blurIterations(2);
    auto* shadowCanvas =
        engine::GameObject::CreateWithRect("view canvas", shadowCamera->transform())->AddComponent<engine::Canvas>();
    shadowCanvas->set_renderMode(engine::RenderMode::ScreenSpaceCamera);
    shadowCanvas->set_worldCamera(shadowCamera);
    auto* shadowRoot = Add<engine::Image>("root", shadowCanvas->transform(), 0, 0, kView, kView);
    shadowRoot->gameObject()->AddComponent<engine::Mask>()->set_showMaskGraphic(false);
    Content(shadowRoot->transform(), frames);

    auto* tint = engine::Object::New<engine::Material>(engine::Shader::Find("UI/Tint and Mask"));
    tint->SetColor("_Tint", engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    const float left = (kWidth - 2 * kView) / 2.0f;
    const float bottom = (kHeight - 2 * kView) / 2.0f;
    for (int cell = 0; cell < 4; ++cell) {
        const bool lifted = cell == 3;
        const float x = left + kView * static_cast<float>(cell % 2) + (lifted ? -4.0f : 0.0f);
        const float y = bottom + kView * static_cast<float>(cell / 2) + (lifted ? 4.0f : 0.0f);
        if (lifted) {
            auto* shadow = Add<engine::RawImage>("shadow", canvas->transform(), x + 8.0f, y - 8.0f, kView, kView);
            shadow->set_texture(shadowTexture);
            shadow->set_material(tint);
            shadow->set_color(engine::Color(1.0f, 1.0f, 1.0f, 0.6f));
        }
        auto* view = Add<engine::Image>("view", canvas->transform(), x, y, kView, kView);
        view->gameObject()->AddComponent<engine::Mask>()->set_showMaskGraphic(false);
        Content(view->transform(), frames);
        // The frame: four strips along the view's edges.
        const float strip = 12.0f;
        const float edges[4][4] = {{0, 0, kView, strip}, {0, kView - strip, kView, strip},
                                   {0, strip, strip, kView - 2 * strip}, {kView - strip, strip, strip, kView - 2 * strip}};
        for (const auto& e : edges) {
            Add<engine::Image>("frame", view->transform(), e[0], e[1], e[2], e[3])
                ->set_color(engine::Color(0.9f, 0.85f, 0.7f, 1.0f));
        }
    }
}

void Report(benchmark::State& state, long allocations) {
    const engine::RenderStats& stats = TheGl().renderer->stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["texture_binds"] = stats.textureBinds;
    state.counters["state_runs"] = stats.stateRuns;
    state.counters["passes"] = stats.passes;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// The frame as a game frame ends it: the canvases updated, the frame built
// and drawn, the picture presented (glFinish stands in for the wait a real
// swap has, so the driver's work is inside the time).
void RenderFrames(benchmark::State& state, bool board) {
    Gl& gl = TheGl();
    if (gl.renderer == nullptr) {
        state.SkipWithError("no headless OpenGL context");
        return;
    }
    engine::Player::Reset();
    if (board) BuildBoard();
    if (!board) {
        engine::Screen::SetSize(kWidth, kHeight);
        engine::GameObject::Create("main camera")->AddComponent<engine::Camera>();
    }
    engine::RenderFrame frame;
    for (int i = 0; i < 5; ++i) {
        engine::Player::RunFrame();
        frame.Build();
        gl.renderer->Render(frame);
        gl.window->Present();
    }
    AllocationCounter::Start();
    for (auto _ : state) {
        engine::Player::RunFrame();
        frame.Build();
        gl.renderer->Render(frame);
        gl.window->Present();
        gl.renderer->Finish();
    }
    Report(state, AllocationCounter::Stop());
    engine::Player::Reset();
}

void BM_EmptyFrame(benchmark::State& state) { RenderFrames(state, false); }
void BM_BoardFrame(benchmark::State& state) { RenderFrames(state, true); }

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
