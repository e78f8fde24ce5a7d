// Feeds arbitrary text to the main content load the way the game's start-up
// runs it: a content load job on a game object, its routine driven by the
// engine's frames, the worker thread's read, then the main thread's finish
// (the embedded panels' placeholder and the flipbook sheets), with the
// game's content behaviours registered and the demo's resources in place.
// Whatever loads is walked as the scene would walk it; afterwards the
// registry, the objects and the texture cache are cleared, so that every
// input starts from a clean process and the leak check can stay on.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "content/ContentElement.h"
#include "content/ContentLoadJob.h"
#include "content/DocumentElement.h"
#include "content/NodeDefinition.h"
#include "content/SpriteFrame.h"
#include "engine/Coroutine.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "scene/ContentBehaviourRegistry.h"

namespace {

// The routine looks once a frame; this many frames means it has hung.
constexpr int kMaxFrames = 10000;

// Everything a panel of the scene asks of its definition once loaded.
void Walk(game::ContentElement& element, int depth) {
    (void)element.Describe();
    (void)element.IsValid();
    (void)element.GetPath(10);
    if (auto* definition = dynamic_cast<game::NodeDefinition*>(&element))
        (void)definition->ResolveInitialContent();
    if (depth > 200) return;
    for (const auto& child : element.GetChildren()) {
        if (child != nullptr) Walk(*child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc;
    (void)argv;
    engine::Debug::SetSink([](engine::LogLevel, std::string_view) {});
    if (!engine::Resources::SetRoot(GAME_DEMO_RESOURCES)) {
        std::fprintf(stderr, "content_fuzz: no resources at %s\n", GAME_DEMO_RESOURCES);
        std::abort();
    }
    game::RegisterContentBehaviours();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::GameObject* holder = engine::GameObject::Create("content-load");
    auto* job = holder->AddComponent<game::ContentLoadJob>();
    engine::Coroutine routine = job->StartCoroutine(job->LoadRoutine(text, "input.xml"));
    // The first frame starts the worker. While it reads, the main thread of
    // the game would go on with its frames; here it only waits, so that one
    // fuzzing process keeps to one core. Then the frames of the finish.
    engine::Player::RunFrame();
    while (job->IsBusy()) std::this_thread::sleep_for(std::chrono::microseconds(20));
    int frame = 0;
    for (; routine.IsRunning() && frame < kMaxFrames; ++frame) engine::Player::RunFrame();
    if (routine.IsRunning()) {
        std::fprintf(stderr, "content_fuzz: the load routine did not end\n");
        std::abort();
    }
    std::shared_ptr<game::DocumentElement> document = job->GetResult();
    if (document != nullptr) Walk(*document, 0);
    document.reset();
    engine::Object::DestroyImmediate(holder);
    engine::Player::Reset();
    game::ContentElement::ClearRegistry();
    game::SpriteFrame::ResetCache();
    return 0;
}
