#include "foundation/PlatformInfo.h"

#include <atomic>
#include <thread>

#include "foundation/EnvSetting.h"
#include "foundation/TuningValues.h"

namespace game {
namespace {

// A developer setting may name another generation to try its rules here.
std::string& Generation() {
    static std::string generation = EnvSetting::DeviceGeneration().ToString();
    return generation;
}

// Each content load captures again on the main thread while an earlier
// worker may still be asking, so the id itself is atomic. The default id
// names no thread.
std::atomic<std::thread::id> mainThread{std::thread::id()};

}  // namespace

bool PlatformInfo::IsDefaultDevice() {
    if (TuningValues::ForceDefaultDevice) return true;
    return Generation().find(NonDefaultDeviceMarker) == std::string::npos;
}

std::string PlatformInfo::DeviceGeneration() { return Generation(); }

void PlatformInfo::SetDeviceGeneration(std::string name) { Generation() = std::move(name); }

void PlatformInfo::CaptureMainThread() {
    mainThread.store(std::this_thread::get_id(), std::memory_order_release);
}

bool PlatformInfo::IsMainThread() {
    std::thread::id captured = mainThread.load(std::memory_order_acquire);
    return captured != std::thread::id() && captured == std::this_thread::get_id();
}

}  // namespace game
