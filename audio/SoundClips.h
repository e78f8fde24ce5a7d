// Where a content clip path leads: the clip's name and the resource it is
// loaded from, and the one load that fills its holder.
//
// Clips are engine audio clips, loaded by the engine's typed resource load
// (a WAV file below the resources folder). A missing or unreadable clip
// leaves its holder empty, and every spec that uses it plays silence. Tests
// may install their own loader.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "content/ContentMessages.h"
#include "content/ObjectHolder.h"
#include "engine/Object.h"

namespace game {

class SoundClips {
public:
    // Gives the clip at a resource path, or null when there is none.
    using Loader = std::function<engine::Object*(std::string_view resourcePath)>;

    // The file name without extension: "ambient/rain.wav" gives "rain".
    static std::string ClipName(std::string_view clipPath);
    // The clip folder, the path's directory and '/', and the clip name:
    // "ambient/rain.wav" gives "sounds/ambient/rain", "click.wav"
    // "sounds/click".
    static std::string ResourcePath(std::string_view clipPath);
    // A new holder of the clip the loader finds for the path (empty when it
    // finds none). Callers cache it, so that each clip is looked up once.
    // A clip that does not load (missing or unreadable) gives an empty
    // holder and one error at the place that names it.
    static std::shared_ptr<ObjectHolder> Load(std::string_view clipPath, const SourcePlace& namedAt = {});

    // Main thread. Returns the previous loader; an empty one restores the
    // default.
    static Loader SetLoader(Loader loader);
};

}  // namespace game
