/*
 * Timers subtract the elapsed time before testing it, so the tick that uses up the time already
 * returns zero.
 */
#include "foundation/Countdown.h"

namespace game {

float Countdown::Tick(float dt) {
    remaining_ -= dt;
    return remaining_ <= 0.0f ? 0.0f : value_;
}

float DelayCountdown::Tick(float dt) {
    if (delay_ > 0.0f) {
        delay_ -= dt;
        return 0.0f;
    }
    return Countdown::Tick(dt);
}

}  // namespace game
