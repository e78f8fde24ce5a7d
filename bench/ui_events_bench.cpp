// The UI event system in the frame loop: a menu screen of a hundred buttons
// in a grid on an overlay canvas, the game's input module, and the pointer
// moving every frame (so every frame raycasts all hundred graphics and sends
// its pointer events): over one button without leaving it, and dragging a
// slider along its track. Also one raycast of the event system alone. Heap
// allocations are counted through the replaced global operator new and
// reported per frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/GameInputModule.h"
#include "bench/CountingAllocator.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/Slider.h"
#include "engine/tests/AllocationCounter.h"

using engine::testing::AllocationCounter;

namespace {

// With both anchors and the pivot at zero, the rect's position is its bottom-left corner measured
// from the parent's bottom-left corner, and sizeDelta is its full size. The Image gives the item a
// graphic for the raycaster to test, and the returned object lets the caller add a Button or
// Slider.
engine::GameObject* Place(engine::Transform* parent, engine::Rect rect) {
    engine::GameObject* go = engine::GameObject::CreateWithRect("item", parent);
    auto* rt = static_cast<engine::RectTransform*>(go->transform());
    rt->set_anchorMin(engine::Vector2::zero());
    rt->set_anchorMax(engine::Vector2::zero());
    rt->set_pivot(engine::Vector2::zero());
    rt->set_sizeDelta(rect.size());
    rt->set_anchoredPosition(rect.position());
    go->AddComponent<engine::Image>();
    return go;
}

// The player and the input are global, so only one screen can exist at a time: building it resets
// the player, and so does destroying it.
struct MenuScreen {
    MenuScreen() {
        engine::Player::Reset();
        engine::Screen::SetSize(1280, 720);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        system = events->AddComponent<engine::EventSystem>();
        events->AddComponent<game::GameInputModule>();
        auto* canvas = engine::GameObject::CreateWithRect("Canvas")->AddComponent<engine::Canvas>();
        canvas->gameObject()->AddComponent<engine::GraphicRaycaster>();
        // Column 9 spans x 1100 to 1200 and row 9 spans y 470 to 510, so the grid fits the screen
        // and stays below the slider track at y 600.
        for (int row = 0; row < 10; ++row) {
            for (int col = 0; col < 10; ++col) {
                Place(canvas->transform(), engine::Rect(static_cast<float>(20 + 120 * col),
                                                        static_cast<float>(20 + 50 * row), 100, 40))
                    ->AddComponent<engine::Button>();
            }
        }
        engine::GameObject* track = Place(canvas->transform(), engine::Rect(100, 600, 800, 20));
        slider = track->AddComponent<engine::Slider>();
        // The handle is a child of the track, so its rect is relative to the track's corner.
        slider->set_handleRect(Place(track->transform(), engine::Rect(0, 0, 10, 20))->GetComponent<engine::RectTransform>());
        engine::Player::RunFrames(3);
    }
    ~MenuScreen() { engine::Player::Reset(); }
    // The position is set before the frame runs, so that this frame's event handling sees the
    // move.
    static void MouseAt(engine::Vector2 p) {
        engine::Input::SetMousePosition(p);
        engine::Player::RunFrame();
    }
    engine::EventSystem* system = nullptr;
    engine::Slider* slider = nullptr;
};

// Takes the total over the whole loop, so call it after the loop; 1 allocation in 4 iterations
// reports 0.25.
void Report(benchmark::State& state, long allocations) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_PointerMovingOverAButton(benchmark::State& state) {
    MenuScreen screen;
    int frame = 0;
    // x alternates between 30 and 80, both inside the first button (20 to 120). The warm-up ends
    // at 80 and the timed loop starts at 30, so its first frame moves too.
    for (int i = 0; i < 10; ++i) MenuScreen::MouseAt({30.0f + static_cast<float>(i % 2) * 50.0f, 30.0f});
    AllocationCounter::Start();
    for (auto _ : state) MenuScreen::MouseAt({30.0f + static_cast<float>(frame++ % 2) * 50.0f, 30.0f});
    Report(state, AllocationCounter::Stop());
}
BENCHMARK(BM_PointerMovingOverAButton)->Unit(benchmark::kMicrosecond);

void BM_DraggingASlider(benchmark::State& state) {
    MenuScreen screen;
    MenuScreen::MouseAt({200, 610});
    // The button goes down with the pointer already on the track, and stays down so that later
    // moves are drags.
    engine::Input::SetMouseButton(0, true);
    int frame = 0;
    // x alternates between 200 and 600, an eighth and five eighths of the way along the track (100
    // to 900).
    for (int i = 0; i < 10; ++i) MenuScreen::MouseAt({200.0f + static_cast<float>(i % 2) * 400.0f, 610.0f});
    AllocationCounter::Start();
    for (auto _ : state) MenuScreen::MouseAt({200.0f + static_cast<float>(frame++ % 2) * 400.0f, 610.0f});
    Report(state, AllocationCounter::Stop());
    benchmark::DoNotOptimize(screen.slider->value());
}
BENCHMARK(BM_DraggingASlider)->Unit(benchmark::kMicrosecond);

void BM_RaycastAllOverAHundredButtons(benchmark::State& state) {
    MenuScreen screen;
    engine::PointerEventData data(screen.system);
    data.position = {570, 270};
    std::vector<engine::RaycastResult> hits;
    // This uncounted call lets the reused vector grow before counting starts.
    screen.system->RaycastAll(data, hits);
    AllocationCounter::Start();
    for (auto _ : state) {
        screen.system->RaycastAll(data, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    Report(state, AllocationCounter::Stop());
}
BENCHMARK(BM_RaycastAllOverAHundredButtons)->Unit(benchmark::kMicrosecond);

}  // namespace
