// The draw lists of the four panels on the two by two board, as their views
// ask for them once a frame: each panel's content has three layers of two
// sprite lists of three sprites each, their frames found in the game
// manager's frame table over one small page texture written to a temporary
// resources folder; one panel lifted with its shadow. In the cross-fade
// variant each panel also links two placed contents whose layers share one
// style, so every frame places and fades two layers seen through the view.
// The draw-record pool is rewound once a frame, as the scene tick does. The
// redraw variant also turns every list into its view's pooled UI objects,
// the lifted panel's shadow through a view camera. Heap
// allocations are counted through the replaced global operator new (the
// Release build has no sanitizer hooks) and reported per frame.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/GameManager.h"
#include "bench/CountingAllocator.h"
#include "bench/FourPanelBoard.h"
#include "content/ContentElement.h"
#include "content/DocumentElement.h"
#include "content/FrameTable.h"
#include "content/SpriteFrame.h"
#include "drawing/DrawRecord.h"
#include "engine/AudioMixer.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Png.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/XmlReader.h"
#include "engine/tests/AllocationCounter.h"
#include "presentation/NodeView.h"
#include "scene/NodeFrameList.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"

using engine::testing::AllocationCounter;

namespace {

using game::CellCoord;
using game::SceneController;

// One 64 x 64 page with four 32 x 32 frames, one of them trimmed.
constexpr const char* kSheet = R"(<sheet><page number="0">
  <frame name="bench/a" x="0" y="0" width="32" height="32" offset-x="0" offset-y="0" source-width="32" source-height="32"/>
  <frame name="bench/b" x="32" y="0" width="32" height="32" offset-x="0" offset-y="0" source-width="32" source-height="32"/>
  <frame name="bench/c" x="0" y="32" width="32" height="32" offset-x="0" offset-y="0" source-width="32" source-height="32"/>
  <frame name="bench/d" x="32" y="32" width="24" height="20" offset-x="4" offset-y="6" source-width="32" source-height="32"/>
</page></sheet>)";

// A resources folder of its own with the sheet's page in it, removed with
// the board.
class PageFolder {
public:
    PageFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "panel-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        path_ = pattern;
        const int side = 64;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side * side * 4), 200);
        const std::filesystem::path file = path_ / "sheets" / "bench" / "0.png";
        std::filesystem::create_directories(file.parent_path());
        ok_ = engine::WritePngFile(file, side, side, rgba);
    }
    ~PageFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    PageFolder(const PageFolder&) = delete;
    PageFolder& operator=(const PageFolder&) = delete;

    bool ok() const { return ok_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool ok_ = false;
};

std::string Sprite(const char* frame, const char* extra = "") {
    return std::string("<sprite frame=\"art/sprites/bench/") + frame + ".png\" normalized=\"false\" " + extra + "/>";
}

// Three sprites: two whole frames and a part of the trimmed one.
std::string Drawable(const std::string& id) {
    return "<sprite-list id=\"" + id + "\" name=\"" + id +
           "\" format=\"1\" alignment=\"None\" draw-mode=\"Normal\" visible=\"true\" anchor=\"0;0\" "
           "offset-units=\"0;0\" offset-pixels=\"0;0\" batched=\"true\"><frames><frame-list revision=\"1\" "
           "size=\"350;350\"><sprites>" +
           Sprite("a") + Sprite(id.size() % 2 == 0 ? "b" : "c") + Sprite("d", "source-rect=\"0;0;16;16\"") +
           "</sprites></frame-list></frames></sprite-list>";
}
// Two contents to the left and right of the view, their layers on one style
// anchored 5 in front of it: a cross-fade.
std::string FadeContents(const std::string& id) {
    std::string contents;
    for (const char* side : {"left", "right"}) {
        const std::string name = id + "-" + side;
        const char* x = side[0] == 'l' ? "-1" : "3";
        contents += "<content id=\"" + name + "\" format=\"1\" name=\"" + name +
                    "\" linked=\"\" linked-layers=\"\"><transform><matrix id=\"" + name +
                    "-t\" format=\"1\" values=\"1;0;0;" + x +
                    "; 0;1;0;0; 0;0;1;-1; 0;0;0;1\" rect=\"0;0;1;1\" offset=\"0;0;0\" vector=\"0;0;0\"/></transform>"
                    "<layers><layer id=\"" + name + "-glass\" format=\"1\" name=\"" + name + "-glass\" style=\"" + id +
                    "-glass\" alpha=\"0.5\"><drawables>" + Drawable(name + "-pane") + "</drawables></layer></layers></content>";
    }
    return contents;
}

std::string PanelText(const std::string& id, bool fade) {
    std::string layers;
    std::string styles;
    for (const char* layer : {"back", "middle", "front"}) {
        const std::string name = id + "-" + layer;
        layers += "<layer id=\"" + name + "\" format=\"1\" name=\"" + name + "\" style=\"" + name +
                  "-state\"><drawables>" + Drawable(name + "-1") + Drawable(name + "-2") + "</drawables></layer>";
        styles += "<layer-state id=\"" + name + "-state\" format=\"1\" name=\"" + name +
                  "-state\" layer-flag=\"true\" offset-a=\"0;0;0\" offset-b=\"0;0;0\"/>";
    }
    if (fade) {
        styles += "<layer-state id=\"" + id + "-glass\" format=\"1\" name=\"" + id +
                  "-glass\" layer-flag=\"false\" offset-a=\"0;0;-5\" offset-b=\"0;0;0\"/>";
    }
    const std::string linked = fade ? id + "-left;" + id + "-right" : "";
    return "<panel id=\"" + id + "\" format=\"1\" name=\"" + id + "\" content=\"" + id +
           "-room\" animated=\"false\" flag-b=\"false\"><scenes><scene id=\"" + id +
           "-scene\" format=\"1\"><contents><content id=\"" + id + "-room\" format=\"1\" name=\"" + id +
           "-room\" linked=\"" + linked + "\" linked-layers=\"\"><layers>" + layers + "</layers></content>" +
           (fade ? FadeContents(id) : std::string()) + "</contents><layer-variables>" + styles +
           "</layer-variables><bindings></bindings></scene></scenes></panel>";
}

