/*
 * Hands out property ids and builds the built-in shaders on demand. PropertyToID and PropertyName
 * share one registry under a mutex, with a map from name to id and a list that turns an id back
 * into its name. Find matches a name against a fixed table and keeps the shader it makes in the
 * slot of the same index, so later calls return that object. The constructor fills in the defaults
 * for its kind.
 */
#include "engine/Shader.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/Color.h"
#include "engine/Debug.h"

namespace engine {
namespace {

struct BuiltIn {
    ShaderKind kind;
    std::string_view name;
};

// An entry's index is also its slot in Loaded, so both are sized by kBuiltInCount.
constexpr BuiltIn kBuiltIns[] = {
    {ShaderKind::UiDefault, "UI/Default"},
    {ShaderKind::SpritesDefault, "Sprites/Default"},
    {ShaderKind::UnlitColor, "Unlit/Color"},
    {ShaderKind::UnlitTexture, "Unlit/Texture"},
    {ShaderKind::UiTintMask, "UI/Tint and Mask"},
    {ShaderKind::Blur, "Hidden/Blur"},
    {ShaderKind::ScreenOverlay, "UI/Screen Overlay"},
};
constexpr std::size_t kBuiltInCount = std::size(kBuiltIns);

// The two containers mirror each other: names[ids[name]] is name. They change together under the
// mutex.
struct IdRegistry {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names{std::string()};  // id 0 is never handed out
};

IdRegistry& Ids() {
    static IdRegistry* r = new IdRegistry();  // ids outlive static destructors
    return *r;
}

Ref<Shader>& Loaded(std::size_t index) {
    static Ref<Shader> loaded[kBuiltInCount];
    return loaded[index];
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    IdRegistry& r = Ids();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::string key(name);
    auto it = r.ids.find(key);
    if (it != r.ids.end()) return it->second;
    // The list's size before the push is the index the name will get; with the filler at 0, the
    // first name gets id 1.
    const int id = static_cast<int>(r.names.size());
    // Copied into the list before the map takes the key by move; the other way round would store a
    // moved-from string.
    r.names.push_back(key);
    r.ids.emplace(std::move(key), id);
    return id;
}

std::string Shader::PropertyName(int id) {
    IdRegistry& r = Ids();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Negative ids are refused before the cast, which would turn them into huge indexes.
    if (id <= 0 || static_cast<std::size_t>(id) >= r.names.size()) return {};
    return r.names[static_cast<std::size_t>(id)];
}

// The static keeps the id after the first call, so later calls skip the registry's lock and
// lookup.
int Shader::ColorId() {
    static const int id = PropertyToID("_Color");
    return id;
}

int Shader::MainTexId() {
    static const int id = PropertyToID("_MainTex");
    return id;
}

Shader::Shader(ShaderKind kind, std::string_view name) : kind_(kind) {
    set_name(std::string(name));
    const Vector4 white = Color::white();
    switch (kind) {
    case ShaderKind::UiDefault:
    case ShaderKind::SpritesDefault:
    case ShaderKind::UnlitColor:
        defaults_.push_back({ColorId(), ShaderPropertyType::Color, white});
        defaults_.push_back({MainTexId(), ShaderPropertyType::Texture, Vector4::zero()});
        break;
    case ShaderKind::ScreenOverlay:
        defaults_.push_back({ColorId(), ShaderPropertyType::Color, white});
        defaults_.push_back({MainTexId(), ShaderPropertyType::Texture, Vector4::zero()});
        // Open wider than the screen: nothing covered until the effect says.
        defaults_.push_back({PropertyToID("_Radius"), ShaderPropertyType::Float, {2.0f, 0.0f, 0.0f, 0.0f}});
        // With the axes scaled by 1, a corner lies about 0.71 from this centre, well inside the
        // radius of 2.
        defaults_.push_back({PropertyToID("_Center"), ShaderPropertyType::Vector, {0.5f, 0.5f, 1.0f, 1.0f}});
        // Offset 0 and scale 1 leave the texture coordinates unchanged: uv x 1 + 0.
        defaults_.push_back({PropertyToID("_Scale"), ShaderPropertyType::Vector, {0.0f, 0.0f, 1.0f, 1.0f}});
        defaults_.push_back({PropertyToID("_Fade"), ShaderPropertyType::Float, {1.0f, 0.0f, 0.0f, 0.0f}});
        break;
    case ShaderKind::UiTintMask:
        defaults_.push_back({ColorId(), ShaderPropertyType::Color, white});
        defaults_.push_back({MainTexId(), ShaderPropertyType::Texture, Vector4::zero()});
        defaults_.push_back({PropertyToID("_Tint"), ShaderPropertyType::Color, Vector4::zero()});
        defaults_.push_back({PropertyToID("_MaskTex"), ShaderPropertyType::Texture, Vector4::zero()});
        break;
    case ShaderKind::UnlitTexture:
    case ShaderKind::Blur:
        defaults_.push_back({MainTexId(), ShaderPropertyType::Texture, Vector4::zero()});
        break;
    }
}

Shader* Shader::Find(std::string_view name) {
    for (std::size_t i = 0; i < kBuiltInCount; ++i) {
        // The whole name must match, including case and any prefix such as "UI/".
        if (kBuiltIns[i].name != name) continue;
        Ref<Shader>& loaded = Loaded(i);
        // Made on the first request, and again if the slot has become empty.
        if (!loaded) loaded = Object::New<Shader>(kBuiltIns[i].kind, kBuiltIns[i].name);
        return loaded.Get();
    }
    Debug::LogWarning("Shader.Find: there is no shader named \"" + std::string(name) + "\"");
    return nullptr;
}

}  // namespace engine
