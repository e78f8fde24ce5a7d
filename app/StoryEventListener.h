// Hears the scene's variant picks and hands them to the game manager, which
// turns the chapter and bonus variants into story events.
#pragma once

#include "app/GameManager.h"
#include "content/VariantSelector.h"

namespace game {

class StoryEventListener final : public IVariantListener {
public:
    void OnVariantChanged(VariantSelector& selector, ListElement& variant) override {
        GameManager::OnStoryEvent(selector, variant);
    }
};

}  // namespace game
