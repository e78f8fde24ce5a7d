// The game. With a display and no script it opens a window and is played
// with the mouse until the window closes. With a script it is the headless
// player: it boots the content as the game does, starts the scene and plays
// the script's pointer input, printing the board after each step (and, where
// the script asks, a panel's draw list or a screenshot). --list-resources
// lists the bundled resources instead, so a broken or missing file shows at
// once.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "app/HeadlessPlayer.h"
#include "engine/AudioDevice.h"
#include "engine/Debug.h"
#include "engine/Resources.h"

namespace {

// Whether a window could be shown: an X or Wayland display is named.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

void PrintUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: game [--resources DIR] [--data DIR] [--script FILE] [--screenshots DIR] [--window | --headless] [--list-resources]\n"
                 "  --resources DIR   the content folder (default: data/resources)\n"
                 "  --data DIR        the folder for saves (default: the user's data folder)\n"
                 "  --script FILE     a script of pointer input and draw steps to play (see docs/headless-player.md)\n"
                 "  --screenshots DIR the folder a script's screenshots go to (default: the working folder)\n"
                 "  --window          play in a window (the default with a display and no script)\n"
                 "  --headless        never open a window\n"
                 "  --list-resources  list every resource of the content folder and stop\n");
}

int ListResources(const std::string& resources) {
    // Lines still reach standard error; counting them tells whether every
    // resource could be read.
    engine::LogCapture log(true);
    engine::Resources::SetRoot(resources);
    const auto texts = engine::Resources::LoadAll<engine::TextAsset>("");
    const auto textures = engine::Resources::LoadAll<engine::Texture2D>("");

    std::printf("Resources in %s\n", engine::Resources::root().c_str());
    std::printf("  text assets: %zu\n", texts.size());
    for (const engine::TextAsset* text : texts) {
        std::printf("    %-32s %8zu bytes  %s\n", engine::Resources::PathOf(text).c_str(), text->bytes().size(),
                    engine::Resources::FileOf(text).filename().c_str());
    }
    std::printf("  textures: %zu\n", textures.size());
    for (const engine::Texture2D* texture : textures) {
        const std::string size = std::to_string(texture->width()) + " x " + std::to_string(texture->height());
        std::printf("    %-32s %14s  %s\n", engine::Resources::PathOf(texture).c_str(), size.c_str(),
                    engine::Resources::FileOf(texture).filename().c_str());
    }

    const int errors = log.Count(engine::LogLevel::Error);
    if (errors > 0) {
        std::fprintf(stderr, "game: %d resource error(s), see above\n", errors);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    game::HeadlessPlayerOptions options;
    bool list = false;
    int windowChoice = -1;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool takesValue =
            std::strcmp(arg, "--resources") == 0 || std::strcmp(arg, "--data") == 0 || std::strcmp(arg, "--script") == 0 ||
            std::strcmp(arg, "--screenshots") == 0;
        if (takesValue) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "game: %s needs a value\n", arg);
                PrintUsage(stderr);
                return 2;
            }
            const char* value = argv[++i];
            if (std::strcmp(arg, "--resources") == 0) {
                options.content = value;
            } else if (std::strcmp(arg, "--data") == 0) {
                options.data = value;
            } else if (std::strcmp(arg, "--screenshots") == 0) {
                options.screenshots = value;
            } else {
                options.script = value;
            }
        } else if (std::strcmp(arg, "--window") == 0) {
            windowChoice = 1;
        } else if (std::strcmp(arg, "--headless") == 0) {
            windowChoice = 0;
        } else if (std::strcmp(arg, "--list-resources") == 0) {
            list = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            PrintUsage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "game: unknown argument \"%s\"\n", arg);
            PrintUsage(stderr);
            return 2;
        }
    }

    if (list) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options.content, ec)) {
            std::fprintf(stderr, "game: the resources folder \"%s\" does not exist or is not a folder\n",
                         options.content.c_str());
            return 1;
        }
        return ListResources(options.content.string());
    }
    options.window = windowChoice < 0 ? options.script.empty() && HasDisplay() : windowChoice == 1;
    // Sound plays from the start to the quit; without a device the game runs
    // silent (one line says so).
    engine::AudioDevice::Open();
    const int result = game::RunHeadlessPlayer(options, std::cout, std::cerr);
    engine::AudioDevice::Close();
    std::cout.flush();
    return result;
}
