// One frame of the scene controller's tick with four panels on the two by
// two board: with the rule board's fixed-point pass to run (the board marked
// dirty before every frame), and with nothing dirty (the steady frame). The
// dirty frame is measured with 4, 64 and 256 panels in the level (four on the
// board, the rest off it), the cost per panel reported beside it: the pass
// should grow with the panels, not with their square.
// Heap allocations are counted through the replaced global operator new (the
// Release build has no sanitizer hooks) and reported per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bench/CountingAllocator.h"
#include "bench/FourPanelBoard.h"
#include "content/ContentElement.h"
#include "content/DocumentElement.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/XmlReader.h"
#include "engine/tests/AllocationCounter.h"
#include "scene/RuleBoard.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"

using engine::testing::AllocationCounter;

namespace {

using game::CellCoord;
using game::SceneController;

// Panels, each with a state whose rule never fires on the board and a
// relation to the next panel, so the pass evaluates conditions and relations
// and hands every panel its actions.
std::string PanelText(const std::string& id, const std::string& next) {
    return "<panel id=\"" + id + "\" format=\"1\" name=\"" + id + "\" content=\"" + id +
           "-plain\" animated=\"false\" flag-b=\"false\"><scenes><scene id=\"" + id +
           "-scene\" format=\"1\"><contents><content id=\"" + id + "-plain\" format=\"1\" name=\"" + id +
           "-plain\" linked=\"\" linked-layers=\"\"><relations><relation id=\"" + id + "-by-" + next +
           "\" format=\"1\" name=\"" + id + "-by-" + next + "\" target=\"" + next +
           "\" shows=\"\" kind=\"ColumnAfter\" free-target=\"false\" hotspot-target=\"false\"/></relations>"
           "</content></contents><variables><state id=\"" + id + "-lit\" format=\"1\" name=\"" + id +
           "-lit\" initial=\"" + id + "-lit-no\"><values><value id=\"" + id + "-lit-no\" format=\"1\" name=\"" + id +
           "-lit-no\"><rules><rule id=\"" + id + "-light\" format=\"1\" name=\"" + id + "-light\" to=\"" + id +
           "-lit-yes\" alone=\"false\" reversible=\"true\" while-playing=\"false\" mode=\"All\"><conditions>"
           "<condition id=\"" + id + "-off\" format=\"1\" negated=\"true\" hovered=\"false\" placement=\"OnBoard\"/>"
           "</conditions></rule></rules></value><value id=\"" + id + "-lit-yes\" format=\"1\" name=\"" + id +
           "-lit-yes\"/></values></state></variables></scene></scenes></panel>";
}

class Scene {
public:
    explicit Scene(int panels = 4) {
        engine::Player::Reset();
        game::ContentElement::ClearRegistry();
        engine::GameObject* root = engine::GameObject::CreateWithRect("scene");
        static_cast<engine::RectTransform*>(root->transform())->set_sizeDelta({766.0f, 766.0f});
        engine::GameObject* go = engine::GameObject::CreateWithRect("controller", root->transform());
        controller = go->AddComponent<SceneController>();
        // The benchmark runs the tick itself.
        controller->set_enabled(false);
        controller->Init(350.0f, 350.0f);
        // a, b, c and d go on the board; the others wait off it. Each panel
        // relates to the next, the last to a.
        auto id = [](int i) { return i < 4 ? std::string(1, static_cast<char>('a' + i)) : "p" + std::to_string(i); };
        std::string text;
        for (int i = 0; i < panels; ++i) text += PanelText(id(i), id((i + 1) % panels));
        level = LoadFourPanelBoard(*controller, text, "bench-level.xml");
        int onBoard = 0;
        for (const auto& [definition, node] : controller->GetNodes()) {
            (void)node;
            onBoard += controller->HasCell(definition) ? 1 : 0;
        }
        if (onBoard != 4) problem = std::to_string(onBoard) + " panels on the board, not 4";
        if (controller->GetNodes().Count() != panels) problem = "the level lost panels";
        // Settle: the pass after the placements, and every list at its size.
        for (int i = 0; i < 10; ++i) {
            controller->GetRuleBoard().MarkDirty();
            controller->Tick();
        }
    }
    ~Scene() {
        engine::Player::Reset();
        level.reset();
        game::ContentElement::ClearRegistry();
    }

    SceneController* controller = nullptr;
    std::shared_ptr<game::DocumentElement> level;
    std::string problem;
};

void Report(benchmark::State& state, long allocations) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_TickWithPass(benchmark::State& state) {
    const int panels = static_cast<int>(state.range(0));
    Scene scene(panels);
    if (!scene.problem.empty()) state.SkipWithError(scene.problem.c_str());
    game::RuleBoard& board = scene.controller->GetRuleBoard();
    AllocationCounter::Start();
    for (auto _ : state) {
        board.MarkDirty();
        scene.controller->Tick();
    }
    Report(state, AllocationCounter::Stop());
    state.counters["per_panel"] = benchmark::Counter(static_cast<double>(state.iterations()) * panels,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TickWithPass)->Arg(4)->Arg(64)->Arg(256)->ArgName("panels")->Unit(benchmark::kMicrosecond);

void BM_TickSteady(benchmark::State& state) {
    Scene scene;
    if (!scene.problem.empty()) state.SkipWithError(scene.problem.c_str());
    AllocationCounter::Start();
    for (auto _ : state) scene.controller->Tick();
    Report(state, AllocationCounter::Stop());
}
BENCHMARK(BM_TickSteady)->Unit(benchmark::kMicrosecond);

}  // namespace
