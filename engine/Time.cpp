/*
 * Turns readings of one shared clock into frame time. The frame loop calls BeginFrame, which
 * samples the clock once and derives the steps from lastClockNow_, and later EndFrame, which
 * counts the frame as completed.
 */
#include "engine/Time.h"

#include <algorithm>

namespace engine {
namespace {

std::unique_ptr<Clock>& TheClock() {
    static std::unique_ptr<Clock>* clock = new std::unique_ptr<Clock>(std::make_unique<FixedStepClock>());
    return *clock;
}

}  // namespace

float Time::realtimeSinceStartup() { return static_cast<float>(TheClock()->Now()); }
double Time::realtimeSinceStartupAsDouble() { return TheClock()->Now(); }

void Time::SetClock(std::unique_ptr<Clock> clock) {
    if (!clock) clock = std::make_unique<FixedStepClock>();
    TheClock() = std::move(clock);
    // Measures from the new clock's own reading, so the next step is not the gap between two
    // unrelated clocks.
    lastClockNow_ = TheClock()->Now();
}

Clock& Time::clock() { return *TheClock(); }

FixedStepClock* Time::fixedStepClock() { return dynamic_cast<FixedStepClock*>(TheClock().get()); }

void Time::Reset() {
    TheClock() = std::make_unique<FixedStepClock>();
    time_ = 0.0;
    deltaTime_ = 0.0;
    unscaledTime_ = 0.0;
    unscaledDeltaTime_ = 0.0;
    lastClockNow_ = 0.0;
    frameCount_ = 0;
    frameSerial_ = 0;
    timeScale_ = 1.0f;
    maximumDeltaTime_ = 1.0f / 3.0f;
}

void Time::BeginFrame() {
    Clock& clock = *TheClock();
    clock.BeginFrame();
    const double now = clock.Now();
    const double step = std::max(0.0, now - lastClockNow_);
    lastClockNow_ = now;
    unscaledDeltaTime_ = step;
    unscaledTime_ += step;
    // Capped before scaling: a 2 s stall at cap 1/3 and scale 0.5 adds 1/6 s here but 2 s to
    // unscaledTime_.
    deltaTime_ = std::min(step, static_cast<double>(maximumDeltaTime_)) * static_cast<double>(timeScale_);
    time_ += deltaTime_;
    ++frameSerial_;
}

void Time::EndFrame() { ++frameCount_; }

}  // namespace engine
