// The pointer-input script the headless player plays: one step a line,
// board points in the board's own units, waits in milliseconds, saves and
// loads by slot name, draw lists of panels by name, screenshots by file,
// keys by name. The format is described in docs/headless-player.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

// The longest wait a step may ask for: a day of play, far below what would
// overflow the frame count.
inline constexpr int MaxWaitMilliseconds = 24 * 60 * 60 * 1000;

enum class ScriptStepKind { Press, Move, Release, Wait, Save, Load, Draw, Chapter, Screenshot, Key };

struct ScriptStep {
    ScriptStepKind kind = ScriptStepKind::Wait;
    float x = 0.0f;
    float y = 0.0f;
    int milliseconds = 0;
    // Save and Load; empty means the autosave.
    std::string slot;
    // Draw: the panel's name as the transcript prints it.
    std::string panel;
    // Screenshot: the PNG file the frame is written to, as written.
    std::string file;
    // Chapter: the chapter the menu jumps to; -1 for the finale.
    int chapter = 0;
    // Key: the engine's key code of the key pressed.
    int key = 0;
    // 1-based line in the script.
    int line = 0;
    // The line as written, without comment and outer blanks.
    std::string text;
};

struct PlayerScript {
    std::vector<ScriptStep> steps;
    // Empty when the whole script was read.
    std::string error;
    int errorLine = 0;
    bool Ok() const { return error.empty(); }
};

// Reads the whole script; the first malformed line ends the read with an
// error naming the source and the line.
PlayerScript ParsePlayerScript(std::string_view text, std::string_view sourceName);

// The text with every control byte (and the backslash) written as \\xNN, so
// that a message quoting a script never sends raw control bytes to a
// terminal.
std::string EscapeControlBytes(std::string_view text);

// The keyword of the step's kind ("press", "wait"...).
std::string_view ScriptStepKeyword(ScriptStepKind kind);

}  // namespace game
