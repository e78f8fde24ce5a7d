// The screen the game draws on: size in pixels (never 0), full-screen flag,
// the display's resolution, dpi and orientation. A window sets it; tests set
// it directly.
#pragma once

#include <functional>

namespace engine {

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
};

// The engine's orientation values.
enum class ScreenOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

class Screen {
public:
    static int width();
    static int height();
    // Sizes below 1 become 1: code divides by the screen size.
    static void SetSize(int width, int height);

    static bool fullScreen();
    static void set_fullScreen(bool fullScreen);
    // Asks for a size and mode; without a window it takes effect at once,
    // with one the window applies it and reports the size it got.
    static void SetResolution(int width, int height, bool fullScreen);

    // What a window installs to be told of SetResolution and set_fullScreen
    // (empty: none); returns the previous hook.
    using DisplayHook = std::function<void(int width, int height, bool fullScreen)>;
    static DisplayHook SetDisplayHook(DisplayHook hook);
    // The mode the window is in, as it reports it (no hook call).
    static void ReportFullScreen(bool fullScreen);

    // The display's own resolution (what full screen uses).
    static Resolution currentResolution();
    static void SetCurrentResolution(Resolution resolution);

    static float dpi();
    static void set_dpi(float dpi);

    static ScreenOrientation orientation();
    static void set_orientation(ScreenOrientation orientation);

    // Back to the start-up values (tests); the display hook stays.
    static void Reset();
};

}  // namespace engine
