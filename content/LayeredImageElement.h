// A nested view of one or two layers of other drawables, drawn small and
// blurred behind the panel's content.
//
// So far only what the drawable base and its factory need: the element name,
// under which the factory makes it. Still to come: the layers, their alpha and
// offset, the durations and the nested record.
#pragma once

#include <string_view>

#include "content/DrawableElement.h"

namespace game {

class LayeredImageElement : public DrawableElement {
public:
    std::string_view GetElementName() const override { return DrawableVocabulary::LayeredImageElementName; }
};

}  // namespace game
