// The player-action and bonus-event counters of the current game, and the
// hooks to a platform achievement service, which does not exist here: they
// do nothing. All members are class-wide; the component itself carries no
// state. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/MonoBehaviour.h"

namespace game {

class Achievements : public engine::MonoBehaviour {
public:
    static constexpr int IdCount = 10;
    // The ids a platform service would know the achievements by.
    static const std::array<std::string_view, IdCount>& Ids();

    static void Initialize() {}
    static void Unlock(int index) { (void)index; }
    static void Flush() {}

    // Player actions of the current game (taps, double taps and dropped
    // drags); a scene snapshot saves and restores it.
    static std::int32_t ActionCount() { return actionCount_; }
    static void SetActionCount(std::int32_t count) { actionCount_ = count; }
    static void IncrementActionCount() { Increment(actionCount_); }

    // Counted bonus events of the current game; not saved.
    static std::int32_t EventCount() { return eventCount_; }
    static void SetEventCount(std::int32_t count) { eventCount_ = count; }
    static void IncrementEventCount() { Increment(eventCount_); }

private:
    // A count stops at its largest value rather than overflowing.
    static void Increment(std::int32_t& count);

    static inline std::int32_t actionCount_ = 0;
    static inline std::int32_t eventCount_ = 0;
};

}  // namespace game
