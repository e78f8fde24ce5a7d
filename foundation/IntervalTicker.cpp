#include "foundation/IntervalTicker.h"

#include <stdexcept>
#include <string>

#include "foundation/GameClock.h"

namespace game {
namespace {

// The counts wrap around in 32 bits (the total is a sum over every update
// of the whole intervals in the clock, so at 60 frames a second it passes
// 2^31 within the first half hour); wrapping is done in unsigned arithmetic,
// where it is defined.
std::int32_t WrapAdd(std::int32_t a, std::int64_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t WrapMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

std::int64_t WrapSub(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

std::int64_t WrapAdd64(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

}  // namespace

IntervalTicker::IntervalTicker(std::int32_t intervalMs) : intervalMs_(intervalMs) {
    if (intervalMs <= 0) {
        throw std::invalid_argument("interval ticker: the interval must be positive, not " +
                                    std::to_string(intervalMs));
    }
}

std::int64_t IntervalTicker::NowMs() { return GameClock::GameTimeMs(); }

void IntervalTicker::Start() {
    running_ = true;
    if (!paused_) {
        pausedTotalMs_ = 0;
        startMs_ = lastMs_ = NowMs();
        elapsedMs_ = 0;
        tickTotal_ = 0;
    }
    paused_ = false;
}

void IntervalTicker::SetPaused(bool pause) {
    if (pause == paused_) return;
    if (pause) {
        pauseStartMs_ = NowMs();
        running_ = false;
    } else {
        pausedTotalMs_ = WrapAdd64(pausedTotalMs_, WrapSub(NowMs(), pauseStartMs_));
        running_ = true;
    }
    paused_ = pause;
}

std::int64_t IntervalTicker::ElapsedMs() const {
    if (!stepMode_) return elapsedMs_;
    return WrapAdd64(stepBaseMs_, WrapMul(stepCount_, intervalMs_));
}

void IntervalTicker::AddListener(ITickListener* listener) {
    if (listener != nullptr) listeners_.Add(listener);
}

void IntervalTicker::RemoveListener(ITickListener* listener) { listeners_.Remove(listener); }

void IntervalTicker::SetStepMode(bool on) {
    stepMode_ = on;
    if (on) {
        stepCount_ = tickTotal_;
        stepBaseMs_ = elapsedMs_;
    }
}

void IntervalTicker::Notify(std::int32_t count, std::int64_t elapsedMs) {
    // By index over the live list, so that registering from a listener is
    // safe and allocates nothing.
    listeners_.ForEachLive([count, elapsedMs](ITickListener* l) { l->OnTick(count, elapsedMs); });
}

void IntervalTicker::Update() {
    const std::int64_t nowMs = NowMs();
    const std::int64_t previous = lastMs_;
    tickTotal_ = WrapAdd(tickTotal_, nowMs / intervalMs_);
    lastMs_ = nowMs;
    elapsedMs_ = WrapSub(WrapSub(nowMs, startMs_), pausedTotalMs_);
    if (!stepMode_) {
        Notify(tickTotal_, elapsedMs_);
    } else if (WrapSub(nowMs, previous) >= intervalMs_) {
        stepCount_ = WrapAdd(stepCount_, 1);
        Notify(stepCount_, WrapAdd64(stepBaseMs_, WrapMul(stepCount_, intervalMs_)));
    }
}

}  // namespace game
