// A drawable whose queries and records a content behaviour answers,
// bound through a script binding.
//
// So far only what the drawable base and its factory need: the element name,
// under which the factory makes it. Still to come: the binding and the
// forwarding of every query to the behaviour.
#pragma once

#include <string_view>

#include "content/DrawableElement.h"

namespace game {

class ScriptedDrawable : public DrawableElement {
public:
    std::string_view GetElementName() const override { return DrawableVocabulary::ScriptedElementName; }
};

}  // namespace game
