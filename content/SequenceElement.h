// Clips of other drawables played one after another or side by side as
// one drawable.
//
// So far only what the drawable base and its factory need: the element name,
// under which the factory makes it. Still to come: the clips, their spans and
// alpha and the records.
#pragma once

#include <string_view>

#include "content/DrawableElement.h"

namespace game {

class SequenceElement : public DrawableElement {
public:
    std::string_view GetElementName() const override { return DrawableVocabulary::SequenceElementName; }
};

}  // namespace game
