#include "foundation/Tween.h"

#include <algorithm>
#include <cmath>

#include "foundation/GameClock.h"

namespace game {
namespace {

RegistrationList<Tween>& RunningSet() {
    // Never destroyed: tweens with static storage may leave it at exit.
    static auto* set = [] {
        auto* s = new RegistrationList<Tween>();
        s->Reserve(64);
        return s;
    }();
    return *set;
}

}  // namespace

Tween::Tween() = default;

Tween::~Tween() { LeaveRunningSet(); }

void Tween::JoinRunningSet() {
    if (!inRunningSet_) {
        RunningSet().Add(this);
        inRunningSet_ = true;
    }
}

void Tween::LeaveRunningSet() {
    if (inRunningSet_) {
        RunningSet().Remove(this);
        inRunningSet_ = false;
    }
}

void Tween::Start() {
    startTime_ = GameClock::GameTime();
    running_ = true;
    JoinRunningSet();
    listeners_.ForEachAsBegun([this](ITweenListener* l) { l->OnStart(*this); });
}

void Tween::Stop() {
    running_ = false;
    LeaveRunningSet();
    listeners_.ForEachAsBegun([this](ITweenListener* l) { l->OnStop(*this); });
}

void Tween::SetProgress(float progress) {
    progress_ = Wrap(progress);
    Apply(progress_);
    listeners_.ForEachAsBegun([this](ITweenListener* l) { l->OnUpdate(*this, progress_); });
}

void Tween::Seek(float progress) {
    // A sought tween is not running, so time must not drive it any more:
    // left in the running set it would be overwritten by the next frame's
    // time-based progress and, never reaching its stop, updated for ever.
    running_ = false;
    LeaveRunningSet();
    SetProgress(progress);
}

void Tween::AddListener(ITweenListener* listener) {
    if (listener != nullptr) listeners_.Add(listener);
}

void Tween::RemoveListener(ITweenListener* listener) { listeners_.Remove(listener); }

float Tween::Wrap(float t) const { return loop_ ? std::fmod(t, 1.0f) : std::clamp(t, 0.0f, 1.0f); }

void Tween::Update() {
    const std::int64_t elapsedMs = GameClock::ToMs(GameClock::GameTime() - startTime_);
    // A run of no length is over at once (dividing by it would give a
    // progress that never reaches 1).
    progress_ = durationMs_ > 0
                    ? Wrap(static_cast<float>(elapsedMs) / static_cast<float>(durationMs_))
                    : 1.0f;
    Apply(progress_);
    listeners_.ForEachAsBegun([this](ITweenListener* l) { l->OnUpdate(*this, progress_); });
    if (progress_ >= 1.0f && running_ && !loop_) Stop();
}

void Tween::UpdateAll() {
    RunningSet().ForEachAsBegun([](Tween* tween) {
        if (tween->running_) tween->Update();
    });
}

std::size_t Tween::RunningCount() { return RunningSet().size(); }

}  // namespace game
