// Cross-fades between drawables over its playback.
//
// So far only what the drawable base and its factory need: the element name,
// under which the factory makes it. Still to come: the three references, the
// fade and the records.
#pragma once

#include <string_view>

#include "content/DrawableElement.h"

namespace game {

class CompositeElement : public DrawableElement {
public:
    std::string_view GetElementName() const override { return DrawableVocabulary::CompositeElementName; }
};

}  // namespace game
