/*
 * Turns resource paths into live objects, reading each file on demand and sharing the result. Load
 * checks the path, lists the folder if that has not happened yet, picks the first file whose
 * extension suits the wanted type and hands it to LoadFile, which answers from the cache or reads
 * the file. LoadAsync creates a request whose Advance goes through the same Load, unless a
 * synchronous load of the same file completes it earlier. Sprites are derived from loaded
 * textures. The index, cache and origin records sit in one shared State.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/Debug.h"

namespace engine {
namespace fs = std::filesystem;

// The resources folder's access to the loading side of its asset types.
struct detail::ResourceAccess {
    // One overloaded name for the three asset types lets LoadAs be written once as a template.
    static bool LoadFromFile(TextAsset& asset, const fs::path& file) { return asset.LoadFromFile(file); }
    static bool LoadFromFile(Texture2D& asset, const fs::path& file) { return asset.LoadFromFile(file); }
    static bool LoadFromFile(AudioClip& asset, const fs::path& file) { return asset.LoadFromFile(file); }
    static bool Unload(TextAsset& asset) { return asset.Unload(); }
    static bool Unload(Texture2D& asset) { return asset.Unload(); }
    static bool Unload(AudioClip& asset) { return asset.Unload(); }
    static void Complete(ResourceRequest& request, Object* asset) { request.Complete(asset); }
};

namespace {
using detail::ResourceAccess;

struct Extension {
    // Dot included and in lower case, because ExtensionIndex compares it with a lowered suffix.
    std::string_view text;
    ResourceType type;
};

// Lookup order of a path without extension; an untyped load takes the first.
constexpr Extension kExtensions[] = {
    {".xml", ResourceType::Text},   {".txt", ResourceType::Text},   {".json", ResourceType::Text},
    {".csv", ResourceType::Text},   {".yaml", ResourceType::Text},  {".bytes", ResourceType::Text},
    {".html", ResourceType::Text},  {".htm", ResourceType::Text},   {".fnt", ResourceType::Text},
    {".png", ResourceType::Texture}, {".wav", ResourceType::Audio},
};
constexpr int kExtensionCount = static_cast<int>(std::size(kExtensions));

struct IndexedFile {
    int extension;         // index into kExtensions
    std::string relative;  // below the root, extension included
};

// The members differ in lifetime. Refresh rebuilds the index and clears failed but keeps the
// cache, so loaded objects keep their identity. SetRoot also clears cache and sprites. Both leave
// origins alone, so PathOf still answers for assets loaded from an earlier root.
struct State {
    fs::path root;
    bool rootChosen = false;
    bool indexed = false;
    // Resource path -> its files in lookup order. Ordered, so that a folder's
    // paths are one contiguous run.
    std::map<std::string, std::vector<IndexedFile>, std::less<>> index;
    // The file name is the key because one resource path can stand for several assets, such as
    // sheets/board.xml and sheets/board.png.
    std::unordered_map<std::string, Ref<Object>> cache;  // by relative file name
    std::unordered_set<std::string> failed;              // unreadable files, not retried
    struct Origin {
        std::string path;
        fs::path file;
    };
    std::unordered_map<int, Origin> origins;  // by instance id
    std::unordered_map<int, Ref<Sprite>> sprites;  // by texture instance id
    // Weak, so that a request its caller has dropped is not kept alive by this list.
    std::vector<std::weak_ptr<ResourceRequest>> pending;
};

State& TheState() {
    static State* s = new State();  // assets may be touched from static destructors
    return *s;
}

// Takes the suffix from the last dot, so "Icon.PNG" gives the entry for ".png" and "board.txt.bak"
// gives -1. A dot inside a folder name is harmless: "a.b/readme" yields ".b/readme", which matches
// nothing. A name whose only dot comes first has no extension.
int ExtensionIndex(const std::string& name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return -1;
    std::string ext = name.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < kExtensionCount; ++i) {
        if (kExtensions[i].text == ext) return i;
    }
    return -1;
}

bool Matches(ResourceType wanted, int extension) {
    // Sprites have no files of their own; they are made from texture files.
    if (wanted == ResourceType::Sprite) wanted = ResourceType::Texture;
    return wanted == ResourceType::Any || kExtensions[extension].type == wanted;
}

const fs::path& Root(State& s) {
    if (!s.rootChosen) {
        std::error_code ec;
        // Resolved once and then kept, so a later change of the working directory does not move
        // the root.
        s.root = fs::absolute("data/resources", ec);
        s.rootChosen = true;
    }
    return s.root;
}

void BuildIndex(State& s) {
    // Set before the folder is examined, so a missing folder is logged once and not on every load.
    // The index then stays empty until Refresh or SetRoot.
    s.indexed = true;
    s.index.clear();
    const fs::path& root = Root(s);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        Debug::LogError(root.string() + ": the resources folder does not exist");
        return;
    }
    // Symbolic links are not followed: every file read lies inside the root.
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    // An error ends the walk, but the files listed up to then stay in the index.
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code statusError;
        fs::file_status status = it->symlink_status(statusError);
        if (statusError || !fs::is_regular_file(status)) continue;
        std::string relative = it->path().lexically_relative(root).generic_string();
        int extension = ExtensionIndex(relative);
        if (extension < 0) continue;
        // Must come before relative is moved from below. For "sheets/board.png" the last four
        // characters are cut and the key is "sheets/board".
        std::string key = relative.substr(0, relative.size() - kExtensions[extension].text.size());
        auto& files = s.index[key];
        files.push_back({extension, std::move(relative)});
        // Directory order is unspecified, while Pick relies on the order of kExtensions.
        std::sort(files.begin(), files.end(),
                  [](const IndexedFile& a, const IndexedFile& b) { return a.extension < b.extension; });
    }
    if (ec) Debug::LogError(root.string() + ": cannot list the resources folder (" + ec.message() + ")");
}

void EnsureIndex(State& s) {
    if (!s.indexed) BuildIndex(s);
}

// Spells out NUL characters so that a refused path can be read in the log.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\0') {
            out += "\\0";
        } else {
            out += c;
        }
    }
    return out;
}

// The files are sorted, so the first match is the preferred one. Null means the path exists but
// has no file of that type.
const IndexedFile* Pick(const std::vector<IndexedFile>& files, ResourceType type) {
    for (const auto& f : files) {
        if (Matches(type, f.extension)) return &f;
    }
    return nullptr;
}

// The whole-texture sprite of a loaded texture, made once per texture.
Object* AsSprite(State& s, Object* asset) {
    // A null asset from a failed load also ends here, since dynamic_cast passes null through.
    auto* texture = dynamic_cast<Texture2D*>(asset);
    if (texture == nullptr) return nullptr;
    Ref<Sprite>& sprite = s.sprites[texture->GetInstanceID()];
    if (!sprite) {
        const Rect whole(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
        Sprite* made = Sprite::Create(texture, whole, {0.5f, 0.5f}, 100.0f);
        if (made == nullptr) return nullptr;
        sprite = made;
        auto origin = s.origins.find(texture->GetInstanceID());
        // The sprite gets its texture's origin, which is what lets PathOf, FileOf and UnloadAsset
        // recognise it. The right side is evaluated before the insertion, and unordered_map keeps
        // element references valid through a rehash.
        if (origin != s.origins.end()) s.origins[made->GetInstanceID()] = origin->second;
    }
    return sprite.Get();
}

// A new asset of type T read from the file, or null (the reader logged why).
template <class T>
Object* LoadAs(const fs::path& file) {
    auto* asset = Object::New<T>();
    if (ResourceAccess::LoadFromFile(*asset, file)) return asset;
    // A failed read must not leave an empty asset object behind.
    Object::DestroyImmediate(asset);
    return nullptr;
}

Object* LoadFile(State& s, const std::string& key, const IndexedFile& file) {
    auto cached = s.cache.find(file.relative);
    // An entry whose object is gone counts as a miss; the file is read again and the entry
    // overwritten.
    if (cached != s.cache.end() && cached->second) return cached->second.Get();
    if (s.failed.count(file.relative) != 0) return nullptr;

    const fs::path full = Root(s) / file.relative;
    // The last path segment becomes the object's name: "sheets/board" gives "board", and a key
    // without a slash is used whole.
    std::string name = key.substr(key.rfind('/') == std::string::npos ? 0 : key.rfind('/') + 1);
    Object* asset = nullptr;
    switch (kExtensions[file.extension].type) {
        case ResourceType::Text:
            asset = LoadAs<TextAsset>(full);
            break;
        case ResourceType::Texture:
            asset = LoadAs<Texture2D>(full);
            break;
        case ResourceType::Audio:
            asset = LoadAs<AudioClip>(full);
            break;
        // No entry of kExtensions has these types; they only describe what a caller wants.
        case ResourceType::Any:
        case ResourceType::Sprite:
            break;
    }
    if (asset == nullptr) {
        // Logged once; asking again (every touch, say) stays quiet and cheap.
        s.failed.insert(file.relative);
        return nullptr;
    }
    asset->set_name(std::move(name));
    s.cache[file.relative] = Ref<Object>(asset);
    // Has to precede the loop over pending requests, because AsSprite copies this record to the
    // sprite.
    s.origins[asset->GetInstanceID()] = {key, full};

    // A synchronous load finishes any pending request for the same file.
    auto files = s.index.find(key);
    if (files == s.index.end()) return asset;
    for (auto& weak : s.pending) {
        std::shared_ptr<ResourceRequest> request = weak.lock();
        if (!request || request->isDone() || request->path() != key) continue;
        // The same path is not enough; the request's own type must lead to this file. With
        // board.xml and board.png present, loading the texture completes a Sprite request for that
        // path but not an Any request, which would pick the .xml.
        const IndexedFile* wanted = Pick(files->second, request->type());
        if (wanted == nullptr || wanted->relative != file.relative) continue;
        ResourceAccess::Complete(*request, request->type() == ResourceType::Sprite ? AsSprite(s, asset) : asset);
    }
    return asset;
}

void PrunePending(State& s) {
    std::erase_if(s.pending, [](const std::weak_ptr<ResourceRequest>& weak) {
        auto request = weak.lock();
        return !request || request->isDone();
    });
}

}  // namespace

ResourceRequest::ResourceRequest(std::string path, ResourceType type)
    : path_(std::move(path)), type_(type) {}

bool ResourceRequest::Advance() {
    // The path was checked (and a refusal logged) when the request started.
    if (!isDone()) asset_ = Ref<Object>(Resources::Load(path_, type_));
    return true;
}

void ResourceRequest::Complete(Object* asset) {
    // Stored before MarkDone, so whoever sees the request as done also finds its asset.
    asset_ = Ref<Object>(asset);
    MarkDone();
}

bool Resources::SetRoot(const fs::path& root) {
    State& s = TheState();
    std::error_code ec;
    fs::path absolute = fs::absolute(root, ec);
    // If the path cannot be made absolute, it is used as given.
    s.root = ec ? root : absolute.lexically_normal();
    s.rootChosen = true;
    s.cache.clear();
    s.sprites.clear();
    s.failed.clear();
    // Lists the folder right here, so root and the cleared caches have to be in place first.
    // Requests still pending will load from the new root.
    BuildIndex(s);
    return fs::is_directory(s.root, ec);
}

fs::path Resources::root() { return Root(TheState()); }

// Clearing failed gives unreadable files another try. Assets already cached are not read again,
// but one whose file has vanished from the listing is no longer found by Load.
void Resources::Refresh() {
    State& s = TheState();
    s.failed.clear();
    BuildIndex(s);
}

bool Resources::CheckPath(std::string_view path) {
    const char* reason = nullptr;
    if (path.find('\0') != std::string_view::npos) {
        reason = "it contains a NUL character";
    } else if (!path.empty() && path.front() == '/') {
        reason = "it is an absolute path";
    } else {
        std::size_t start = 0;
        // Compares whole segments, so "a..b" passes while "a/../b" is refused even though it would
        // stay inside. With <=, a trailing slash yields one last empty segment, and start never
        // exceeds the size, where substr would throw. The empty path passes, as LoadAll needs.
        while (start <= path.size()) {
            std::size_t end = path.find('/', start);
            if (end == std::string_view::npos) end = path.size();
            if (path.substr(start, end - start) == "..") {
                reason = "it climbs out of the resources folder with \"..\"";
                break;
            }
            start = end + 1;
        }
    }
    if (reason == nullptr) return true;
    Debug::LogError("Resources: refused the path \"" + Printable(path) + "\": " + reason);
    return false;
}

Object* Resources::Load(std::string_view path, ResourceType type) {
    if (!CheckPath(path)) return nullptr;
    State& s = TheState();
    EnsureIndex(s);
    auto it = s.index.find(path);
    // A missing resource is an ordinary result and logs nothing, unlike a refused path.
    if (it == s.index.end()) return nullptr;
    const IndexedFile* file = Pick(it->second, type);
    if (file == nullptr) return nullptr;
    Object* asset = LoadFile(s, it->first, *file);
    return type == ResourceType::Sprite ? AsSprite(s, asset) : asset;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path, ResourceType type) {
    State& s = TheState();
    PrunePending(s);
    // The empty path used below can never be an index key, because ExtensionIndex rejects a name
    // with nothing before its only dot. Advance therefore gets null from Load.
    if (!CheckPath(path)) {
        // Still an operation, so the waiting code runs its usual course; it
        // finds no asset.
        return StartAsyncOperation<ResourceRequest>(std::string(), ResourceType::Any);
    }
    auto request = StartAsyncOperation<ResourceRequest>(std::string(path), type);
    // Listed so that LoadFile can complete it when the same file is loaded synchronously first.
    s.pending.push_back(request);
    return request;
}

std::vector<Object*> Resources::LoadAll(std::string_view folder, ResourceType type) {
    std::vector<Object*> out;
    while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
    if (!CheckPath(folder)) return out;
    State& s = TheState();
    EnsureIndex(s);
    for (auto it = s.index.lower_bound(folder); it != s.index.end(); ++it) {
        const std::string& key = it->first;
        if (key.compare(0, folder.size(), folder) != 0) break;
        // Skips siblings that merely share the prefix. It cannot stop here: for "sheets", the key
        // "sheets-old/x" sorts before "sheets/a", since '-' precedes '/'. A key equal to the
        // folder name is included, so sheets.png belongs to the result.
        if (!folder.empty() && key.size() != folder.size() && key[folder.size()] != '/') continue;
        // Takes every matching file, not just the preferred one as Load does: Any returns both
        // board.xml and board.png.
        for (const auto& file : it->second) {
            if (!Matches(type, file.extension)) continue;
            Object* asset = LoadFile(s, key, file);
            if (type == ResourceType::Sprite) asset = AsSprite(s, asset);
            if (asset != nullptr) out.push_back(asset);
        }
    }
    return out;
}

void Resources::UnloadAsset(Object* asset) {
    if (asset == nullptr || !asset->IsAlive()) return;
    bool unloaded = false;
    if (auto* text = dynamic_cast<TextAsset*>(asset)) {
        unloaded = ResourceAccess::Unload(*text);
    } else if (auto* texture = dynamic_cast<Texture2D*>(asset)) {
        unloaded = ResourceAccess::Unload(*texture);
    } else if (auto* sprite = dynamic_cast<Sprite*>(asset)) {
        // Only sprites made by AsSprite have a recorded path. One built by hand over a loaded
        // texture leaves that texture alone and ends in the warning.
        if (Texture2D* spriteTexture = sprite->texture(); spriteTexture != nullptr && !PathOf(sprite).empty()) {
            unloaded = ResourceAccess::Unload(*spriteTexture);
        }
    } else if (auto* clip = dynamic_cast<AudioClip*>(asset)) {
        unloaded = ResourceAccess::Unload(*clip);
    }
    if (!unloaded) {
        Debug::LogWarning("Resources: UnloadAsset takes only assets loaded from the resources folder (\"" +
                          asset->name() + "\" is not one)");
    }
}

std::string Resources::PathOf(const Object* asset) {
    if (asset == nullptr) return {};
    State& s = TheState();
    auto it = s.origins.find(asset->GetInstanceID());
    return it == s.origins.end() ? std::string() : it->second.path;
}

fs::path Resources::FileOf(const Object* asset) {
    if (asset == nullptr) return {};
    State& s = TheState();
    auto it = s.origins.find(asset->GetInstanceID());
    return it == s.origins.end() ? fs::path() : it->second.file;
}

}  // namespace engine
