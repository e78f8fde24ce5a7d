#include "foundation/DrivenTween.h"

#include <algorithm>
#include <cmath>

namespace game {

DrivenTween::DrivenTween() = default;
DrivenTween::~DrivenTween() = default;

// Start and update notifications walk the live list; the stop notification
// sees the list as it was when the stop began. Either way a listener may
// register or unregister while it is told.
void DrivenTween::Start() {
    running_ = true;
    startMs_ = -1;
    listeners_.ForEachLive([this](ITweenListener* l) { l->OnStart(*this); });
}

void DrivenTween::Stop() {
    running_ = false;
    NotifyStop();
}

void DrivenTween::NotifyStop() {
    listeners_.ForEachAsBegun([this](ITweenListener* l) { l->OnStop(*this); });
}

void DrivenTween::AddListener(ITweenListener* listener) {
    if (listener != nullptr) listeners_.Add(listener);
}

void DrivenTween::RemoveListener(ITweenListener* listener) { listeners_.Remove(listener); }

float DrivenTween::Wrap(float t) const {
    return loop_ ? std::fmod(t, 1.0f) : std::clamp(t, 0.0f, 1.0f);
}

void DrivenTween::SetProgress(float progress) {
    progress_ = Wrap(progress);
    Apply(progress_);
    listeners_.ForEachLive([this](ITweenListener* l) { l->OnUpdate(*this, progress_); });
}

void DrivenTween::Update(std::int64_t nowMs) {
    currentMs_ = nowMs;
    if (!running_) return;
    if (startMs_ < 0) startMs_ = nowMs;
    Advance(nowMs - startMs_);
}

void DrivenTween::Advance(std::int64_t elapsedMs) {
    // A run of no length is over at once.
    progress_ = durationMs_ > 0
                    ? Wrap(static_cast<float>(elapsedMs) / static_cast<float>(durationMs_))
                    : 1.0f;
    Apply(progress_);
    listeners_.ForEachLive([this](ITweenListener* l) { l->OnUpdate(*this, progress_); });
    if (progress_ >= 1.0f && running_ && !loop_) {
        running_ = false;
        NotifyStop();
    }
}

}  // namespace game
