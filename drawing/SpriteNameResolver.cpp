/*
 * Turns a content name into a sprite-frame key by cutting out the part between a folder marker and
 * the last full stop. Resolve looks in a process-wide cache first, and only a successful cut is
 * stored there, so an unmapped name is searched and logged again on each call.
 */
#include "drawing/SpriteNameResolver.h"

#include <unordered_map>

#include "engine/Debug.h"

namespace game {

namespace {

// is_transparent, together with std::equal_to<>, lets find take a string_view without building a
// std::string for each lookup.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Only ever added to.
std::unordered_map<std::string, std::string, NameHash, std::equal_to<>>& Cache() {
    static std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> cache;
    return cache;
}

}  // namespace

std::string SpriteNameResolver::Resolve(std::string_view name) {
    auto& cache = Cache();
    if (auto found = cache.find(name); found != cache.end())
        return found->second;

    std::size_t markerEnd = std::string_view::npos;
    // The second marker is searched for only when the first is absent, even if it stands earlier
    // in the name.
    if (std::size_t at = name.find(SpriteNameVocabulary::FirstMarker);
        at != std::string_view::npos) {
        markerEnd = at + SpriteNameVocabulary::FirstMarker.size();
    } else if (at = name.find(SpriteNameVocabulary::SecondMarker); at != std::string_view::npos) {
        markerEnd = at + SpriteNameVocabulary::SecondMarker.size();
    }
    if (markerEnd == std::string_view::npos) {
        engine::Debug::Log(std::string("Frame name has no sprite folder: ").append(name));
        return std::string(SpriteNameVocabulary::UnresolvedPrefix).append(name);
    }

    // A last full stop inside the marker (or none) cuts nothing: the key is
    // the rest of the name.
    std::size_t dot = name.rfind('.');
    // In "art/sprites/hall/door.png" markerEnd is 12 and the dot is at 21, giving the nine
    // characters "hall/door". In "a.b/sprites/door" the dot at 1 lies before markerEnd, so the key
    // runs to the end: "door".
    std::size_t end = dot != std::string_view::npos && dot >= markerEnd ? dot : name.size();
    std::string key(name.substr(markerEnd, end - markerEnd));
    cache.emplace(std::string(name), key);
    return key;
}

std::size_t SpriteNameResolver::CacheSize() {
    return Cache().size();
}

}  // namespace game
