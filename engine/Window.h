// The game's window on SDL2, with the OpenGL 3.3 core context the renderer
// draws with (GlRenderer; only the application joins the two). Headless, the
// same window opens through SDL's offscreen video driver (an EGL context on
// Mesa), so tests and benchmarks need no display.
//
// Does:
//   - open at the size the game asks for, resizable, windowed or full screen
//     (desktop resolution), and follow Screen::SetResolution/set_fullScreen;
//   - keep Screen's size at the window's drawable size and the display's
//     resolution in Screen::currentResolution;
//   - pump events into Input: mouse position (origin lower left), buttons
//     0-2, wheel, keys, and touches (which drive the mouse through Input's
//     touch emulation); the window's close button reaches Application::Quit;
//   - show and hide the system cursor with Cursor::visible;
//   - typed text (UTF-8) into Input::inputString.
// Does not (yet): game controllers, several windows.
//
// Main thread only. At most one window is open at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowSettings {
    std::string title = "Panel board";
    int width = 1024;
    int height = 768;
    bool fullScreen = false;
    bool resizable = true;
    // Through SDL's offscreen video driver, never shown.
    bool headless = false;
};

class Window {
public:
    // Opens the window and makes its GL context current; null, with one
    // error line saying why, when SDL or the context cannot be had.
    static std::unique_ptr<Window> Open(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event; Input's changes take effect at the next
    // Input::BeginFrame, as the frame loop does it.
    void PumpEvents();
    // Shows the frame drawn into the default framebuffer.
    void Present();
    void MakeCurrent();

    bool headless() const { return settings_.headless; }
    // The drawable size in pixels (what Screen reports).
    int width() const { return width_; }
    int height() const { return height_; }
    // The GL context's stencil bits (8 wanted).
    int stencilBits() const { return stencilBits_; }

private:
    explicit Window(const WindowSettings& settings) : settings_(settings) {}
    void ApplyDisplay(int width, int height, bool fullScreen);
    void SyncSize();
    void HandleEvent(const void* sdlEvent);
    int TouchSlot(std::int64_t fingerId, bool allocate);

    WindowSettings settings_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stencilBits_ = 0;
    // SDL finger ids by Input's small finger numbers.
    std::int64_t fingers_[10] = {};
    bool fingerUsed_[10] = {};
};

}  // namespace engine
