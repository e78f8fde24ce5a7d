// The game's main job. For now: find the resources folder and report it.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Debug.h"

int main(int argc, char** argv) {
    std::string resources = "data/resources";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--resources") == 0 && i + 1 < argc) resources = argv[++i];
    }
    engine::Debug::Log("resources folder: " + resources);
    return 0;
}
