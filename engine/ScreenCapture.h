// Screenshots: the screen of the frame being drawn, written as a PNG once the
// renderer has drawn the frame's last pass (before it is shown). Without a
// renderer a request waits. Main thread only.
#pragma once

#include <string>

namespace engine {

class ScreenCapture {
public:
    // Asks for the current frame's screen at path; a later request in the
    // same frame replaces it. A write that fails is logged with the path.
    static void CaptureScreenshot(const std::string& path);

    // For the renderer: whether a capture waits, and taking it (the path).
    static bool HasRequest();
    static std::string TakeRequest();
};

}  // namespace engine
