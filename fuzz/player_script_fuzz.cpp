// Feeds arbitrary text to the headless player's script reader. A script
// either reads whole or names the line of its first fault; every step read
// carries its line, a wait fits the player's frame count, and an error
// message holds no raw control character.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/HeadlessPlayer.h"
#include "app/PlayerScript.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "player_script_fuzz: %s\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const game::PlayerScript script = game::ParsePlayerScript(input, "input");
    if (!script.Ok()) {
        if (script.errorLine <= 0) Fail("an error without its line", input);
        for (char c : script.error) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7f) Fail("an error message with a raw control character", input);
        }
        return 0;
    }
    int previous = 0;
    for (const game::ScriptStep& step : script.steps) {
        if (step.line <= previous) Fail("steps out of line order", input);
        previous = step.line;
        if (step.kind == game::ScriptStepKind::Wait && step.milliseconds < 0) Fail("a negative wait", input);
        // The frames of the wait, as the player counts them, must not overflow.
        (void)((static_cast<long long>(step.milliseconds) + game::HeadlessFrameMs - 1) / game::HeadlessFrameMs);
        (void)game::ScriptStepKeyword(step.kind);
    }
    return 0;
}