class Board {
public:
    explicit Board(bool fade) {
        if (!pages.ok()) {
            problem = "no page texture";
            return;
        }
        engine::Player::Reset();
        game::SpriteFrame::ResetCache();
        game::ContentElement::ClearRegistry();
        if (!engine::Resources::SetRoot(pages.path())) {
            problem = "no resources folder";
            return;
        }
        // The sprites find their frames in the game manager's table, as in
        // the game once its start-up read the sheets; the scene's sound
        // voices find their mixer group in its table.
        auto table = std::make_unique<game::FrameTable>();
        table->Parse(kSheet, "sheets/bench");
        auto* manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        manager->SetFrameTable(std::move(table));
        engine::AudioMixer* mixer = engine::AudioMixer::Create("mixer");
        manager->SetMixerGroups({{"Scene", mixer->AddGroup("Scene"), true, true}});
        engine::GameObject* root = engine::GameObject::CreateWithRect("scene");
        static_cast<engine::RectTransform*>(root->transform())->set_sizeDelta({766.0f, 766.0f});
        engine::GameObject* go = engine::GameObject::CreateWithRect("controller", root->transform());
        controller = go->AddComponent<SceneController>();
        controller->set_enabled(false);
        controller->Init(350.0f, 350.0f);
        level = LoadFourPanelBoard(
            *controller, PanelText("a", fade) + PanelText("b", fade) + PanelText("c", fade) + PanelText("d", fade),
            "bench-panels.xml");
        for (int i = 0; i < 10; ++i) controller->Tick();
        for (const auto& [definition, node] : controller->GetNodes()) {
            (void)definition;
            nodes.push_back(node.get());
        }
        if (nodes.size() != 4) problem = "not four panels";
        nodes.back()->GetFrameList().SetValue(3.0f);
        // Every list at its size.
        for (int i = 0; i < 10; ++i) Frame();
        for (game::SceneNode* node : nodes) {
            const game::DrawRecordList* list = node->BuildDrawList(engine::Matrix4x4::identity());
            if (list->empty()) problem = "a panel draws nothing";
            // The lifted panel's shadow is no sprite list's; every sprite
            // list's record carries the list's size and must have its sprite.
            for (const game::DrawRecord* record : *list) {
                if (record->m_size.x != 0.0f && record->m_sprite == nullptr) problem = "a sprite without a texture";
            }
        }
        game::DrawRecord::ReleaseAll();
    }
    ~Board() {
        game::DrawRecord::ReleaseAll();
        engine::Player::Reset();
        level.reset();
        game::ContentElement::ClearRegistry();
        game::SpriteFrame::ResetCache();
    }

    // What one frame asks: every view's draw list, then the rewind.
    std::size_t Frame() {
        std::size_t records = 0;
        for (game::SceneNode* node : nodes) records += node->BuildDrawList(engine::Matrix4x4::identity())->size();
        game::DrawRecord::ReleaseAll();
        return records;
    }

    PageFolder pages;
    SceneController* controller = nullptr;
    std::shared_ptr<game::DocumentElement> level;
    std::vector<game::SceneNode*> nodes;
    std::string problem;
};

void BM_FourPanelDrawLists(benchmark::State& state) {
    Board board(state.range(0) != 0);
    if (!board.problem.empty()) state.SkipWithError(board.problem.c_str());
    std::size_t records = 0;
    AllocationCounter::Start();
    for (auto _ : state) records = board.Frame();
    const long allocations = AllocationCounter::Stop();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["records/frame"] = benchmark::Counter(static_cast<double>(records));
}
BENCHMARK(BM_FourPanelDrawLists)->ArgName("crossfade")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FourPanelViewRedraw(benchmark::State& state) {
    Board board(false);
    if (!board.problem.empty()) state.SkipWithError(board.problem.c_str());
    std::vector<game::NodeView*> views;
    for (game::SceneNode* node : board.nodes) {
        game::NodeView* view = node->GetView();
        if (view == nullptr) {
            state.SkipWithError("a panel without a view");
            return;
        }
        view->SetVisible(true);
        views.push_back(view);
    }
    auto frame = [&] {
        for (std::size_t i = 0; i < views.size(); ++i) {
            game::SceneNode* node = board.nodes[i];
            views[i]->Redraw(*node->BuildDrawList(engine::Matrix4x4::identity()), node->IsSettled(), node->IsBusy());
        }
        game::DrawRecord::ReleaseAll();
    };
    for (int i = 0; i < 10; ++i) frame();
    AllocationCounter::Start();
    for (auto _ : state) frame();
    const long allocations = AllocationCounter::Stop();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    int items = 0;
    for (game::NodeView* view : views) items += view->ImagePool().Count() + view->NestedPool().Count();
    state.counters["items/frame"] = benchmark::Counter(static_cast<double>(items));
}
BENCHMARK(BM_FourPanelViewRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
