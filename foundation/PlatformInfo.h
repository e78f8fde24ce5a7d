// Thread and device queries of the platform.
#pragma once

#include <string>
#include <string_view>

namespace game {

class PlatformInfo {
public:
    // The default device is the one the board's close-up and double-tap rules
    // were made for: true when the tuning override is set, otherwise when the
    // device generation's name does not contain the marker.
    static bool IsDefaultDevice();
    static constexpr std::string_view NonDefaultDeviceMarker = "Phone";

    // The device generation's name; this platform knows none: it is the
    // DeviceGeneration developer setting ("Unknown" by default) unless set.
    static std::string DeviceGeneration();
    static void SetDeviceGeneration(std::string name);

    // Stores the calling thread as the main thread. Called once on the main
    // thread before any worker starts; workers only read it afterwards.
    static void CaptureMainThread();
    // False before the capture.
    static bool IsMainThread();
};

// Platform hooks that have no effect on this platform.
class PlatformHooks {
public:
    // Read by the pointer gesture source every frame; always false here.
    static bool QueryFlag() { return false; }
};

}  // namespace game
