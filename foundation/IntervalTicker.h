// The scene's millisecond clock: game time less the time the ticker spent
// paused, handed with a running tick count to its listeners, in registration
// order, once per update (its owner updates it once per unpaused frame). The
// interval only divides the clock into the tick count. Main thread only.
#pragma once

#include <cstdint>

#include "foundation/RegistrationList.h"

namespace game {

class ITickListener {
public:
    virtual ~ITickListener() = default;
    virtual void OnTick(std::int32_t tickCount, std::int64_t elapsedMs) = 0;
};

class IntervalTicker {
public:
    // The interval must be positive; any other raises std::invalid_argument.
    explicit IntervalTicker(std::int32_t intervalMs);
    IntervalTicker(const IntervalTicker&) = delete;
    IntervalTicker& operator=(const IntervalTicker&) = delete;

    // Restarts the time base, unless the ticker is paused: then it only
    // clears the pause, and the paused span counts as elapsed time.
    void Start();
    void Stop() { running_ = false; }
    void SetPaused(bool pause);
    bool IsRunning() const { return running_; }
    bool IsPaused() const { return paused_; }
    std::int32_t Interval() const { return intervalMs_; }
    std::int32_t Count() const { return stepMode_ ? stepCount_ : tickTotal_; }
    std::int64_t ElapsedMs() const;

    // A listener must stay alive while it is registered; it may register or
    // unregister listeners (itself included) while it is told of a tick, and
    // one added then is told in the same update. Adding null does nothing.
    void AddListener(ITickListener* listener);
    // Removes the first occurrence.
    void RemoveListener(ITickListener* listener);

    void SetStepMode(bool on);
    bool StepMode() const { return stepMode_; }

    // One update: the tick total grows by the number of whole intervals in
    // the clock value, then every listener is told. It does not look at the
    // running or paused state.
    void Update();

    // The clock: game time in whole milliseconds.
    static std::int64_t NowMs();

private:
    void Notify(std::int32_t count, std::int64_t elapsedMs);

    RegistrationList<ITickListener> listeners_;
    std::int32_t intervalMs_;
    bool running_ = false;
    bool paused_ = false;
    std::int64_t pauseStartMs_ = 0;
    std::int64_t pausedTotalMs_ = 0;
    std::int64_t startMs_ = 0;
    std::int64_t lastMs_ = 0;
    std::int32_t tickTotal_ = 0;
    std::int64_t elapsedMs_ = 0;
    bool stepMode_ = false;
    std::int32_t stepCount_ = 0;
    std::int64_t stepBaseMs_ = 0;
};

}  // namespace game
