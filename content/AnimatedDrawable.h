// A cut-out animation: every part of a source drawable moved, turned and
// scaled by keyframe tracks over the playback.
//
// So far only what the drawable base and its factory need: the element name,
// under which the factory makes it. Still to come: the part source, the
// keyframe animations, the parts and their records.
#pragma once

#include <string_view>

#include "content/DrawableElement.h"

namespace game {

class AnimatedDrawable : public DrawableElement {
public:
    std::string_view GetElementName() const override { return DrawableVocabulary::AnimatedElementName; }
};

}  // namespace game
