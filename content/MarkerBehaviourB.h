// A marker component content-built scene objects carry; it has no behaviour.
#pragma once

#include "engine/MonoBehaviour.h"

namespace game {

class MarkerBehaviourB : public engine::MonoBehaviour {};

}  // namespace game
