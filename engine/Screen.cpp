/*
 * Stores the screen values the program reads and routes display changes through an optional hook.
 * Without a hook, set_fullScreen and SetResolution write the stored state themselves. With one,
 * they only pass the request on, and the stored values change when SetSize or ReportFullScreen is
 * called.
 */
#include "engine/Screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

struct ScreenState {
    int width = 1024;
    int height = 768;
    bool fullScreen = false;
    Resolution current{1920, 1080, 60};
    float dpi = 96.0f;
    // A desktop screen reports landscape.
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
};

ScreenState& TheScreen() {
    static ScreenState s;
    return s;
}

// Kept apart from ScreenState, so Reset does not remove an installed hook.
Screen::DisplayHook& Hook() {
    static Screen::DisplayHook hook;
    return hook;
}

}  // namespace

int Screen::width() { return TheScreen().width; }
int Screen::height() { return TheScreen().height; }

void Screen::SetSize(int width, int height) {
    TheScreen().width = std::max(width, 1);
    TheScreen().height = std::max(height, 1);
}

bool Screen::fullScreen() { return TheScreen().fullScreen; }
void Screen::set_fullScreen(bool fullScreen) {
    if (Hook()) {
        // Passes the stored size along, since only the mode is to change.
        Hook()(TheScreen().width, TheScreen().height, fullScreen);
        return;
    }
    TheScreen().fullScreen = fullScreen;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (Hook()) {
        // Clamped here because this path does not reach SetSize: a request for 0 x 600 arrives as
        // 1 x 600.
        Hook()(std::max(width, 1), std::max(height, 1), fullScreen);
        return;
    }
    SetSize(width, height);
    TheScreen().fullScreen = fullScreen;
}

void Screen::ReportFullScreen(bool fullScreen) { TheScreen().fullScreen = fullScreen; }

// Hands back the previous hook so that the caller can restore it.
Screen::DisplayHook Screen::SetDisplayHook(DisplayHook hook) { return std::exchange(Hook(), std::move(hook)); }

Resolution Screen::currentResolution() { return TheScreen().current; }

void Screen::SetCurrentResolution(Resolution resolution) {
    resolution.width = std::max(resolution.width, 1);
    resolution.height = std::max(resolution.height, 1);
    TheScreen().current = resolution;
}

float Screen::dpi() { return TheScreen().dpi; }

void Screen::set_dpi(float dpi) {
    // A dpi of 0 or less (unknown) would turn every dpi scale into 0 or NaN.
    TheScreen().dpi = (std::isfinite(dpi) && dpi > 0.0f) ? dpi : 96.0f;
}

ScreenOrientation Screen::orientation() { return TheScreen().orientation; }
void Screen::set_orientation(ScreenOrientation orientation) { TheScreen().orientation = orientation; }

void Screen::Reset() { TheScreen() = ScreenState{}; }

}  // namespace engine
