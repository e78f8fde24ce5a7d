/*
 * Checks that the HapticFeedback entry points reach the shared HapticManager, which records each
 * cue fired together with its generator. The tests read that record and the manager's counters.
 * The manager is made on first use and outlives a test, so the fixture destroys it before and
 * after each one.
 */
#include "platform/HapticFeedback.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

class HapticFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override { HapticManager::DestroyForTesting(); }
    void TearDown() override { HapticManager::DestroyForTesting(); }
};

TEST_F(HapticFeedbackTest, FirstCueCreatesTheManagerAndItsGenerators) {
    // Exists does not create the manager, whereas the Shared calls in the other tests do.
    EXPECT_FALSE(HapticManager::Exists());
    HapticFeedback::TriggerSelectionChange();
    ASSERT_TRUE(HapticManager::Exists());
    const HapticManager& manager = HapticManager::Shared();
    // The three come from setting up the manager; a selection cue reuses its generator, as the
    // last check here shows.
    EXPECT_EQ(manager.GeneratorsCreated(), 3);
    ASSERT_EQ(manager.Recorded().size(), 1u);
    EXPECT_EQ(manager.Recorded()[0].cue, HapticCue::SelectionChange);
    EXPECT_EQ(manager.Recorded()[0].generator, manager.SelectionGenerator());
}

TEST_F(HapticFeedbackTest, EachEntryPointFiresItsCue) {
    struct Case {
        void (*trigger)();
        HapticCue cue;
    };
    const Case cases[] = {
        {&HapticFeedback::TriggerImpactLight, HapticCue::ImpactLight},
        {&HapticFeedback::TriggerImpactMedium, HapticCue::ImpactMedium},
        {&HapticFeedback::TriggerImpactHeavy, HapticCue::ImpactHeavy},
        {&HapticFeedback::TriggerNotificationSuccess, HapticCue::NotificationSuccess},
        {&HapticFeedback::TriggerNotificationWarning, HapticCue::NotificationWarning},
        {&HapticFeedback::TriggerNotificationError, HapticCue::NotificationError},
        {&HapticFeedback::TriggerSelectionChange, HapticCue::SelectionChange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(HapticCueName(c.cue));
        // Cleared on each pass so that the record holds just the cue under test. On the first pass
        // this also creates the manager.
        HapticManager::Shared().ClearRecord();
        c.trigger();
        auto fired = HapticManager::Shared().Recorded();
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0].cue, c.cue);
    }
}

TEST_F(HapticFeedbackTest, ImpactsMakeANewGeneratorEachTime) {
    HapticManager& manager = HapticManager::Shared();
    // Setup makes generators of its own, so the count is compared with this start: from 3 it would
    // go to 5 after two impacts.
    const int setUp = manager.GeneratorsCreated();
    HapticFeedback::TriggerImpactLight();
    const int first = manager.ImpactGenerator();
    HapticFeedback::TriggerImpactLight();
    EXPECT_EQ(manager.GeneratorsCreated(), setUp + 2);
    EXPECT_NE(manager.ImpactGenerator(), first) << "the second replaces the first";
    EXPECT_EQ(manager.Prepares(), 0) << "impacts fire unprepared";
}

TEST_F(HapticFeedbackTest, AfterReleaseOnlyImpactsStillFire) {
    // Notification and selection cues need the generators made at setup and stay silent without
    // them. An impact makes its own, so it still fires.
    HapticFeedback::ReleaseHapticGenerators();
    HapticManager& manager = HapticManager::Shared();
    manager.ClearRecord();
    HapticFeedback::TriggerNotificationSuccess();
    HapticFeedback::TriggerSelectionChange();
    HapticFeedback::PrepareHapticEngine();
    EXPECT_TRUE(manager.Recorded().empty());
    EXPECT_EQ(manager.Prepares(), 0);
    HapticFeedback::TriggerImpactHeavy();
    ASSERT_EQ(manager.Recorded().size(), 1u);
    EXPECT_EQ(manager.Recorded()[0].cue, HapticCue::ImpactHeavy);

    HapticFeedback::SetupHapticGenerators();
    HapticFeedback::TriggerNotificationSuccess();
    // The heavy impact and this notification. The cues triggered while released were dropped, not
    // saved up.
    EXPECT_EQ(manager.Recorded().size(), 2u);
}

TEST_F(HapticFeedbackTest, RecordKeepsTheMostRecentCues) {
    HapticManager& manager = HapticManager::Shared();
    // Ten cues over the capacity, and the selection cue makes eleven, so the eleven oldest must
    // give way.
    for (std::size_t i = 0; i < HapticManager::RecordCapacity + 10; ++i) {
        HapticFeedback::TriggerImpactLight();
    }
    HapticFeedback::TriggerSelectionChange();
    auto fired = manager.Recorded();
    EXPECT_EQ(fired.size(), HapticManager::RecordCapacity);
    EXPECT_EQ(fired.back().cue, HapticCue::SelectionChange);
}

}  // namespace
}  // namespace platform
