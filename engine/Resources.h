// Assets from the resources folder: paths below one root, slash-separated,
// without extension ("sheets/board" finds sheets/board.xml or
// sheets/board.png). The same path gives the same object while it lives;
// UnloadAsset frees an asset's data, the object stays valid and reads its
// file again on next use. A missing resource gives null; a path that would
// leave the root ("..", an absolute path, a NUL) is refused with a log line.
// Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/AudioClip.h"
#include "engine/Object.h"
#include "engine/Sprite.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"

namespace engine {

// Which files a load may take: text assets read the text-like extensions
// (.xml .txt .json .csv .yaml .bytes .html .htm .fnt), textures read .png,
// audio clips .wav; Any takes the first file found in that order, text
// before picture before sound. A sprite is a .png texture as one sprite over
// the whole picture (pivot at the centre, 100 pixels per unit); the same
// texture gives the same sprite.
enum class ResourceType { Any, Text, Texture, Sprite, Audio };

template <class T>
struct ResourceTypeOf;
template <>
struct ResourceTypeOf<Object> {
    static constexpr ResourceType value = ResourceType::Any;
};
template <>
struct ResourceTypeOf<TextAsset> {
    static constexpr ResourceType value = ResourceType::Text;
};
template <>
struct ResourceTypeOf<Texture2D> {
    static constexpr ResourceType value = ResourceType::Texture;
};
template <>
struct ResourceTypeOf<Sprite> {
    static constexpr ResourceType value = ResourceType::Sprite;
};
template <>
struct ResourceTypeOf<AudioClip> {
    static constexpr ResourceType value = ResourceType::Audio;
};

// An asynchronous load: done on a later frame than the one that started it
// (or at once when a synchronous load takes the same resource meanwhile).
class ResourceRequest : public AsyncOperation {
public:
    ResourceRequest(std::string path, ResourceType type);

    // The loaded asset once done; null before, and for a missing resource.
    Object* asset() const { return asset_.Get(); }
    template <class T>
    T* assetAs() const {
        return dynamic_cast<T*>(asset_.Get());
    }
    const std::string& path() const { return path_; }
    ResourceType type() const { return type_; }

protected:
    bool Advance() override;

private:
    friend struct detail::ResourceAccess;
    void Complete(Object* asset);

    std::string path_;
    ResourceType type_;
    Ref<Object> asset_;
};

class Resources {
public:
    // Sets the folder every path is relative to (default "data/resources"
    // of the working directory). Forgets what was cached and lists the new
    // folder on next use; assets already loaded stay valid. False (logged)
    // when the folder does not exist.
    static bool SetRoot(const std::filesystem::path& root);
    static std::filesystem::path root();
    // Lists the folder again (after files were added or removed).
    static void Refresh();

    static Object* Load(std::string_view path, ResourceType type = ResourceType::Any);
    template <class T>
    static T* Load(std::string_view path) {
        return static_cast<T*>(Load(path, ResourceTypeOf<T>::value));
    }

    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path,
                                                      ResourceType type = ResourceType::Any);
    template <class T>
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path) {
        return LoadAsync(path, ResourceTypeOf<T>::value);
    }

    // Every resource of the type at or below a folder ("" for all), ordered
    // by path.
    static std::vector<Object*> LoadAll(std::string_view folder, ResourceType type = ResourceType::Any);
    template <class T>
    static std::vector<T*> LoadAll(std::string_view folder) {
        std::vector<T*> out;
        for (Object* o : LoadAll(folder, ResourceTypeOf<T>::value)) out.push_back(static_cast<T*>(o));
        return out;
    }

    // Frees the asset's data; the object stays valid and reloads on next use.
    // Only for assets that came from the resources folder (a sprite's
    // texture is unloaded).
    static void UnloadAsset(Object* asset);

    // The resource path ("demo/greeting") an asset was loaded from; empty
    // for an object that did not come from the resources folder.
    static std::string PathOf(const Object* asset);
    // The file an asset was loaded from, extension included.
    static std::filesystem::path FileOf(const Object* asset);

    // True when the path stays inside the root; otherwise logs why not.
    static bool CheckPath(std::string_view path);
};

}  // namespace engine
