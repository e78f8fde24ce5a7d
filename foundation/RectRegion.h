// A rectangle held together with two engine objects. Kept for completeness:
// nothing in the game creates one.
#pragma once

#include "engine/Object.h"
#include "foundation/RectD.h"

namespace game {

class RectRegion {
public:
    // With either object absent the region is cleared (empty rectangle, no
    // objects). With both present nothing is stored either: the rectangle
    // keeps its zero default and the objects stay unset, so the region still
    // reads as empty.
    RectRegion(engine::Ref<engine::Object> first, engine::Ref<engine::Object> second);

    const RectD& Rect() const { return rect_; }
    const engine::Ref<engine::Object>& First() const { return first_; }
    const engine::Ref<engine::Object>& Second() const { return second_; }

    // Empty when the rectangle is empty or the second object is absent.
    bool IsEmpty() const { return rect_.IsEmpty() || second_ == nullptr; }

private:
    RectD rect_;
    engine::Ref<engine::Object> first_;
    engine::Ref<engine::Object> second_;
};

}  // namespace game
