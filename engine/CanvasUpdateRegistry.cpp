/*
 * Holds the queue of graphics awaiting a rebuild and runs the canvas update over it. PerformUpdate
 * settles the root canvas rects first, lets each enabled graphic check its own rect, and then
 * rebuilds what is queued.
 */
#include "engine/CanvasUpdateRegistry.h"

#include <vector>

#include "engine/Canvas.h"
#include "engine/Graphic.h"
#include "engine/Guarded.h"
#include "engine/Player.h"

namespace engine {
namespace {

struct RegistryState {
    std::vector<Ref<Graphic>> queue;
    std::vector<Ref<Graphic>> processing;
    bool rebuilding = false;
    bool callbackAdded = false;
};

RegistryState& State() {
    // Allocated once and not deleted, so the state stays usable while other static objects are
    // destroyed at exit.
    static RegistryState* s = new RegistryState();
    return *s;
}

}  // namespace

void CanvasUpdateRegistry::Install() {
    RegistryState& s = State();
    if (s.callbackAdded) return;
    s.callbackAdded = true;
    // Frame callbacks outlive Player::Reset: one registration serves every
    // scene.
    Player::AddFrameCallback(Player::Phase::CanvasUpdate, [] { CanvasUpdateRegistry::PerformUpdate(); },
                             CanvasUpdateRegistry::kGraphicRebuildOrder);
}

void CanvasUpdateRegistry::RegisterGraphicForRebuild(Graphic* graphic) {
    if (graphic == nullptr) return;
    Install();
    State().queue.emplace_back(graphic);
}

bool CanvasUpdateRegistry::IsRebuildingGraphics() { return State().rebuilding; }

int CanvasUpdateRegistry::PendingCount() {
    int n = 0;
    // Graphics destroyed while waiting stay in the queue until the next update, so they are left
    // out of the count here.
    for (const Ref<Graphic>& g : State().queue) n += g.IsAlive() ? 1 : 0;
    return n;
}

void CanvasUpdateRegistry::PerformUpdate() {
    Install();
    RegistryState& s = State();
    // A nested call from within a rebuild must stop here, because the swap below would replace the
    // list being walked.
    if (s.rebuilding) return;
    // By index throughout: what runs here may enable or disable canvases and
    // graphics.
    const std::vector<Canvas*>& canvases = Canvas::allCanvases();
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (c->isRootCanvas()) c->UpdateRect();
    }
    const std::vector<Graphic*>& graphics = Graphic::enabledGraphics();
    // Comes before the swap, so a graphic queued during this check is still rebuilt in this
    // update.
    for (std::size_t i = 0; i < graphics.size(); ++i) graphics[i]->CheckRect();

    s.rebuilding = true;
    // Leaves the queue empty for requests made during the rebuilds; the two vectors trade places
    // and keep their memory.
    s.processing.swap(s.queue);
    for (std::size_t i = 0; i < s.processing.size(); ++i) {
        Graphic* g = s.processing[i].Get();
        if (g == nullptr) continue;
        // Reset even when the rebuild is then declined, as the graphic has left the queue either
        // way.
        g->queued_ = false;
        if (!g->AcceptsRebuild()) continue;
        InvokeGuarded("a graphic rebuild", g, [g] { g->Rebuild(); });
    }
    s.processing.clear();
    s.rebuilding = false;
}

}  // namespace engine
