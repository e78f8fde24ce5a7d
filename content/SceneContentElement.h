// One piece of content a panel can show, with its layers, hotspots,
// relations, parameters, bounds and transform.
//
// So far only the type: a panel definition falls back to its first scene
// content when its initial content names nothing. Reading, the layers,
// hotspots and relations lists and the transforms are still to come.
#pragma once

#include "content/ContentElement.h"

namespace game {

class SceneContentElement : public ContentElement {};

}  // namespace game
