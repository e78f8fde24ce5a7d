// Game time as every layer below the shell reads it: seconds of engine time
// less the time spent with the game's menu open, the paused-frame rule and
// the frame delta that follows it. The shell's game manager keeps that
// account and installs itself as the source at start-up (see
// ShellServices.h); until it does (and in tests that install none), game time
// is the engine's time, no frame is paused and the frame delta and frame
// count are the engine's.
#pragma once

#include <cstdint>

namespace game {

class IGameClock {
public:
    virtual ~IGameClock() = default;
    virtual float GameTime() const = 0;
    // True in every frame with the menu open and in the one frame after.
    virtual bool IsPausedFrame() const = 0;
    // 0 on a paused frame, else the engine's frame delta.
    virtual float FrameDeltaTime() const = 0;
    // The engine frame count less the frames with the menu open.
    virtual int UnpausedFrameCount() const = 0;
    // Play time with the menu closed, in unscaled seconds; a scene snapshot
    // saves and restores it.
    virtual float GetPlayTime() const = 0;
    virtual void SetPlayTime(float seconds) = 0;
};

class GameClock {
public:
    // Seconds, as a 32-bit float.
    static float GameTime();
    // Game time in whole milliseconds: the seconds times 1000 in single
    // precision, cut toward zero with the engine's defined conversion.
    static std::int64_t GameTimeMs();
    static std::int64_t ToMs(float seconds);

    static bool IsPausedFrame();
    static float FrameDeltaTime();
    static int UnpausedFrameCount();
    // 0 without a source; setting it then does nothing.
    static float GetPlayTime();
    static void SetPlayTime(float seconds);

    // A null source restores the engine's time.
    static void SetSource(IGameClock* source);
    static IGameClock* GetSource();
};

}  // namespace game
