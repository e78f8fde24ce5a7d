/*
 * Checks which thread counts as the main one, which device names select the default device, and
 * what the tuning values are before anything changes them. PlatformInfo and TuningValues keep
 * their state in static members shared by the whole process. The device test therefore puts back
 * what it changed, because the last test reads the same state and expects launch values.
 */
#include "foundation/PlatformInfo.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/TuningValues.h"

namespace game {
namespace {

TEST(PlatformInfoTest, MainThreadIsTheCapturingThread) {
    // Holds only if no earlier code in the process has captured a thread, since the capture
    // outlasts the test that made it.
    EXPECT_FALSE(PlatformInfo::IsMainThread()) << "nothing captured yet";
    PlatformInfo::CaptureMainThread();
    EXPECT_TRUE(PlatformInfo::IsMainThread());
    // Starts as true so that the later false can only come from the worker. The join guarantees
    // the write is finished before the value is read.
    bool onWorker = true;
    std::thread([&onWorker] { onWorker = PlatformInfo::IsMainThread(); }).join();
    EXPECT_FALSE(onWorker);
}

TEST(PlatformInfoTest, DefaultDeviceByGenerationAndOverride) {
    struct Case {
        const char* generation;
        bool force;
        bool expected;
    };
    // A name containing Phone anywhere is not the default device: SmartPhoneX fails though the
    // word is in the middle. The match is case-sensitive, so phone passes, and the override wins
    // over the name.
    const Case cases[] = {
        {"Unknown", false, true},   {"TabletPro3", false, true}, {"Phone8Plus", false, false},
        {"SmartPhoneX", false, false}, {"Phone8Plus", true, true},  {"phone", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generation);
        PlatformInfo::SetDeviceGeneration(c.generation);
        TuningValues::ForceDefaultDevice = c.force;
        EXPECT_EQ(PlatformInfo::IsDefaultDevice(), c.expected);
    }
    // Restores both the override and the name; leaving either changed would affect later calls to
    // IsDefaultDevice.
    TuningValues::RestoreDefaults();
    PlatformInfo::SetDeviceGeneration("Unknown");
}

TEST(PlatformInfoTest, NoPlatformFlagHere) { EXPECT_FALSE(PlatformHooks::QueryFlag()); }

TEST(TuningValuesTest, LaunchDefaults) {
    EXPECT_EQ(TuningValues::HotspotScale, 1.0f);
    EXPECT_TRUE(TuningValues::FrameDimming);
    EXPECT_TRUE(TuningValues::MarkerHitTest);
    EXPECT_TRUE(TuningValues::ShowPanelObject);
    EXPECT_FALSE(TuningValues::DestroyerFlag);
    EXPECT_FALSE(TuningValues::ForceDefaultDevice);
    EXPECT_FALSE(TuningValues::UnlimitedHotspotReach);
    EXPECT_FALSE(TuningValues::SpareFlag);
    EXPECT_TRUE(PlatformInfo::IsDefaultDevice()) << "this platform is the default device";
}

}  // namespace
}  // namespace game
