// Feeds arbitrary text to the sprite-sheet index reader as the start-up
// reads the sheets of its manifest, then asks the table for every frame it
// read (which loads the page textures through the texture cache from the
// demo's resources) and for a name it lacks. The cache is cleared after
// each input, so no texture outlives it and the leak check can stay on.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentError.h"
#include "content/FrameTable.h"
#include "content/SpriteFrame.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/XmlReader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc;
    (void)argv;
    engine::Debug::SetSink([](engine::LogLevel, std::string_view) {});
    if (!engine::Resources::SetRoot(GAME_DEMO_RESOURCES)) {
        std::fprintf(stderr, "sheet_index_fuzz: no resources at %s\n", GAME_DEMO_RESOURCES);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        game::FrameTable table;
        try {
            table.Parse(std::string(reinterpret_cast<const char*>(data), size), "sheets/demo");
        } catch (const engine::XmlException&) {
            // Malformed XML ends the parse; the frames read before stay.
        } catch (const game::ContentError&) {
            // So does a malformed number or a repeated frame name.
        }
        std::vector<std::string> names;
        for (const auto& [name, frame] : table.Frames()) names.push_back(name);
        for (const std::string& name : names) {
            if (game::SpriteFrame::Ptr frame = table.Get(name)) (void)frame->GetLoadedTexture();
        }
        (void)table.Get("no frame of this name");
    }
    game::SpriteFrame::ResetCache();
    return 0;
}
