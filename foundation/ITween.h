// The operations common to the two kinds of tween (Tween, timed from game
// time, and DrivenTween, advanced by its owner's millisecond clock), and the
// listener both report to. A tween turns elapsed time into a progress 0..1
// and hands it to its Apply; a non-looping run stops itself when its
// progress reaches 1.
#pragma once

#include <cstdint>

namespace game {

class ITween;

class ITweenListener {
public:
    virtual ~ITweenListener() = default;
    virtual void OnStart(ITween& tween) = 0;
    virtual void OnStop(ITween& tween) = 0;
    // The tween has applied a new progress.
    virtual void OnUpdate(ITween& tween, float progress) = 0;
};

class ITween {
public:
    static constexpr std::int64_t DefaultDurationMs = 2000;

    virtual ~ITween() = default;

    // Sets and applies a progress. On a Tween this is Tween::Seek, which also
    // takes it off time; on a DrivenTween it leaves the running state alone.
    virtual void Seek(float progress) = 0;
    virtual float Progress() const = 0;
    virtual void SetDuration(std::int64_t ms) = 0;
    virtual std::int64_t Duration() const = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual bool Loop() const = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    // A listener must stay alive while it is registered. Adding null does
    // nothing.
    virtual void AddListener(ITweenListener* listener) = 0;
    // Removes the first occurrence.
    virtual void RemoveListener(ITweenListener* listener) = 0;
};

}  // namespace game
