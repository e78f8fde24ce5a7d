// A settable game clock for the foundation's timed parts. Only game time is
// set here; the paused-frame rule, frame delta and counts stay those of the
// clock it replaces (the engine's when there was none).
#pragma once

#include "engine/Time.h"
#include "foundation/GameClock.h"

namespace game::testing {

class TestClock final : public IGameClock {
public:
    TestClock() : previous_(GameClock::GetSource()) { GameClock::SetSource(this); }
    ~TestClock() override { GameClock::SetSource(previous_); }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    void Set(float seconds) { now_ = seconds; }

    float GameTime() const override { return now_; }
    bool IsPausedFrame() const override { return previous_ != nullptr && previous_->IsPausedFrame(); }
    float FrameDeltaTime() const override {
        return previous_ != nullptr ? previous_->FrameDeltaTime() : engine::Time::deltaTime();
    }
    int UnpausedFrameCount() const override {
        return previous_ != nullptr ? previous_->UnpausedFrameCount() : engine::Time::frameCount();
    }
    float GetPlayTime() const override { return previous_ != nullptr ? previous_->GetPlayTime() : 0.0f; }
    void SetPlayTime(float seconds) override {
        if (previous_ != nullptr) previous_->SetPlayTime(seconds);
    }

private:
    IGameClock* previous_;
    float now_ = 0.0f;
};

}  // namespace game::testing
