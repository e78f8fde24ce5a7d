// A component that shows and hides its object when asked: the menus' pages,
// switches and rolls, and the content's visibility markers, build on it.
#pragma once

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

class ShowHideBehaviour : public engine::MonoBehaviour {
public:
    // Sets the object active to visible. The source (what asks) is for the
    // kinds that answer differently by asker; the base does not use it.
    virtual void SetVisible(engine::Object* source, bool visible) {
        (void)source;
        if (engine::GameObject* go = gameObject()) go->SetActive(visible);
    }
};

}  // namespace game
