// One frame of a sprite sheet: a named rectangle of a page texture, with the
// trim offset and untrimmed size of the picture it was cut from. The class's
// static members are the game's texture cache: each page texture is loaded
// once, on the first use of any of its frames, shared by all of them, and
// unloaded again by UnloadUnused when none of them was used for more than 60
// cache ticks; the next use loads it again. Main thread only.
//
// Sheet indexes make frames with FromAttributes (which enters them in the
// cache); GetTexture is what keeps a frame's texture loaded, so everything
// that hands out or places a frame calls it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentAttributes.h"
#include "engine/Coroutine.h"
#include "engine/Object.h"
#include "engine/OrderedDictionary.h"
#include "engine/Texture2D.h"

namespace game {

// The attributes of a frame element of a sheet index.
namespace SpriteFrameVocabulary {
inline constexpr std::string_view NameAttribute = "name";
inline constexpr std::string_view XAttribute = "x";
inline constexpr std::string_view YAttribute = "y";
inline constexpr std::string_view WidthAttribute = "width";
inline constexpr std::string_view HeightAttribute = "height";
inline constexpr std::string_view OffsetXAttribute = "offset-x";
inline constexpr std::string_view OffsetYAttribute = "offset-y";
inline constexpr std::string_view SourceWidthAttribute = "source-width";
inline constexpr std::string_view SourceHeightAttribute = "source-height";
// The separator before a frame's short name ("door\open" is "open").
inline constexpr char ShortNameSeparator = '\\';
}  // namespace SpriteFrameVocabulary

class SpriteFrame {
    struct Key {};

public:
    using Attributes = ContentAttributes;
    using Ptr = std::shared_ptr<SpriteFrame>;

    // Cache ticks a texture may stay unused before it is unloaded.
    static constexpr int IdleTicks = 60;

    // A frame from the attributes of a frame element, which hold the name;
    // the eight integers x, y, width, height, offset x and y, source width
    // and height are read when present (0 when absent, with one log line for
    // the frame). A malformed integer raises a ContentError naming the
    // attribute. The frame joins the cache: under its name (replacing a frame
    // of that name) and among the frames of its texture path, whose cached
    // texture is dropped from the cache (frames that hold it keep it).
    // Its last use is the engine frame count.
    // namedAt says where the texture path was named ("sheets/doors.xml,
    // line 3"), for the error when its texture does not load.
    static Ptr FromAttributes(const Attributes& attributes, std::string texturePath,
                              std::string_view namedAt = {});
    // A frame covering a whole texture, named by the path; it stays out of the
    // cache, so the cache never unloads its texture.
    static Ptr FromTexture(std::string path, engine::Texture2D* texture);

    SpriteFrame(Key, std::string name, std::string texturePath);

    // Loads the frame's texture through the cache when the frame holds none
    // (or it was destroyed), and stamps the frame's last use with the cache
    // tick. Read the texture with GetLoadedTexture.
    void GetTexture();
    // The texture as held now; null when it is not loaded. Never loads.
    engine::Texture2D* GetLoadedTexture() const { return texture_.Get(); }

    const std::string& GetName() const { return name_; }
    const std::string& GetTexturePath() const { return texturePath_; }
    const std::string& GetShortName() const { return shortName_; }
    std::int32_t GetX() const { return x_; }
    std::int32_t GetY() const { return y_; }
    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    std::int32_t GetOffsetX() const { return offsetX_; }
    std::int32_t GetOffsetY() const { return offsetY_; }
    std::int32_t GetSourceWidth() const { return sourceWidth_; }
    std::int32_t GetSourceHeight() const { return sourceHeight_; }
    std::int32_t GetLastUse() const { return lastUse_; }

    // ---- The texture cache ----------------------------------------------------

    // The cached live texture of the path, else a resource load that is
    // cached; null when the path loads nothing (logged once per path; the
    // next call tries the load again).
    static engine::Texture2D* LoadTexture(std::string_view path);
    // A plain texture resource load, past the cache.
    static engine::Texture2D* LoadTextureResource(std::string_view path);
    // The unload routine, for StartCoroutine (the scene controller starts it
    // once). Each frame it examines one texture path, in the order paths were
    // first registered: when every frame of the path was last used more than
    // IdleTicks ticks ago, their textures are cleared and the cached texture
    // is unloaded. Then the tick advances and it waits for the end of the
    // frame. Paths registered meanwhile are visited in the same walk.
    static engine::IEnumerator UnloadUnused();

    static std::int32_t Tick();
    // The frame of that name made from sheet attributes, or null.
    static Ptr FindByName(std::string_view name);
    // Texture paths the cache knows, and how many resource loads it has made.
    static int TexturePathCount();
    static int TextureLoadCount();
    // Forgets every frame, unloads every texture the cache loaded and sets
    // the tick to 0 (between tests, and between the inputs of a fuzzing run).
    static void ResetCache();

    // Hooks the scene and the views call while they walk and redraw; they
    // have no effect.
    static void OnLookup(const void* item);
    static void OnNamedUse(std::string_view name);
    static void OnRedraw();

private:
    std::string name_;
    std::string texturePath_;
    std::string shortName_;
    engine::Ref<engine::Texture2D> texture_;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t offsetX_ = 0;
    std::int32_t offsetY_ = 0;
    std::int32_t sourceWidth_ = 0;
    std::int32_t sourceHeight_ = 0;
    std::int32_t lastUse_ = 0;
};

}  // namespace game
