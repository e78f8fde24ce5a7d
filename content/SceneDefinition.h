// One scene of a panel: the contents the panel can show, the scene's state
// variables and its script bindings. A panel definition lists its scenes.
//
// So far only what the panel definition needs: the element that its scenes
// list holds. The contents, the two state variable lists, the script
// bindings and the scene's resource are still to come.
#pragma once

#include <string_view>

#include "content/ContentElement.h"

namespace game {

namespace SceneVocabulary {
inline constexpr std::string_view SceneDefinitionElement = "scene";
}  // namespace SceneVocabulary

class SceneDefinition : public ContentElement {
public:
    std::string_view GetElementName() const override { return SceneVocabulary::SceneDefinitionElement; }
};

}  // namespace game
