/*
 * Calls each haptic function in a table and checks that the shared manager then holds exactly one
 * record, of the matching cue.
 */
#include "app/Haptics.h"

#include <gtest/gtest.h>

#include "platform/HapticFeedback.h"

namespace game {
namespace {

TEST(HapticsTest, EachCueReachesItsGenerator) {
    using platform::HapticCue;
    struct Case {
        void (*cue)();
        HapticCue fired;
    };
    const Case cases[] = {
        {&Haptics::ImpactLight, HapticCue::ImpactLight},
        {&Haptics::ImpactMedium, HapticCue::ImpactMedium},
        {&Haptics::ImpactHeavy, HapticCue::ImpactHeavy},
        {&Haptics::NotifySuccess, HapticCue::NotificationSuccess},
        {&Haptics::NotifyWarning, HapticCue::NotificationWarning},
        {&Haptics::NotifyError, HapticCue::NotificationError},
        {&Haptics::SelectionChanged, HapticCue::SelectionChange},
    };
    auto& manager = platform::HapticManager::Shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::HapticCueName(c.fired));
        // The manager outlives each pass, so records left by an earlier row would break the count
        // of one below.
        manager.ClearRecord();
        c.cue();
        auto fired = manager.Recorded();
        // Fatal on purpose: fired[0] must not be read from an empty record. A failure here also
        // skips the remaining rows.
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0].cue, c.fired);
    }
}

}  // namespace
}  // namespace game
