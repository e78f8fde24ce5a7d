/*
 * Turns script text into typed steps, one line at a time. A line is cut at '#', split on blanks,
 * matched by its first word against the keyword table and checked for its kind's arguments before
 * the step is stored. The first bad line drops the steps gathered so far, so a caller gets either
 * the whole script or an error with its line. The same table turns a kind back into its word.
 */
#include "app/PlayerScript.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/Input.h"

namespace game {

namespace {

// Read in both directions, by the parser and by ScriptStepKeyword: a kind without an entry here
// can't be written in a script and prints as "?".
constexpr std::array<std::pair<ScriptStepKind, std::string_view>, 10> Keywords{{
    {ScriptStepKind::Press, "press"},
    {ScriptStepKind::Move, "move"},
    {ScriptStepKind::Release, "release"},
    {ScriptStepKind::Wait, "wait"},
    {ScriptStepKind::Save, "save"},
    {ScriptStepKind::Load, "load"},
    {ScriptStepKind::Draw, "draw"},
    {ScriptStepKind::Screenshot, "screenshot"},
    {ScriptStepKind::Chapter, "chapter"},
    {ScriptStepKind::Key, "key"},
}};

// The keys the game answers: Escape opens the menu in play.
constexpr std::array<std::pair<std::string_view, engine::KeyCode>, 1> KeyNames{{
    {"escape", engine::KeyCode::Escape},
}};

// '\r' counts as blank because lines are split at '\n' alone; a script with CRLF line ends would
// otherwise carry '\r' in its last word.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words are views into the line, so they last only as long as the script's text. Runs of
// blanks give no empty words: "move  3 4\r" gives "move", "3" and "4".
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        // After trailing blanks both indexes stand at the end of the line, and no word is added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word must be a number, so "1.5x" fails. The finite check is needed because from_chars
// accepts "inf" and "nan". The output is written only on success.
bool ParseFloat(std::string_view word, float& out) {
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc{} || end != word.data() + word.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Takes 0 to MaxWaitMilliseconds. "1.5" fails because the read stops at the point, and a number
// too large for int fails through the error code. Chapter numbers are read with it too and share
// the range.
bool ParseMilliseconds(std::string_view word, int& out) {
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc{} || end != word.data() + word.size() || value < 0 || value > MaxWaitMilliseconds) {
        return false;
    }
    out = value;
    return true;
}

// Slot names become file names: letters, digits, '-' and '_' only.
bool IsSlotName(std::string_view word) {
    // With neither '.' nor '/' allowed, a name can't lead into another directory.
    if (word.empty() || word.size() > 64) return false;
    for (char c : word) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::string_view ScriptStepKeyword(ScriptStepKind kind) {
    for (const auto& [k, word] : Keywords) {
        if (k == kind) return word;
    }
    return "?";
}

// A tab becomes \x09. The backslash becomes \x5c, so an escape in the output can't be confused
// with a backslash in the input. Bytes from 0x80 up pass unchanged, which keeps UTF-8 text
// readable.
std::string EscapeControlBytes(std::string_view text) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would count
        // as below 0x20 and give a negative index.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\') {
            escaped += "\\x";
            escaped += digits[byte >> 4];
            escaped += digits[byte & 0xf];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

PlayerScript ParsePlayerScript(std::string_view text, std::string_view sourceName) {
    PlayerScript script;
    int lineNumber = 0;
    std::size_t pos = 0;
    // The position may equal the size, so empty text, or the end after a final newline, is read as
    // one empty line and leaves through the break below.
    while (pos <= text.size()) {
        const std::size_t newline = text.find('\n', pos);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // There is no quoting: a '#' inside a file or panel name also starts a comment.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> words = SplitWords(line);
        // Blank and comment lines give no step but have been counted, so errors name the line an
        // editor shows.
        if (words.empty()) {
            if (newline == std::string_view::npos) break;
            continue;
        }

        // Only records the error; each caller must return right after it. The reason is escaped
        // because it can quote a word of the script.
        auto fail = [&](const std::string& why) {
            script.error = EscapeControlBytes(sourceName) + ":" + std::to_string(lineNumber) + ": " +
                           EscapeControlBytes(why);
            script.errorLine = lineNumber;
            script.steps.clear();
        };

        ScriptStep step;
        step.line = lineNumber;
        // Joined with single spaces: "wait   5  # x" is kept as "wait 5".
        for (std::size_t w = 0; w < words.size(); ++w) {
            if (w > 0) step.text += ' ';
            step.text += words[w];
        }
        bool known = false;
        for (const auto& [k, word] : Keywords) {
            if (words[0] == word) {
                step.kind = k;
                known = true;
            }
        }
        if (!known) {
            fail("unknown step \"" + std::string(words[0]) + "\"");
            return script;
        }
        const std::string keyword(words[0]);
        switch (step.kind) {
            case ScriptStepKind::Press:
            case ScriptStepKind::Move:
            case ScriptStepKind::Release:
                // If only Y is bad, X has already been stored, which does no harm as the step is
                // dropped.
                if (words.size() != 3 || !ParseFloat(words[1], step.x) || !ParseFloat(words[2], step.y)) {
                    fail("\"" + keyword + "\" takes a board point: " + keyword + " X Y");
                    return script;
                }
                break;
            case ScriptStepKind::Wait:
                if (words.size() != 2 || !ParseMilliseconds(words[1], step.milliseconds)) {
                    fail("\"wait\" takes a whole number of milliseconds from 0 to " +
                         std::to_string(MaxWaitMilliseconds) + " (a day)");
                    return script;
                }
                break;
            case ScriptStepKind::Save:
            case ScriptStepKind::Load:
                if (words.size() > 2 || (words.size() == 2 && !IsSlotName(words[1]))) {
                    fail("\"" + keyword + "\" takes at most one slot name of letters, digits, '-' and '_'");
                    return script;
                }
                // A bare "save" or "load" leaves the slot empty, which selects the autosave.
                if (words.size() == 2) step.slot = std::string(words[1]);
                break;
            case ScriptStepKind::Draw:
                // Whether the level has such a panel is known only once it
                // is loaded; the player checks that before the first step.
                if (words.size() != 2) {
                    fail("\"draw\" takes a panel's name: draw PANEL");
                    return script;
                }
                step.panel = std::string(words[1]);
                break;
            case ScriptStepKind::Screenshot:
                if (words.size() != 2) {
                    fail("\"screenshot\" takes one PNG file's name: screenshot FILE");
                    return script;
                }
                step.file = std::string(words[1]);
                break;
            case ScriptStepKind::Chapter:
                // The number parser refuses negatives, so -1 can come only from the word "finale";
                // "chapter -1" is an error.
                if (words.size() == 2 && words[1] == "finale") {
                    step.chapter = -1;
                } else if (words.size() != 2 || !ParseMilliseconds(words[1], step.chapter)) {
                    fail("\"chapter\" takes a chapter number or \"finale\": chapter N");
                    return script;
                }
                break;
            case ScriptStepKind::Key: {
                bool named = false;
                for (const auto& [name, code] : KeyNames) {
                    // The count is tested before words[1] is read, since a bare "key" has no
                    // second word.
                    if (words.size() == 2 && words[1] == name) {
                        step.key = static_cast<int>(code);
                        named = true;
                    }
                }
                if (!named) {
                    fail("\"key\" takes the name of a key the game answers: key escape");
                    return script;
                }
                break;
            }
        }
        script.steps.push_back(std::move(step));
        if (newline == std::string_view::npos) break;
    }
    return script;
}

}  // namespace game
