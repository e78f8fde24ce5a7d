// A plain UI graphic: the base graphic's quad over its rectangle, taking
// pointer hits like any graphic.
#pragma once

#include "engine/Graphic.h"

namespace game {

class RaycastGraphic : public engine::Graphic {
public:
    RaycastGraphic() = default;
};

}  // namespace game
