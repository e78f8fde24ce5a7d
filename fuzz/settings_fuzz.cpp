// Feeds arbitrary text to the reader of the settings file, the one file the
// game reads back at every start. Whatever reads must hold values the game
// can use (volumes within their range, a language of the table or -1) and be
// written again as a record that reads back as itself.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/GameSettings.h"
#include "engine/Debug.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "settings_fuzz: %s\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc;
    (void)argv;
    engine::Debug::SetSink([](engine::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::optional<game::GameSettingsData> read = game::GameSettings::FromXml(input, "input");
    if (!read) return 0;
    for (float volume : read->volumes) {
        if (!(volume >= 0.0f && volume <= 1.0f)) Fail("a volume outside 0..1 was accepted", input);
    }
    if (read->language < -1 || read->language >= game::GameSettings::LanguageCount)
        Fail("a language outside the table was accepted", input);
    const std::string written = game::GameSettings::ToXml(*read);
    std::optional<game::GameSettingsData> again = game::GameSettings::FromXml(written, "written");
    if (!again) Fail("a written record does not read back", written);
    if (game::GameSettings::ToXml(*again) != written) Fail("a written record reads back as another one", written);
    return 0;
}
