// UI text in the frame loop: a label rebuilt every frame (its colour
// changes, so it is laid out again, its glyphs looked up in the atlas and its
// mesh rebuilt in the canvas update), a screen of twenty labels that stay as they are, the frame
// builder's draw commands for twenty GUI texts and twenty text meshes that stay as they are (every
// corner placed on the screen or projected through a camera each frame), and the Arabic
// shaper on one menu sentence. Glyphs are rasterised before the timing
// starts, as they are after a text's first frame. Heap allocations are
// counted through the replaced global operator new and reported per frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/CountingAllocator.h"
#include "engine/Canvas.h"
#include "engine/Font.h"
#include "engine/GUIText.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/RenderFrame.h"
#include "engine/Screen.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/Transform.h"
#include "engine/tests/AllocationCounter.h"
#include "platform/ArabicShaper.h"

using engine::testing::AllocationCounter;

namespace {

const std::string kTexts[2] = {
    "Do you want to start a new game? Your current progress will be lost. Chapter 3",
    "Voulez-vous commencer une nouvelle partie ? Progression perdue. Chapitre 04"};

engine::Text* AddLabel(engine::Canvas* canvas, engine::Font* font, int index) {
    engine::GameObject* go = engine::GameObject::CreateWithRect("label", canvas->transform());
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->set_anchorMin(engine::Vector2::zero());
    rt->set_anchorMax(engine::Vector2::zero());
    rt->set_pivot(engine::Vector2::zero());
    rt->set_sizeDelta(engine::Vector2(300, 120));
    rt->set_anchoredPosition(engine::Vector2(10, static_cast<float>(10 + 30 * index)));
    auto* text = go->AddComponent<engine::Text>();
    text->set_font(font);
    text->set_fontSize(20);
    text->set_text(kTexts[index % 2]);
    return text;
}

struct Screenful {
    explicit Screenful(int labels) {
        engine::Player::Reset();
        engine::Screen::SetSize(1280, 720);
        canvas = engine::GameObject::CreateWithRect("canvas")->AddComponent<engine::Canvas>();
        font = engine::Font::FindSystemFont("DejaVu Sans");
        if (font == nullptr) return;
        for (int i = 0; i < labels; ++i) texts.push_back(AddLabel(canvas, font, i));
        engine::Player::RunFrames(3);
    }
    ~Screenful() { engine::Player::Reset(); }
    engine::Canvas* canvas = nullptr;
    engine::Font* font = nullptr;
    std::vector<engine::Text*> texts;
};

void BM_TextRebuiltEveryFrame(benchmark::State& state) {
    Screenful screen(1);
    if (screen.font == nullptr) state.SkipWithError("DejaVu Sans is not installed");
    const engine::Color colours[2] = {engine::Color(1, 1, 1, 1), engine::Color(1, 0.5f, 0, 1)};
    int frame = 0;
    AllocationCounter::Start();
    for (auto _ : state) {
        screen.texts[0]->set_color(colours[frame++ % 2]);
        engine::Player::RunFrame();
    }
    const long allocations = AllocationCounter::Stop();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TextRebuiltEveryFrame)->Unit(benchmark::kMicrosecond);

void BM_TwentySteadyLabels(benchmark::State& state) {
    Screenful screen(20);
    if (screen.font == nullptr) state.SkipWithError("DejaVu Sans is not installed");
    AllocationCounter::Start();
    for (auto _ : state) engine::Player::RunFrame();
    const long allocations = AllocationCounter::Stop();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TwentySteadyLabels)->Unit(benchmark::kMicrosecond);

void BM_TwentyGuiTextsAndTwentyTextMeshesDrawn(benchmark::State& state) {
    Screenful screen(0);
    if (screen.font == nullptr) state.SkipWithError("DejaVu Sans is not installed");
    engine::GameObject* camObject = engine::GameObject::Create("camera");
    camObject->transform()->set_position(engine::Vector3(0.0f, 0.0f, -20.0f));
    camObject->AddComponent<engine::Camera>()->set_fieldOfView(60.0f);
    for (int i = 0; i < 20; ++i) {
        const float f = static_cast<float>(i);
        engine::GameObject* go = engine::GameObject::Create("gui");
        go->transform()->set_position(engine::Vector3(0.05f, 0.04f * f + 0.1f, 0.0f));
        auto* gui = go->AddComponent<engine::GUIText>();
        gui->set_font(screen.font);
        gui->set_fontSize(20);
        gui->set_text(kTexts[i % 2]);
        go = engine::GameObject::Create("mesh");
        go->transform()->set_position(engine::Vector3(-8.0f, f - 10.0f, f));
        go->transform()->set_eulerAngles(engine::Vector3(0.0f, 10.0f, 0.0f));
        auto* mesh = go->AddComponent<engine::TextMesh>();
        mesh->set_font(screen.font);
        mesh->set_characterSize(0.3f);
        mesh->set_text(kTexts[i % 2]);
    }
    engine::Player::RunFrame();
    engine::RenderFrame frame;
    frame.Build();
    AllocationCounter::Start();
    for (auto _ : state) frame.Build();
    const long allocations = AllocationCounter::Stop();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TwentyGuiTextsAndTwentyTextMeshesDrawn)->Unit(benchmark::kMicrosecond);

void BM_ShapeArabicSentence(benchmark::State& state) {
    const std::string sentence = "هل تريد بدء لعبة جديدة؟ سيتم فقدان تقدمك الحالي. الفصل 3";
    for (auto _ : state) benchmark::DoNotOptimize(platform::ArabicShaper::Shape(sentence));
}
BENCHMARK(BM_ShapeArabicSentence)->Unit(benchmark::kMicrosecond);

}  // namespace
