// Frame time as the engine reports it: scaled and unscaled time and frame
// delta, the frame count, and real time since start-up, all read from a clock
// the frame loop samples once per frame. Tests use a fixed-step clock (the
// default: 60 frames a second, deterministic); play uses the real clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock was made.
    virtual double Now() const = 0;
    // Called by the frame loop at the start of every frame.
    virtual void BeginFrame() {}
};

// Advances by one step at the start of every frame; tests may also move it
// by hand (a stall, real time passing while the game waits).
class FixedStepClock final : public Clock {
public:
    explicit FixedStepClock(double step = 1.0 / 60.0) : step_(step) {}
    double Now() const override { return now_; }
    void BeginFrame() override { now_ += step_; }
    void Advance(double seconds) { now_ += seconds; }
    double step() const { return step_; }
    void set_step(double step) { step_ = step; }

private:
    double step_;
    double now_ = 0.0;
};

class RealClock final : public Clock {
public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

class Time {
public:
    // Scaled time at the start of this frame, in seconds: the sum of every
    // frame's deltaTime.
    static float time() { return static_cast<float>(time_); }
    // Scaled duration of this frame: the clock's step since the last frame,
    // capped at maximumDeltaTime, times timeScale.
    static float deltaTime() { return static_cast<float>(deltaTime_); }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float unscaledDeltaTime() { return static_cast<float>(unscaledDeltaTime_); }
    // Frames completed: 0 during the first frame.
    static int frameCount() { return frameCount_; }
    // Read from the clock at the moment of the call, not once per frame.
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static double timeAsDouble() { return time_; }
    static double unscaledTimeAsDouble() { return unscaledTime_; }

    static float timeScale() { return timeScale_; }
    static void set_timeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    // A long stall does not fast-forward what runs on deltaTime.
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static void set_maximumDeltaTime(float seconds) { maximumDeltaTime_ = seconds; }

    // Replaces the clock (the fixed-step clock is the default).
    static void SetClock(std::unique_ptr<Clock> clock);
    static Clock& clock();
    // The default clock, when it is the one in use (null otherwise).
    static FixedStepClock* fixedStepClock();

    // Back to the start: time 0, frame 0, scale 1, a fresh fixed-step clock.
    static void Reset();

    // Frame loop side.
    static void BeginFrame();
    static void EndFrame();
    // Counts frames begun: during a frame it is frameCount + 1, between
    // frames frameCount. A wait yielded at serial s resumes in a frame whose
    // serial is above s.
    static std::uint64_t frameSerial() { return frameSerial_; }

private:
    static inline double time_ = 0.0;
    static inline double deltaTime_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline double unscaledDeltaTime_ = 0.0;
    static inline double lastClockNow_ = 0.0;
    static inline int frameCount_ = 0;
    static inline std::uint64_t frameSerial_ = 0;
    static inline float timeScale_ = 1.0f;
    static inline float maximumDeltaTime_ = 1.0f / 3.0f;
};

}  // namespace engine
