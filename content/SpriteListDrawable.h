// A list of sprite frames drawn in the drawable's rectangle; the frames
// come from the sprite-sheet index by name.
//
// So far only what the drawable base and its factory need: the element name,
// under which the factory makes it. Still to come: the frame list and its
// frames, the blank test and the records.
#pragma once

#include <string_view>

#include "content/DrawableElement.h"

namespace game {

class SpriteListDrawable : public DrawableElement {
public:
    std::string_view GetElementName() const override { return DrawableVocabulary::SpriteListElementName; }
};

}  // namespace game
