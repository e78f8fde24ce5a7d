// The shared heap allocation counter (engine/tests/AllocationCounter.h) under
// the name the game's tests use.
#pragma once

#include "engine/tests/AllocationCounter.h"

namespace game::testing {

using engine::testing::AllocationCounter;

}  // namespace game::testing
