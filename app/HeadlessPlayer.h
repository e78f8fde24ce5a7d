// The game's main job until it has a window: boots the content the way the
// game does (the sprite sheets of the manifest, the main content document on
// the worker thread, the sound-rule documents), builds the scene controller,
// then plays a script of pointer input and prints after each step what a
// player would see on the board.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace game {

struct HeadlessPlayerOptions {
    // The resources folder: manifests/, sheets/, content/main.xml,
    // content/sounds/.
    std::filesystem::path content = "data/resources";
    // Where saves go; empty keeps the platform's own user data folder.
    std::filesystem::path data;
    // The pointer-input script; empty plays no steps.
    std::filesystem::path script;
};

// 0 when everything loaded and every step was played; 1 when the content
// failed to load or the script is malformed or missing (the reason, with the
// file and line, on err). The transcript goes to out.
int RunHeadlessPlayer(const HeadlessPlayerOptions& options, std::ostream& out, std::ostream& err);

}  // namespace game
