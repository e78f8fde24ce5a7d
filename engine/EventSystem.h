// The UI event system: one per scene (the first enabled one is current; a
// further one stays idle). It keeps the selected object, asks the raycasters
// what lies under a screen point, and once per frame (its Update) drives the
// input modules on its own object:
//
//   1. every enabled module refreshes its pointer (RefreshPointer);
//   2. the first module that is supported and wants activation becomes the
//      active one (the previous one is deactivated); when none wants it and
//      there is no usable active module, the first supported one does;
//   3. the active module processes the frame (ProcessFrame).
//
// Modules and handlers run on the main thread inside the frame's Update
// phase; what a handler throws ends only that handler (ExecuteEvents).
#pragma once

#include <vector>

#include "engine/EventData.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {

class BaseInputModule;

class EventSystem : public MonoBehaviour {
public:
    ~EventSystem() override;

    // The first enabled, active event system, or null.
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    // The object selected when a module is activated with nothing selected.
    GameObject* firstSelectedGameObject() const { return firstSelected_.Get(); }
    void set_firstSelectedGameObject(GameObject* object) { firstSelected_ = object; }
    // Whether modules send move, submit and cancel events.
    bool sendNavigationEvents() const { return sendNavigationEvents_; }
    void set_sendNavigationEvents(bool value) { sendNavigationEvents_ = value; }
    // Pixels a press must move before it becomes a drag.
    int pixelDragThreshold() const { return pixelDragThreshold_; }
    void set_pixelDragThreshold(int pixels) { pixelDragThreshold_ = pixels; }

    BaseInputModule* currentInputModule() const { return currentModule_.Get(); }
    // True while a selection change is sending its deselect and select.
    bool alreadySelecting() const { return selecting_; }

    // Deselects the selected object (deselect event), then selects the new
    // one (select event), both with the given data (a data of its own when
    // null). Selecting the selected object does nothing; a change requested
    // from inside a deselect or select handler is refused with an error.
    void SetSelectedGameObject(GameObject* selected, BaseEventData* data = nullptr);

    // Every hit of every enabled raycaster under data.position, topmost
    // first: later cameras before earlier ones, overlay canvases before
    // camera canvases, higher canvas sorting orders first (overlays of one
    // order: the canvas drawn later); between two canvases still level, the
    // nearer hit; within one canvas, what is drawn later, then the nearer.
    // results is cleared first and keeps its memory.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);

    // One module step (steps 1 to 3 above); Update runs it.
    void UpdateModules();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ChangeModule(BaseInputModule* module);

    Ref<GameObject> selected_;
    Ref<GameObject> firstSelected_;
    Ref<BaseInputModule> currentModule_;
    bool sendNavigationEvents_ = true;
    int pixelDragThreshold_ = 10;
    bool selecting_ = false;
    BaseEventData dummyData_{this};
    std::vector<BaseInputModule*> modules_;  // scratch for UpdateModules
};

}  // namespace engine
