// Picks one component of a vector by axis number; keyframe animations read a
// single axis of a sampled value with it.
#pragma once

#include <limits>

#include "engine/Vector3.h"

namespace game {

class AxisSelector {
public:
    // x for axis 0, y for 1, z for 2, widened to double; NaN for any other.
    static double Component(int axis, engine::Vector3 v) {
        switch (axis) {
        case 0: return v.x;
        case 1: return v.y;
        case 2: return v.z;
        default: return std::numeric_limits<double>::quiet_NaN();
        }
    }
};

}  // namespace game
