/*
 * Holds one waiting screenshot path; the empty string means none, so asking with an empty path
 * drops a waiting request.
 */
#include "engine/ScreenCapture.h"

#include <utility>

namespace engine {
namespace {

std::string& Pending() {
    static std::string path;
    return path;
}

}  // namespace

void ScreenCapture::CaptureScreenshot(const std::string& path) { Pending() = path; }

bool ScreenCapture::HasRequest() { return !Pending().empty(); }

std::string ScreenCapture::TakeRequest() { return std::exchange(Pending(), std::string()); }

}  // namespace engine
