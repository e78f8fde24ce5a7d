// Kinds derived from the scene content, hotspot and drawable kinds, for the
// audio tests: a rule's target and owner are found by exact kind, its
// drawable by any drawable kind.
#pragma once

#include "content/DrawableElement.h"
#include "content/HotspotElement.h"
#include "content/SceneContentElement.h"

namespace game::testing {

// Not a scene content itself.
class DerivedContent : public SceneContentElement {};
// Not a hotspot itself.
class DerivedHotspot : public HotspotElement {};
// Still a drawable.
class DerivedDrawable : public DrawableElement {};

}  // namespace game::testing
