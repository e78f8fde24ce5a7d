// Another panel shown inside this one, chosen by keys, candidates or the
// cell beneath; a placeholder while none is chosen.
//
// So far only what the drawable base and its factory need: the element name,
// under which the factory makes it. Still to come: the embed condition, the
// choice of the panel, the placeholder and the records.
#pragma once

#include <string_view>

#include "content/DrawableElement.h"

namespace game {

class EmbeddedNodeDrawable : public DrawableElement {
public:
    std::string_view GetElementName() const override { return DrawableVocabulary::EmbeddedNodeElementName; }
};

}  // namespace game
