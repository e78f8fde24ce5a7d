/*
 * Keeps the list of enabled event systems and lets only the first active one drive input. Its
 * Update collects the input modules on its object, settles which is active and has that one
 * process the frame. Selection changes and raycasts are services called from outside that step; a
 * selection change holds selecting_ while its handlers run, which is what turns nested requests
 * away.
 */
#include "engine/EventSystem.h"

#include <algorithm>
#include <climits>

#include "engine/BaseInputModule.h"
#include "engine/BaseRaycaster.h"
#include "engine/Debug.h"
#include "engine/ExecuteEvents.h"

namespace engine {
namespace {

std::vector<Ref<EventSystem>>& Systems() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

// Also sweeps out null references, so the list does not gather dead entries.
void DropSystem(const EventSystem* system) {
    std::erase_if(Systems(), [system](const Ref<EventSystem>& s) { return s == nullptr || s.Get() == system; });
}

// True when a comes before b: the hit that is on top.
bool HitsBefore(const RaycastResult& a, const RaycastResult& b) {
    BaseRaycaster* ma = a.module.Get();
    BaseRaycaster* mb = b.module.Get();
    // Different raycasters are compared by their own priorities first; a.depth counts only within
    // one raycaster. There, a hit of depth 5 goes before one of depth 3 even if it is farther
    // away.
    if (ma != mb && ma != nullptr && mb != nullptr) {
        const Camera* ca = ma->eventCamera();
        const Camera* cb = mb->eventCamera();
        if (ca != nullptr && cb != nullptr && ca->depth() != cb->depth()) return ca->depth() > cb->depth();
        if (ma->sortOrderPriority() != mb->sortOrderPriority()) return ma->sortOrderPriority() > mb->sortOrderPriority();
        if (ma->renderOrderPriority() != mb->renderOrderPriority()) {
            return ma->renderOrderPriority() > mb->renderOrderPriority();
        }
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        // Draw orders of two canvases do not compare: the nearer one wins.
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.index < b.index;
    }
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

}  // namespace

EventSystem::~EventSystem() { DropSystem(this); }

EventSystem* EventSystem::current() {
    for (const Ref<EventSystem>& s : Systems()) {
        if (EventSystem* system = s.Get(); system != nullptr && system->isActiveAndEnabled()) return system;
    }
    return nullptr;
}

void EventSystem::OnEnable() {
    // Removing first keeps one entry per system and puts a re-enabled one last: with A and B
    // enabled, turning A off and on leaves B current.
    DropSystem(this);
    Systems().push_back(this);
}

void EventSystem::OnDisable() {
    // Off the list before Deactivate runs, so code called from there no longer gets this system
    // from current().
    DropSystem(this);
    if (BaseInputModule* module = currentModule_.Get()) module->Deactivate();
    currentModule_ = nullptr;
}

void EventSystem::Update() { UpdateModules(); }

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData* data) {
    if (selecting_) {
        Debug::LogError("EventSystem: a selection change was requested while one was being made; the request of " +
                        std::string(selected != nullptr ? selected->name() : "nothing") + " is ignored");
        return;
    }
    if (selected_.Get() == selected) return;
    BaseEventData& sent = data != nullptr ? *data : dummyData_;
    selecting_ = true;
    // During OnDeselect the old object still counts as selected; during OnSelect the new one does.
    // Execute ignores a null target, so selecting from nothing or clearing the selection needs no
    // special case.
    ExecuteEvents::Execute(selected_.Get(), sent, &IDeselectHandler::OnDeselect);
    selected_ = selected;
    ExecuteEvents::Execute(selected, sent, &ISelectHandler::OnSelect);
    selecting_ = false;
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    results.clear();
    for (BaseRaycaster* raycaster : BaseRaycaster::all()) {
        if (raycaster->IsAlive() && raycaster->isActiveAndEnabled()) raycaster->Raycast(data, results);
    }
    std::sort(results.begin(), results.end(), HitsBefore);
}

void EventSystem::ChangeModule(BaseInputModule* module) {
    if (currentModule_.Get() == module) return;
    // The old module is still the current one while it deactivates, and the new one is already
    // current while it activates.
    if (BaseInputModule* old = currentModule_.Get()) old->Deactivate();
    currentModule_ = module;
    if (module != nullptr) module->Activate();
}

void EventSystem::UpdateModules() {
    if (current() != this) return;
    modules_.clear();
    GetComponents(modules_);
    std::erase_if(modules_, [](BaseInputModule* m) { return !m->isActiveAndEnabled(); });
    for (BaseInputModule* module : modules_) module->RefreshPointer();

    BaseInputModule* active = currentModule_.Get();
    if (active != nullptr && !active->isActiveAndEnabled()) {
        ChangeModule(nullptr);
        active = nullptr;
    }
    BaseInputModule* wanted = nullptr;
    for (BaseInputModule* module : modules_) {
        if (module->IsSupported() && module->WantsActivation()) {
            wanted = module;
            break;
        }
    }
    // An active module that is still supported stays when no module asks for activation. With
    // modules A and B, B active and neither asking, B goes on; if B stops being supported, the
    // first supported module takes over.
    if (wanted == nullptr && (active == nullptr || !active->IsSupported())) {
        for (BaseInputModule* module : modules_) {
            if (module->IsSupported()) {
                wanted = module;
                break;
            }
        }
    }
    if (wanted != nullptr) ChangeModule(wanted);
    // Read again from currentModule_, since the change above may have replaced the module held in
    // active.
    if (BaseInputModule* module = currentModule_.Get()) module->ProcessFrame();
}

}  // namespace engine
