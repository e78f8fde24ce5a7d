/*
 * Clears the rectangle and both object references together when either constructor argument is
 * null.
 */
#include "foundation/RectRegion.h"

namespace game {

RectRegion::RectRegion(engine::Ref<engine::Object> first, engine::Ref<engine::Object> second) {
    if (first == nullptr || second == nullptr) {
        rect_ = RectD::Empty;
        first_.Reset();
        second_.Reset();
    }
}

}  // namespace game
