// Draws the first, or every, child drawable whose condition holds, or
// the ones a behaviour selects.
//
// So far only what the drawable base and its factory need: the element name,
// under which the factory makes it. Still to come: the drawables and
// conditions, the selection and the records.
#pragma once

#include <string_view>

#include "content/DrawableElement.h"

namespace game {

class SwitchDrawable : public DrawableElement {
public:
    std::string_view GetElementName() const override { return DrawableVocabulary::SwitchElementName; }
};

}  // namespace game
