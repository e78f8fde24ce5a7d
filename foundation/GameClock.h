// Game time as the timed parts of the foundation read it: seconds of engine
// time less the time spent with the game's menu open. The shell's game
// manager keeps that account and installs itself as the source; until it
// does (and in tests that install none), game time is the engine's
// Time::time().
#pragma once

#include <cstdint>

namespace game {

class GameClock {
public:
    using Source = float (*)();

    // Seconds, as a 32-bit float.
    static float GameTime();
    // Game time in whole milliseconds: the seconds times 1000 in single
    // precision, cut toward zero with the engine's defined conversion.
    static std::int64_t GameTimeMs();
    static std::int64_t ToMs(float seconds);

    // A null source restores the engine's time.
    static void SetSource(Source source);
    static Source GetSource();
};

}  // namespace game
