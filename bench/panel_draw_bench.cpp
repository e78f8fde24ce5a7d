// The draw lists of the four panels on the two by two board, as their views
// ask for them once a frame: each panel's content has three layers of two
// sprite drawables (scripted drawables whose behaviour gives one sprite
// record each), one panel lifted with its shadow. In the cross-fade variant
// each panel also links two placed contents whose layers share one style,
// so every frame places and fades two layers seen through the view. The
// draw-record pool is rewound once a frame, as the scene tick does. Heap
// allocations are counted through the replaced global operator new and
// reported per frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "content/ContentElement.h"
#include "content/DocumentElement.h"
#include "content/DrawableElement.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/XmlReader.h"
#include "presentation/DrawRecord.h"
#include "scene/ContentBehaviour.h"
#include "scene/NodeFrameList.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using game::CellCoord;
using game::SceneController;

// One sprite record per drawable, from one shared sprite.
class SpriteRecords : public game::ContentBehaviour {
public:
    const ParameterTypes& GetParameters() const override {
        static const ParameterTypes none;
        return none;
    }
    bool Reset(game::NodeDefinition* definition) override {
        (void)definition;
        return true;
    }
    bool IsStatic(game::DrawableElement& drawable) override {
        (void)drawable;
        return false;
    }
    game::DrawRecordList* BuildDrawRecords(game::DrawableElement& drawable, bool force,
                                           const engine::Matrix4x4& transform, float eased, float c1,
                                           float c2) override {
        (void)force;
        (void)eased;
        (void)c1;
        (void)c2;
        game::DrawRecordList* list = game::DrawRecord::NewList();
        game::DrawRecord* record = game::DrawRecord::Acquire();
        record->m_label = drawable.GetName();
        record->m_sprite = Sprite();
        record->m_transform = transform;
        list->push_back(record);
        return list;
    }
    // Made again when a new board's engine reset destroyed it.
    static engine::Sprite* Sprite() {
        static engine::Ref<engine::Sprite> sprite;
        if (sprite == nullptr) {
            sprite = engine::Sprite::Create(engine::Object::New<engine::Texture2D>(8, 8), engine::Rect(0, 0, 8, 8));
        }
        return sprite.Get();
    }
};

std::string Drawable(const std::string& id) {
    return "<scripted id=\"" + id + "\" name=\"" + id +
           "\" format=\"1\" alignment=\"None\" draw-mode=\"Normal\" visible=\"true\" anchor=\"0;0\" "
           "offset-units=\"0;0\" offset-pixels=\"0;0\" binding=\"" +
           id.substr(0, 1) + "-sprites\"/>";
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
           "</layer-variables><bindings><binding id=\"" +
           id + "-sprites\" format=\"1\" name=\"" + id +
           "-sprites\" class=\"SpriteRecords\"/></bindings></scene></scenes></panel>";
}

class Board {
public:
    explicit Board(bool fade) {
        game::BehaviourRegistry::Register<SpriteRecords>("SpriteRecords");
        engine::Player::Reset();
        game::ContentElement::ClearRegistry();
        engine::GameObject* root = engine::GameObject::CreateWithRect("scene");
        static_cast<engine::RectTransform*>(root->transform())->set_sizeDelta({766.0f, 766.0f});
        engine::GameObject* go = engine::GameObject::CreateWithRect("controller", root->transform());
        controller = go->AddComponent<SceneController>();
        controller->set_enabled(false);
        controller->Init(350.0f, 350.0f);
        const std::string text =
            "<level id=\"level\" format=\"1\" name=\"level\" text-a=\"Bench\" text-b=\"Four panels\" start=\"a\" "
            "prologue-goal=\"\" board-goal=\"\"><panels>" +
            PanelText("a", fade) + PanelText("b", fade) + PanelText("c", fade) + PanelText("d", fade) +
            "</panels></level>";
        engine::XmlReader reader = engine::XmlReader::FromString(text, "bench-panels.xml");
        reader.MoveToContent();
        level = game::DocumentElement::ReadRoot(reader);
        controller->LoadLevel(level.get());
        controller->StartPlay(false);
        const char* others[] = {"b", "c", "d"};
        const CellCoord cells[] = {{0, 1}, {1, 0}, {1, 1}};
        for (int i = 0; i < 3; ++i) {
            auto* definition = dynamic_cast<game::NodeDefinition*>(game::ContentElement::FindById(others[i]));
            controller->PlaceNode(controller->GetNode(definition), cells[i]);
        }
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
            if (node->BuildDrawList(engine::Matrix4x4::identity())->empty()) problem = "a panel draws nothing";
        }
    }
    ~Board() {
        engine::Player::Reset();
        level.reset();
        game::ContentElement::ClearRegistry();
        game::BehaviourRegistry::Unregister("SpriteRecords");
    }

    // What one frame asks: every view's draw list, then the rewind.
    std::size_t Frame() {
        std::size_t records = 0;
        for (game::SceneNode* node : nodes) records += node->BuildDrawList(engine::Matrix4x4::identity())->size();
        game::DrawRecord::ReleaseAll();
        return records;
    }

    SceneController* controller = nullptr;
    std::shared_ptr<game::DocumentElement> level;
    std::vector<game::SceneNode*> nodes;
    std::string problem;
};

void BM_FourPanelDrawLists(benchmark::State& state) {
    Board board(state.range(0) != 0);
    if (!board.problem.empty()) state.SkipWithError(board.problem.c_str());
    std::size_t records = 0;
    const long before = g_allocations.load();
    for (auto _ : state) records = board.Frame();
    const long allocations = g_allocations.load() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["records/frame"] = benchmark::Counter(static_cast<double>(records));
}
BENCHMARK(BM_FourPanelDrawLists)->ArgName("crossfade")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
