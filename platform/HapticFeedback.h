// The device's haptic feedback generators. This platform has none: the native
// manager is modelled (one manager made on first use, owning an impact, a
// selection and a notification generator) and every cue it fires is recorded
// for tests instead of felt.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace platform {

enum class HapticCue {
    ImpactLight,
    ImpactMedium,
    ImpactHeavy,
    NotificationSuccess,
    NotificationWarning,
    NotificationError,
    SelectionChange,
};

const char* HapticCueName(HapticCue cue);

// The native side: a process-wide manager owning one generator of each kind.
// Generators are numbered in order of creation; 0 means none.
class HapticManager {
public:
    struct FiredCue {
        HapticCue cue;
        int generator;
    };

    // The manager, created (with its three generators) on first use.
    static HapticManager& Shared();
    static bool Exists();
    // Tests start from a process without a manager.
    static void DestroyForTesting();

    // An impact cue makes a new impact generator of its style each time (the
    // previous one is dropped) and fires it unprepared.
    void TriggerImpactLight();
    void TriggerImpactMedium();
    void TriggerImpactHeavy();
    // These fire the generators made at set-up; after a release they do
    // nothing until the next set-up.
    void TriggerNotificationSuccess();
    void TriggerNotificationWarning();
    void TriggerNotificationError();
    void TriggerSelectionChange();
    void SetupHapticGenerators();
    void PrepareHapticEngine();
    void ReleaseHapticGenerators();

    // The most recent cues fired, oldest first (at most RecordCapacity).
    std::vector<FiredCue> Recorded() const;
    void ClearRecord();
    int GeneratorsCreated() const { return generatorsCreated_; }
    int Prepares() const { return prepares_; }
    int ImpactGenerator() const { return impactGenerator_; }
    int SelectionGenerator() const { return selectionGenerator_; }
    int NotificationGenerator() const { return notificationGenerator_; }

    static constexpr std::size_t RecordCapacity = 256;

private:
    HapticManager();
    int NewGenerator() { return ++generatorsCreated_; }
    void Impact(HapticCue cue);
    void Fire(HapticCue cue, int generator);

    int impactGenerator_ = 0;
    int selectionGenerator_ = 0;
    int notificationGenerator_ = 0;
    int generatorsCreated_ = 0;
    int prepares_ = 0;
    std::deque<FiredCue> record_;
};

// The game's binding of the ten native entry points; each sends its message to
// the manager.
class HapticFeedback {
public:
    static void TriggerImpactLight();
    static void TriggerImpactMedium();
    static void TriggerImpactHeavy();
    static void TriggerNotificationSuccess();
    static void TriggerNotificationWarning();
    static void TriggerNotificationError();
    static void TriggerSelectionChange();
    static void SetupHapticGenerators();
    static void PrepareHapticEngine();
    static void ReleaseHapticGenerators();
};

}  // namespace platform
