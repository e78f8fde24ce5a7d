// The frame loop. Each frame runs, in this order:
//
//    1. Time: the clock is read once; time, deltaTime and their unscaled
//       forms advance (Time).
//    2. Audio: mixer snapshot transitions and playing audio sources advance
//       by the frame's unscaled seconds.
//    3. Input: this frame's pointer and key state.
//    4. Start of every behaviour enabled since the last frame that has not
//       started yet (also those enabled by another Start).
//    5. Update of every started, enabled behaviour on an active object.
//    6. Coroutines: asynchronous operations advance one step, then every
//       coroutine whose wait is over resumes (next frame, seconds, real-time
//       seconds, another coroutine, an operation done).
//    7. LateUpdate, same conditions as Update.
//    8. Deferred destroys: objects given to Object::Destroy during the frame
//       are destroyed (OnDisable, OnDestroy) and read as null from here on.
//    9. Canvas update callbacks (UI layout and mesh rebuilds), in order.
//   10. Render callbacks, in order.
//   11. End-of-frame coroutines resume; destroys they requested are done.
//   12. The frame count goes up; a quit request (Application::Quit) is
//       handled.
//
// Behaviours receive each message in the order they became enabled; no game
// code relies on that order. Every message, coroutine step and callback runs
// guarded: an exception is logged at error level and ends only that call.
#pragma once

#include <functional>

namespace engine {

class Player {
public:
    enum class Phase { CanvasUpdate, Render };

    static void RunFrame();
    static void RunFrames(int count);
    // Plays on the real clock until a quit is accepted, then destroys every
    // object. Frames are paced to targetFrameRate; below 0 it is
    // Application::targetFrameRate (60 when that is the platform default),
    // 0 runs them as fast as possible.
    static void Run(int targetFrameRate = -1);
    static bool IsInFrame();

    // Registers a callback for a phase of every frame; callbacks of a phase
    // run by ascending order, then by registration. Returns an id for
    // RemoveFrameCallback. Callbacks outlive Reset: they belong to engine
    // subsystems, not to a scene.
    static int AddFrameCallback(Phase phase, std::function<void()> callback, int order = 0);
    static void RemoveFrameCallback(int id);

    // Sends OnApplicationPause(paused) to every enabled, active behaviour.
    static void SendApplicationPause(bool paused);
    // After Application::Quit, at the end of the current (or next) frame,
    // every enabled, active behaviour gets OnApplicationQuit; unless one of
    // them calls Application::CancelQuit, the player has quit: RunFrames
    // runs no more frames and Run returns.
    static bool HasQuit();

    // Starts over, for tests: destroys every object (game objects first),
    // drops every coroutine, and resets time, frame count, input and the
    // quit state.
    static void Reset();
};

}  // namespace engine
