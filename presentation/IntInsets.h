// Four integer insets in pixels, in the order top, left, bottom, right (top
// first). In a rectangle whose y axis points down they move x by left and y
// by top and shrink the width by left + right, the height by top + bottom.
#pragma once

#include <cstdint>

#include "engine/Rect.h"

namespace game {

struct IntInsets {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;

    constexpr IntInsets() = default;
    constexpr IntInsets(std::int32_t top_, std::int32_t left_, std::int32_t bottom_,
                        std::int32_t right_)
        : top(top_), left(left_), bottom(bottom_), right(right_) {}

    // r with the insets applied, y measured downward.
    constexpr engine::Rect Apply(engine::Rect r) const {
        return {r.x + static_cast<float>(left), r.y + static_cast<float>(top),
                r.width - static_cast<float>(left + right),
                r.height - static_cast<float>(top + bottom)};
    }

    friend constexpr bool operator==(const IntInsets&, const IntInsets&) = default;
};

}  // namespace game
