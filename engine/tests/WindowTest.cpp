// The window's event pump under SDL's offscreen driver: SDL events pushed
// with SDL_PushEvent reach Input, Application and Screen as a player's would.
#include "engine/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/Application.h"
#include "engine/Cursor.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/tests/support/RenderTestSupport.h"

namespace engine {
namespace {

// Input, Application and the cursor hold global state while the window is shared, so the state is
// reset on both sides of each test and no key or quit request leaks into the next.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Application::Reset();
    }
    void TearDown() override {
        Input::Reset();
        Application::Reset();
        // One test hides the cursor; this restores it even if that test stops early.
        Cursor::set_visible(true);
    }

    // What Get returns is dereferenced directly, so the tests run GAME_REQUIRE_GL before their
    // first use of the window.
    static Window& window() { return testing::HeadlessGl::Get()->window(); }

    // Pushes the events, pumps them and starts an input frame.
    static void Deliver(std::initializer_list<SDL_Event> events) {
        // The list's elements are const and SDL_PushEvent takes a non-const pointer, so the loop
        // works on a copy. SDL copies the event into its queue, so the local may go away.
        for (SDL_Event e : events) SDL_PushEvent(&e);
        window().PumpEvents();
        Input::BeginFrame();
    }

    // Zeroing first matters here and in the other builders: a field that isn't set, such as the
    // mouse id, reads as 0.
    static SDL_Event Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // The last argument is the mouse id. SDL_TOUCH_MOUSEID there marks an event that SDL derived
    // from a touch.
    static SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, with y growing downward.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
};

TEST_F(WindowTest, MouseEventsArriveInScreenPixelsFromTheBottomLeft) {
    GAME_REQUIRE_GL();
    const int h = window().height();
    Deliver({Motion(5, 10)});
    // SDL counts rows from the top and the engine from the bottom: row 10 becomes h - 1 - 10, and
    // the top row 0 becomes h - 1.
    EXPECT_EQ(Input::mousePosition(), Vector3(5.0f, static_cast<float>(h - 1 - 10), 0.0f));

    // No motion event is sent, so the expected position of 7 must come from the button events
    // themselves.
    Deliver({Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 7, 0), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 7, 0)});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(2));
    EXPECT_EQ(Input::mousePosition(), Vector3(7.0f, static_cast<float>(h - 1), 0.0f));

    Deliver({Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 7, 0)});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // Releasing the left button must not disturb the right one, which is held since the previous
    // frame.
    EXPECT_TRUE(Input::GetMouseButton(1));

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_Event flipped = wheel;
    flipped.wheel.y = 1;
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    // Both land in one frame and add up. The flipped event counts with its sign reversed, so the
    // sum is 2 - 1 = 1.
    Deliver({wheel, flipped});
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0.0f, 1.0f));
}

TEST_F(WindowTest, KeysMapToTheEngineCodesAndRepeatsAreNotPresses) {
    GAME_REQUIRE_GL();
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    const Case cases[] = {{SDLK_SPACE, KeyCode::Space}, {SDLK_a, KeyCode::A},           {SDLK_ESCAPE, KeyCode::Escape},
                          {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_F5, KeyCode::F5},      {SDLK_KP_ENTER, KeyCode::KeypadEnter},
                          {SDLK_RETURN, KeyCode::Return}, {SDLK_LSHIFT, KeyCode::LeftShift}, {SDLK_9, KeyCode::Alpha9}};
    // Three frames per key: press, repeat, release. Ending with the release leaves nothing held
    // when the next key starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sdl));
        Deliver({Key(SDL_KEYDOWN, c.sdl)});
        EXPECT_TRUE(Input::GetKeyDown(c.key));
        Deliver({Key(SDL_KEYDOWN, c.sdl, 1)});
        EXPECT_FALSE(Input::GetKeyDown(c.key)) << "a repeat is no new press";
        EXPECT_TRUE(Input::GetKey(c.key));
        Deliver({Key(SDL_KEYUP, c.sdl)});
        EXPECT_TRUE(Input::GetKeyUp(c.key));
    }
}

TEST_F(WindowTest, TypedTextArrivesAsTheFramesText) {
    GAME_REQUIRE_GL();
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // The text lives in a fixed array inside the event, so the copy is bounded and terminated. The
    // last two bytes form one UTF-8 character and have to arrive together.
    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", "d\xC3\xA9");
    Deliver({typed});
    EXPECT_EQ(Input::inputString(), "d\xC3\xA9");
    // A frame without events shows that the text belongs to one frame and doesn't accumulate.
    Deliver({});
    EXPECT_EQ(Input::inputString(), "");
}

TEST_F(WindowTest, TouchesBecomeEngineTouchesThatDriveTheMouse) {
    GAME_REQUIRE_GL();
    const float w = static_cast<float>(window().width());
    const float h = static_cast<float>(window().height());
    // SDL's own mouse copy of a touch is left out: Input emulates the mouse.
    Deliver({Finger(SDL_FINGERDOWN, 987654321, 0.5f, 0.25f),
             Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1, SDL_TOUCH_MOUSEID)});
    // If SDL's copy were counted, the mouse would be at x = 1; the checks below expect it under
    // the finger.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // A quarter down from the top is three quarters up from the bottom. There is no minus one as
    // for the mouse, because these are fractions and not pixel rows.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(0.5f * w, 0.75f * h));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(0.5f * w, 0.75f * h, 0.0f));

    // A second finger at SDL's (0, 1), the lower-left corner, becomes (0, 0). The first finger
    // keeps index 0 while it moves.
    Deliver({Finger(SDL_FINGERDOWN, 5, 0.0f, 1.0f), Finger(SDL_FINGERMOTION, 987654321, 0.25f, 0.25f)});
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(0.0f, 0.0f));

    Deliver({Finger(SDL_FINGERUP, 987654321, 0.25f, 0.25f), Finger(SDL_FINGERUP, 5, 0.0f, 1.0f)});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The freed slots are taken again by new fingers.
    Deliver({Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f)});
    ASSERT_EQ(Input::touchCount(), 1);
    // The engine's finger id is a small slot number, not SDL's id: 77 gets slot 0, which the
    // lifted fingers gave back.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

TEST_F(WindowTest, CloseRequestsQuitAndTheCursorAndScreenFollowTheGame) {
    GAME_REQUIRE_GL();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Deliver({quit});
    // The event only records a request; the window stays usable for the rest of the test.
    EXPECT_TRUE(Application::isQuitRequested());

    Cursor::set_visible(false);
    // SDL_QUERY reads the cursor state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    Cursor::set_visible(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    // Other tests use the same window, so its size is remembered here and put back at the end.
    const int w = window().width();
    const int h = window().height();
    Screen::SetResolution(40, 30, false);
    EXPECT_EQ(Screen::width(), 40);
    EXPECT_EQ(Screen::height(), 30);
    EXPECT_FALSE(Screen::fullScreen());
    Screen::SetResolution(w, h, false);
    EXPECT_EQ(Screen::width(), w);
}

}  // namespace
}  // namespace engine
