// A self-timed tween: progress follows game time (GameClock) from its start
// over its duration. Every running Tween is advanced once per frame by the
// game manager through Tween::UpdateAll (not on paused frames). Subclasses
// fill in Apply and may extend Stop. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/ITween.h"
#include "foundation/RegistrationList.h"

namespace game {

class Tween : public ITween {
public:
    Tween();
    ~Tween() override;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Stops the timed run (no OnStop is sent) and applies the progress: a
    // sought tween holds that progress until it is started again.
    void Seek(float progress) final;
    float Progress() const final { return progress_; }
    void SetDuration(std::int64_t ms) final { durationMs_ = ms; }
    std::int64_t Duration() const final { return durationMs_; }
    void SetLoop(bool loop) final { loop_ = loop; }
    bool Loop() const final { return loop_; }
    // Takes the start time from game time and joins the running set. The
    // progress is left as it is until the first update.
    void Start() final;
    // Leaves the running set and tells the listeners. A subclass may extend
    // it (calling this one); the update that reaches the end of a
    // non-looping run calls it too.
    void Stop() override;
    bool IsRunning() const final { return running_; }
    void AddListener(ITweenListener* listener) final;
    void RemoveListener(ITweenListener* listener) final;

    // Sets and applies a progress without touching the running state.
    void SetProgress(float progress);
    // loop ? the remainder of t / 1 (sign kept) : t clamped to 0..1.
    float Wrap(float t) const;
    float StartTime() const { return startTime_; }

    // Advances every running tween once. Tweens started during the pass are
    // first advanced by the next pass; a tween stopped (or destroyed) during
    // the pass is not advanced after that.
    static void UpdateAll();
    static std::size_t RunningCount();

protected:
    // Draws the progress; empty here.
    virtual void Apply(float progress) { (void)progress; }

private:
    void Update();
    void JoinRunningSet();
    void LeaveRunningSet();

    RegistrationList<ITweenListener> listeners_;
    std::int64_t durationMs_ = DefaultDurationMs;
    bool loop_ = false;
    float startTime_ = 0.0f;
    float progress_ = 0.0f;
    bool running_ = false;
    bool inRunningSet_ = false;
};

}  // namespace game
