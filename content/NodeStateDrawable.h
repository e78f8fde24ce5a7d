// Moves its target drawable by the points whose conditions hold, so that
// another panel's state places it.
//
// So far only what the drawable base and its factory need: the element name,
// under which the factory makes it. Still to come: the target, the points and
// conditions, the offset and the records.
#pragma once

#include <string_view>

#include "content/DrawableElement.h"

namespace game {

class NodeStateDrawable : public DrawableElement {
public:
    std::string_view GetElementName() const override { return DrawableVocabulary::NodeStateElementName; }
};

}  // namespace game
