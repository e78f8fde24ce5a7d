// Base of the visual content elements: the things a panel shows.
//
// So far only what a panel definition calls when its panel reaches the final
// watched value; the fields, the queries, the draw records and the factory
// of the eleven kinds are still to come.
#pragma once

#include "content/ContentElement.h"

namespace game {

class DrawableElement : public ContentElement {
public:
    // Forget what was worked out from the content; the base keeps nothing.
    virtual void Invalidate() {}
};

}  // namespace game
