// A tween advanced by its owner with a millisecond clock (the scene's
// interval ticker): its run starts at the first update after Start. Panel
// requests, view transitions and the hotspot move tween derive from it and
// fill in Apply. Main thread only.
#pragma once

#include <cstdint>

#include "foundation/ITween.h"
#include "foundation/RegistrationList.h"

namespace game {

class DrivenTween : public ITween {
public:
    DrivenTween();
    ~DrivenTween() override;
    DrivenTween(const DrivenTween&) = delete;
    DrivenTween& operator=(const DrivenTween&) = delete;

    // As SetProgress: the running state is left alone.
    void Seek(float progress) final { SetProgress(progress); }
    float Progress() const final { return progress_; }
    void SetDuration(std::int64_t ms) final { durationMs_ = ms; }
    std::int64_t Duration() const final { return durationMs_; }
    void SetLoop(bool loop) final { loop_ = loop; }
    bool Loop() const final { return loop_; }
    // Runs from the time of the next Update.
    void Start() final;
    void Stop() final;
    bool IsRunning() const final { return running_; }
    void AddListener(ITweenListener* listener) final;
    void RemoveListener(ITweenListener* listener) final;

    void SetProgress(float progress);
    float Wrap(float t) const;

    // Records nowMs; when running, advances to nowMs - (time of the first
    // update since Start). The update that reaches the end of a non-looping
    // run stops it.
    void Update(std::int64_t nowMs);
    std::int64_t CurrentMs() const { return currentMs_; }
    // -1 until the first update after Start.
    std::int64_t StartMs() const { return startMs_; }

protected:
    // Draws the progress; empty here, filled in by every subclass.
    virtual void Apply(float progress) { (void)progress; }

private:
    void Advance(std::int64_t elapsedMs);
    void NotifyStop();

    RegistrationList<ITweenListener> listeners_;
    bool running_ = false;
    std::int64_t durationMs_ = DefaultDurationMs;
    bool loop_ = false;
    std::int64_t currentMs_ = 0;
    std::int64_t startMs_ = -1;
    float progress_ = 0.0f;
};

}  // namespace game
