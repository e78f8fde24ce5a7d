// The game's main job, in its window or headless: boots the content the way
// the game does (the shell's game manager and the content behaviours, the sprite
// sheets of the manifest into the manager's frame table, the main content
// document on the worker thread, the sound-rule documents of their
// manifest), builds the play area with its gesture source and the scene
// controller, starts play (from the autosave when there is one), then plays
// a script of pointer input through the engine's input and the real gesture
// source (key steps as the window's keys), printing after each step what a
// player would see on the board; in a window, play then goes on with the
// mouse until the game quits.
//
// Headless, time is the engine's fixed-step frame clock, one 20 ms frame a
// step, so that the same content and script always give the same
// transcript; in a window it is the real clock.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

namespace engine {
class GlRenderer;
class Window;
}  // namespace engine

namespace game {

struct HeadlessPlayerOptions {
    // The resources folder: manifests/, sheets/, content/main.xml,
    // content/sounds/, sounds/.
    std::filesystem::path content = "data/resources";
    // Where saves go; empty keeps the save-file store's own folder (the
    // user's data folder for the game).
    std::filesystem::path data;
    // The pointer-input script; empty plays no steps.
    std::filesystem::path script;
    // Play in a window on the display, on the real clock, with the mouse,
    // until the player closes it (the script, if any, is played first).
    bool window = false;
    // Where a screenshot step's relative file goes; empty: the working folder.
    std::filesystem::path screenshots;
    // The window's size at the start (and the headless frame's, which a
    // script's screenshots draw at).
    int width = 1280;
    int height = 720;
};

// The play area the player lays the board out in: the two-by-two grid of
// 350-unit cells centred in it, at (33, 33). It is centred on the screen,
// scaled to fit it whole.
inline constexpr float HeadlessPlayAreaSize = 766.0f;
// The length of one frame of the player's clock.
inline constexpr int HeadlessFrameMs = 20;

// 0 when everything loaded and every step was played; 1 when the content
// failed to load or reported errors (also ones met while playing, such as a
// sheet page that does not load), or the script is malformed or missing (the
// reason, with the file and line, on err). The transcript goes to out.
// With a window (or a script that takes screenshots) every frame is drawn by
// the GL renderer: in the window, or headless through SDL's offscreen driver.
// A window that cannot be opened ends the run with 1 and the reason on err.
int RunHeadlessPlayer(const HeadlessPlayerOptions& options, std::ostream& out, std::ostream& err);

// The run above taken apart, for a program that drives the frames itself
// (the benchmark of a whole game frame): Start boots to play and plays the
// script (false, with the reason on err, where RunHeadlessPlayer would end
// with 1); each RunFrame is one more frame of play as the window has it
// (its events, input, the game's update, the scene tick, the views'
// redraw, the render and the showing), unpaced; Finish says, as
// RunHeadlessPlayer's result, whether anything reported an error since play
// began. The game is taken down with the object.
class HeadlessGame {
public:
    HeadlessGame(const HeadlessPlayerOptions& options, std::ostream& out, std::ostream& err);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    bool Start();
    void RunFrame();
    int Finish();

private:
    struct Impl;
    HeadlessPlayerOptions options_;
    std::unique_ptr<Impl> impl_;
};

// The window, or the headless frame (SDL's offscreen driver), with the GL
// renderer that draws into it: opened on first use and kept for the process
// (a run after the first draws into the same one unless it asks for the
// other kind). Both null when none could be opened (the reason logged).
struct PlayerDisplay {
    engine::Window* window = nullptr;
    engine::GlRenderer* renderer = nullptr;
};
PlayerDisplay OpenPlayerDisplay(bool window, int width, int height);

}  // namespace game
