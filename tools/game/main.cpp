// The game's main job. For now: open the resources folder, load every bundled
// resource and list what was found, so a broken or missing file shows at once.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Debug.h"
#include "engine/Resources.h"

namespace {

void PrintUsage(std::FILE* to) {
    std::fprintf(to,
                 "usage: game [--resources DIR]\n"
                 "  --resources DIR  the resources folder (default: data/resources)\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string resources = "data/resources";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--resources") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "game: --resources needs a folder\n");
                PrintUsage(stderr);
                return 2;
            }
            resources = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "game: unknown argument \"%s\"\n", argv[i]);
            PrintUsage(stderr);
            return 2;
        }
    }

    std::error_code ec;
    if (!std::filesystem::is_directory(resources, ec)) {
        std::fprintf(stderr, "game: the resources folder \"%s\" does not exist or is not a folder\n",
                     resources.c_str());
        return 1;
    }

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
