// The credits rolls' screen, laid out in code: the roll stretched over its
// parent, its white backdrop (which the roll shows only when the menu opened
// it), the two line styles ("Default" and the larger "Heading") centred
// across the roll in the language's font with a soft shadow, so that a line
// reads over the ending's light overlay and over the backdrop alike, and the
// forward and back buttons side by side under the lines, wired to the roll.
#pragma once

#include "engine/Transform.h"

namespace game {

class CreditsRoll;

// The roll's object is made inactive under parent, as the scene keeps a
// roll until it is shown.
CreditsRoll* BuildCreditsRoll(const char* name, engine::Transform* parent);

}  // namespace game
