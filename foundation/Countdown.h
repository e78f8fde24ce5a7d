// Countdown timers: a value that holds until its time runs out, optionally
// after a delay during which it reads as zero.
#pragma once

namespace game {

class Countdown {
public:
    Countdown(float value, float duration) : remaining_(duration), value_(value) {}
    virtual ~Countdown() = default;

    // Runs the time down by dt seconds; the value while time remains, else 0.
    virtual float Tick(float dt);
    bool IsDone() const { return remaining_ <= 0.0f; }

protected:
    float remaining_;
    float value_;
};

// The countdown only starts running once the delay has passed; during the
// delay it reads as zero.
class DelayCountdown : public Countdown {
public:
    DelayCountdown(float value, float duration, float delay)
        : Countdown(value, duration), delay_(delay) {}

    float Tick(float dt) override;

private:
    float delay_;
};

}  // namespace game
