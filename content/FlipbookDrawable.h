// A frame-by-frame animation from a sprite sheet, loaded on the main
// thread after the content is read.
//
// So far only what the drawable base and its factory need: the element name,
// under which the factory makes it. Still to come: the sheet, its loading, the
// frame rate and count, the duration and the records.
#pragma once

#include <string_view>

#include "content/DrawableElement.h"

namespace game {

class FlipbookDrawable : public DrawableElement {
public:
    std::string_view GetElementName() const override { return DrawableVocabulary::FlipbookElementName; }
};

}  // namespace game
