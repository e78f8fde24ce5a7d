/*
 * Opens one SDL window with its OpenGL context and connects it to the engine's Screen, Cursor,
 * Input and Application. Open starts SDL's video, makes the window and the context, and then
 * installs the hooks through which Screen and Cursor reach back to SDL; the destructor takes the
 * hooks away before it tears the rest down. PumpEvents drains SDL's queue, and HandleEvent
 * translates one event at a time. width_ and height_ hold the drawable size, which SyncSize
 * refreshes and the mouse and touch conversions depend on.
 */
#include "engine/Window.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Application.h"
#include "engine/Cursor.h"
#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/Screen.h"

namespace engine {
namespace {

// Keys without a counterpart give KeyCode::None, which HandleEvent takes as a sign to drop the
// event.
KeyCode ToKeyCode(SDL_Keycode key) {
    // SDL's keycodes of printable keys are their (lower-case) characters, as
    // the engine's are.
    if (key == SDLK_BACKSPACE || key == SDLK_TAB || key == SDLK_RETURN || key == SDLK_ESCAPE ||
        (key >= SDLK_SPACE && key <= SDLK_z) || key == SDLK_DELETE) {
        return static_cast<KeyCode>(key);
    }
    // Relies on both sides numbering F1 to F12 without gaps: SDLK_F3 lies 2 above SDLK_F1 and
    // becomes KeyCode::F1 + 2.
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    switch (key) {
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    default: return KeyCode::None;
    }
}

// SDL numbers the middle button before the right one, the engine after it, so the numbers cannot
// be passed through. Further buttons give -1 and are ignored.
int ToMouseButton(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// Holds the rule of one window at a time: set once Open has its context, cleared by the
// destructor.
bool g_open = false;

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings) {
    if (g_open) {
        Debug::LogError("Window: a window is already open");
        return nullptr;
    }
    if (settings.headless) {
        // SDL picks its video driver when the subsystem starts, so the hint has to be in place
        // before the next call.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Debug::LogError(std::string("Window: SDL video did not start: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window(settings));
    // These attributes must be set before the window is created, because SDL chooses the window's
    // pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.headless) flags |= SDL_WINDOW_HIDDEN;
    // A width or height of zero or less is raised to 1.
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(settings.width, 1), std::max(settings.height, 1), flags);
    if (w->window_ == nullptr) {
        Debug::LogError(std::string("Window: SDL could not make a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_ == nullptr) {
        Debug::LogError(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Asks what the context really got, which may differ from the 8 bits requested above.
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &w->stencilBits_);
    // The frame loop paces itself; vsync where the driver has it keeps a
    // window from spinning (a headless one has none).
    if (!settings.headless) SDL_GL_SetSwapInterval(1);
    g_open = true;

    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        // SDL reports a refresh rate of 0 when it does not know it; 60 is then assumed.
        Screen::SetCurrentResolution({mode.w, mode.h, mode.refresh_rate > 0 ? mode.refresh_rate : 60});
    }
    Screen::ReportFullScreen(settings.fullScreen);
    w->SyncSize();
    Window* self = w.get();
    // The hook holds a plain pointer to this window. The object stays at its address, since the
    // unique_ptr owns it and it cannot be copied, and the destructor removes the hook.
    Screen::SetDisplayHook([self](int width, int height, bool fullScreen) { self->ApplyDisplay(width, height, fullScreen); });
    Cursor::SetVisibilityHook([](bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); });
    // Brings the system cursor in line with a visibility chosen before the window existed.
    SDL_ShowCursor(Cursor::visible() ? SDL_ENABLE : SDL_DISABLE);
    return w;
}

Window::~Window() {
    // The hooks go first, so that no call can reach a window that is half torn down.
    Screen::SetDisplayHook({});
    Cursor::SetVisibilityHook({});
    // The context is deleted before the window it was made for.
    if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_open = false;
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

void Window::Present() { SDL_GL_SwapWindow(window_); }

void Window::ApplyDisplay(int width, int height, bool fullScreen) {
    if (fullScreen) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // Full screen is left before the size is set, so that the size applies to the ordinary
        // window.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, width, height);
    }
    // Reads the state back from SDL instead of repeating the request, since the change may have
    // failed.
    Screen::ReportFullScreen((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0);
    SyncSize();
}

void Window::SyncSize() {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    Screen::SetSize(width_, height_);
}

void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) HandleEvent(&e);
}

// Finds the small number Input uses for an SDL finger. A finger already known keeps its slot even
// when allocate is set. An unknown one gets the first free slot only with allocate; otherwise, or
// when all slots are taken, the result is -1. The finger arrays hold ten entries, so
// Input::kMaxTouches must not exceed ten.
int Window::TouchSlot(std::int64_t fingerId, bool allocate) {
    for (int i = 0; i < Input::kMaxTouches; ++i) {
        if (fingerUsed_[i] && fingers_[i] == fingerId) return i;
    }
    if (!allocate) return -1;
    for (int i = 0; i < Input::kMaxTouches; ++i) {
        if (!fingerUsed_[i]) {
            fingerUsed_[i] = true;
            fingers_[i] = fingerId;
            return i;
        }
    }
    return -1;
}

void Window::HandleEvent(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    // SDL's window coordinates count from the top; the engine's from the
    // bottom. Drawable and window sizes differ on high-dpi displays.
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    // With a window 1024 wide and a drawable 2048 wide, sx is 2 and a mouse x of 100 becomes 200.
    // For y, the top row 0 becomes height_ - 1.
    const float sx = static_cast<float>(width_) / static_cast<float>(std::max(windowWidth, 1));
    const float sy = static_cast<float>(height_) / static_cast<float>(std::max(windowHeight, 1));
    auto toScreen = [&](int x, int y) {
        return Vector2(static_cast<float>(x) * sx, static_cast<float>(height_) - 1.0f - static_cast<float>(y) * sy);
    };
    switch (e.type) {
    case SDL_QUIT:
        Application::Quit();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
            SyncSize();
        }
        break;
    case SDL_MOUSEMOTION:
        // Touches drive the mouse through Input's own emulation; SDL's copy
        // of them would count twice.
        if (e.motion.which != SDL_TOUCH_MOUSEID) Input::SetMousePosition(toScreen(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = ToMouseButton(e.button.button);
        if (button < 0 || e.button.which == SDL_TOUCH_MOUSEID) break;
        // The position goes in before the button, so that a press belongs to the place where it
        // happened.
        Input::SetMousePosition(toScreen(e.button.x, e.button.y));
        Input::SetMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // With flipped scrolling SDL reports both wheel amounts reversed; the factor of -1 turns
        // them back.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Input::AddScroll(Vector2(static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key sends further key-down events marked as repeats; only the first press is
        // passed on.
        if (e.key.repeat != 0) break;
        const KeyCode key = ToKeyCode(e.key.keysym.sym);
        if (key != KeyCode::None) Input::SetKey(key, e.type == SDL_KEYDOWN);
        break;
    }
    case SDL_TEXTINPUT:
        Input::AddText(e.text.text);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Only a finger going down may claim a slot. Motion or lifting of a finger that got none,
        // such as one too many, gives -1 and is dropped.
        const int slot = TouchSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (slot < 0) break;
        // Finger positions are fractions of the window, from the top.
        const Vector2 at(e.tfinger.x * static_cast<float>(width_),
                         (1.0f - e.tfinger.y) * static_cast<float>(height_));
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        Input::SetTouch(slot, phase, at);
        // Released only after the end of the touch is reported; the next finger down may then take
        // the same number.
        if (e.type == SDL_FINGERUP) fingerUsed_[slot] = false;
        break;
    }
    default:
        break;
    }
}

}  // namespace engine
