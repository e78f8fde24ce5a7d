// A settable game clock for the foundation's timed parts.
#pragma once

#include "foundation/GameClock.h"

namespace game::testing {

class TestClock {
public:
    TestClock() : previous_(GameClock::GetSource()) {
        Now() = 0.0f;
        GameClock::SetSource(&Read);
    }
    ~TestClock() { GameClock::SetSource(previous_); }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    void Set(float seconds) { Now() = seconds; }

private:
    static float& Now() {
        static float now = 0.0f;
        return now;
    }
    static float Read() { return Now(); }

    GameClock::Source previous_;
};

}  // namespace game::testing
