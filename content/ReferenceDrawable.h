// A drawable that shows another drawable, or a scene content through the
// panel's binding, placed in its own rectangle.
//
// So far only what the drawable base and its factory need: the element name,
// under which the factory makes it. Still to come: its target and the binding,
// the mapping between spaces and its records.
#pragma once

#include <string_view>

#include "content/DrawableElement.h"

namespace game {

class ReferenceDrawable : public DrawableElement {
public:
    std::string_view GetElementName() const override { return DrawableVocabulary::ReferenceElementName; }
};

}  // namespace game
