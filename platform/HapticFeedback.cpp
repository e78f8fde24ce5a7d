/*
 * Models haptic generators as plain numbers and logs the cues they fire. HapticFeedback's static
 * calls go to the one HapticManager, which Shared creates on demand, and both impact and other
 * cues end in Fire, the only place that adds to the record. Numbers come from a counter that never
 * goes back during a manager's life, so a recorded number tells which generator fired.
 */
#include "platform/HapticFeedback.h"

#include <memory>

namespace platform {
namespace {
std::unique_ptr<HapticManager>& Instance() {
    static std::unique_ptr<HapticManager> instance;
    return instance;
}
}  // namespace

const char* HapticCueName(HapticCue cue) {
    switch (cue) {
        case HapticCue::ImpactLight:
            return "impact light";
        case HapticCue::ImpactMedium:
            return "impact medium";
        case HapticCue::ImpactHeavy:
            return "impact heavy";
        case HapticCue::NotificationSuccess:
            return "notification success";
        case HapticCue::NotificationWarning:
            return "notification warning";
        case HapticCue::NotificationError:
            return "notification error";
        case HapticCue::SelectionChange:
            return "selection change";
    }
    return "?";
}

HapticManager::HapticManager() { SetupHapticGenerators(); }

// Even a release or prepare call through HapticFeedback creates the manager, with its generators,
// if none exists. The constructor is private, so std::make_unique could not be used here.
HapticManager& HapticManager::Shared() {
    auto& instance = Instance();
    if (!instance) instance.reset(new HapticManager());
    return *instance;
}

bool HapticManager::Exists() { return Instance() != nullptr; }

// References obtained from Shared are invalid afterwards. The next manager starts with an empty
// record and numbers generators from 1 again.
void HapticManager::DestroyForTesting() { Instance().reset(); }

void HapticManager::Fire(HapticCue cue, int generator) {
    if (generator == 0) return;  // a message to no generator does nothing
    // At 256 entries the oldest cue is dropped before the new one is added, so the record never
    // exceeds its capacity.
    if (record_.size() == RecordCapacity) record_.pop_front();
    record_.push_back({cue, generator});
}

// Impacts still fire after a release, because the generator is made here. On a fresh manager
// holding 1, 2 and 3, the first impact is recorded with generator 4.
void HapticManager::Impact(HapticCue cue) {
    impactGenerator_ = NewGenerator();
    Fire(cue, impactGenerator_);
}

void HapticManager::TriggerImpactLight() { Impact(HapticCue::ImpactLight); }
void HapticManager::TriggerImpactMedium() { Impact(HapticCue::ImpactMedium); }
void HapticManager::TriggerImpactHeavy() { Impact(HapticCue::ImpactHeavy); }

void HapticManager::TriggerNotificationSuccess() {
    Fire(HapticCue::NotificationSuccess, notificationGenerator_);
}
void HapticManager::TriggerNotificationWarning() {
    Fire(HapticCue::NotificationWarning, notificationGenerator_);
}
void HapticManager::TriggerNotificationError() {
    Fire(HapticCue::NotificationError, notificationGenerator_);
}
void HapticManager::TriggerSelectionChange() {
    Fire(HapticCue::SelectionChange, selectionGenerator_);
}

// A repeated set-up replaces all three generators with new numbers: 1, 2, 3 become 4, 5, 6 if no
// impact came between.
void HapticManager::SetupHapticGenerators() {
    impactGenerator_ = NewGenerator();
    selectionGenerator_ = NewGenerator();
    notificationGenerator_ = NewGenerator();
}

void HapticManager::PrepareHapticEngine() {
    // Each existing generator adds one: 3 after set-up, 0 after a release, and 1 if an impact
    // followed that release.
    prepares_ += (impactGenerator_ != 0) + (selectionGenerator_ != 0) + (notificationGenerator_ != 0);
}

void HapticManager::ReleaseHapticGenerators() {
    impactGenerator_ = 0;
    selectionGenerator_ = 0;
    notificationGenerator_ = 0;
}

std::vector<HapticManager::FiredCue> HapticManager::Recorded() const {
    return {record_.begin(), record_.end()};
}

// Only the cues go; the generator and prepare counts continue.
void HapticManager::ClearRecord() { record_.clear(); }

void HapticFeedback::TriggerImpactLight() { HapticManager::Shared().TriggerImpactLight(); }
void HapticFeedback::TriggerImpactMedium() { HapticManager::Shared().TriggerImpactMedium(); }
void HapticFeedback::TriggerImpactHeavy() { HapticManager::Shared().TriggerImpactHeavy(); }
void HapticFeedback::TriggerNotificationSuccess() {
    HapticManager::Shared().TriggerNotificationSuccess();
}
void HapticFeedback::TriggerNotificationWarning() {
    HapticManager::Shared().TriggerNotificationWarning();
}
void HapticFeedback::TriggerNotificationError() {
    HapticManager::Shared().TriggerNotificationError();
}
void HapticFeedback::TriggerSelectionChange() { HapticManager::Shared().TriggerSelectionChange(); }
void HapticFeedback::SetupHapticGenerators() { HapticManager::Shared().SetupHapticGenerators(); }
void HapticFeedback::PrepareHapticEngine() { HapticManager::Shared().PrepareHapticEngine(); }
void HapticFeedback::ReleaseHapticGenerators() {
    HapticManager::Shared().ReleaseHapticGenerators();
}

}  // namespace platform
