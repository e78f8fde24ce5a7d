// Maps the frame-reference names of the content to the keys of sprite-sheet
// frames ("art/sprites/hall/door.png" is "hall/door"), remembering every
// name it could map, and gives the views the texture that clears a
// material's mask texture. Main thread only; the cache is not locked.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class Texture;
}  // namespace engine

namespace game {

namespace SpriteNameVocabulary {
// The key is what follows the first marker found (the first one preferred),
// up to the last full stop of the name.
inline constexpr std::string_view FirstMarker = "sprites/";
inline constexpr std::string_view SecondMarker = "images/";
// The key of a name without either marker: this prefix and the name.
inline constexpr std::string_view UnresolvedPrefix = "unresolved:";
}  // namespace SpriteNameVocabulary

class SpriteNameResolver {
public:
    SpriteNameResolver() = delete;

    // The frame key of a name. A name with neither marker writes one log
    // line every time and gives the unresolved prefix and the name; it is
    // not remembered. Without a full stop after the marker the key runs to
    // the end of the name.
    static std::string Resolve(std::string_view name);

    // The texture a view hands to a material's mask-texture property to
    // clear it: the UI's class-wide default texture, which the game never
    // sets, so no texture.
    static engine::Texture* GetSharedTexture() { return nullptr; }

    // Names remembered so far.
    static std::size_t CacheSize();
};

}  // namespace game
