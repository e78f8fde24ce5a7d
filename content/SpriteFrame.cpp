#include "content/SpriteFrame.h"

#include <algorithm>
#include <utility>

#include "content/ContentError.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"
#include "engine/Resources.h"
#include "engine/Time.h"

namespace game {
namespace {

namespace words = SpriteFrameVocabulary;

constexpr std::string_view kMissingParts = "SpriteFrame: not all eight numbers are given for frame ";
constexpr std::string_view kNoTexture1 = "SpriteFrame: the texture ";
constexpr std::string_view kNoTexture2 = " is missing or unreadable";
constexpr std::string_view kNamedAt = ", named at ";

struct TextureCache {
    std::int32_t tick = 0;
    // Path to its loaded texture; a null entry is a known path whose texture
    // is not loaded.
    engine::OrderedDictionary<std::string, engine::Ref<engine::Texture2D>> textures;
    // Frames made from sheet attributes, by name; a texture path that failed
    // to load is entered without a frame so that the failure is logged once.
    engine::OrderedDictionary<std::string, SpriteFrame::Ptr> framesByName;
    // The frames of each texture path, in the order the paths came: the list
    // the unload routine walks.
    engine::OrderedDictionary<std::string, std::vector<SpriteFrame::Ptr>> framesByTexture;
    // Where each texture path was named, for the error when it does not load.
    engine::OrderedDictionary<std::string, std::string> namedAt;
    int loads = 0;
};

TextureCache& Cache() {
    static TextureCache cache;
    return cache;
}

// Reads one integer attribute when present.
bool ReadInt(const SpriteFrame::Attributes& attributes, std::string_view name, std::int32_t& out) {
    const std::string* text = attributes.Find(name);
    if (text == nullptr) return false;
    out = ConvertAttribute(name, *text, [&] { return engine::ParseInt32(*text); });
    return true;
}

}  // namespace

SpriteFrame::SpriteFrame(Key, std::string name, std::string texturePath)
    : name_(std::move(name)), texturePath_(std::move(texturePath)) {
    std::size_t at = name_.rfind(words::ShortNameSeparator);
    shortName_ = at == std::string::npos ? name_ : name_.substr(at + 1);
}

SpriteFrame::Ptr SpriteFrame::FromAttributes(const Attributes& attributes, std::string texturePath,
                                             std::string_view namedAt) {
    const std::string* name = attributes.Find(words::NameAttribute);
    auto frame = std::make_shared<SpriteFrame>(Key{}, name != nullptr ? *name : std::string(),
                                               std::move(texturePath));
    int present = 0;
    present += ReadInt(attributes, words::XAttribute, frame->x_);
    present += ReadInt(attributes, words::YAttribute, frame->y_);
    present += ReadInt(attributes, words::WidthAttribute, frame->width_);
    present += ReadInt(attributes, words::HeightAttribute, frame->height_);
    present += ReadInt(attributes, words::OffsetXAttribute, frame->offsetX_);
    present += ReadInt(attributes, words::OffsetYAttribute, frame->offsetY_);
    present += ReadInt(attributes, words::SourceWidthAttribute, frame->sourceWidth_);
    present += ReadInt(attributes, words::SourceHeightAttribute, frame->sourceHeight_);
    if (present < 8) engine::Debug::Log(std::string(kMissingParts) + frame->name_);
    frame->lastUse_ = engine::Time::frameCount();

    TextureCache& cache = Cache();
    cache.framesByName.Set(frame->name_, frame);
    cache.framesByTexture[frame->texturePath_].push_back(frame);
    if (!namedAt.empty()) cache.namedAt.Set(frame->texturePath_, std::string(namedAt));
    // A new frame on a path starts the path's texture afresh.
    cache.textures.Set(frame->texturePath_, nullptr);
    return frame;
}

SpriteFrame::Ptr SpriteFrame::FromTexture(std::string path, engine::Texture2D* texture) {
    auto frame = std::make_shared<SpriteFrame>(Key{}, path, path);
    frame->shortName_ = texture != nullptr ? texture->name() : std::string();
    frame->texture_ = texture;
    if (texture != nullptr) {
        frame->width_ = frame->sourceWidth_ = texture->width();
        frame->height_ = frame->sourceHeight_ = texture->height();
    }
    frame->lastUse_ = Cache().tick;
    return frame;
}

void SpriteFrame::GetTexture() {
    if (texture_ == nullptr) texture_ = LoadTexture(texturePath_);
    lastUse_ = Cache().tick;
}

engine::Texture2D* SpriteFrame::LoadTexture(std::string_view path) {
    TextureCache& cache = Cache();
    if (const auto* cached = cache.textures.Find(path); cached != nullptr && *cached != nullptr) {
        return cached->Get();
    }
    ++cache.loads;
    engine::Texture2D* texture = engine::Resources::Load<engine::Texture2D>(path);
    if (texture != nullptr) {
        cache.textures.Set(std::string(path), texture);
        cache.framesByTexture.TryAdd(std::string(path), {});
        return texture;
    }
    if (cache.framesByName.TryAdd(std::string(path), nullptr)) {
        const std::string* named = cache.namedAt.Find(path);
        engine::Debug::LogError(std::string(kNoTexture1) + std::string(path) + std::string(kNoTexture2) +
                                (named != nullptr ? std::string(kNamedAt) + *named : std::string()));
    }
    return nullptr;
}

engine::Texture2D* SpriteFrame::LoadTextureResource(std::string_view path) {
    return engine::Resources::Load<engine::Texture2D>(path);
}

engine::IEnumerator SpriteFrame::UnloadUnused() {
    // The walk goes by position: paths are only ever appended, so one
    // registered during the walk is met later in the same walk.
    int position = 0;
    while (true) {
        TextureCache& cache = Cache();
        const int count = cache.framesByTexture.Count();
        if (count > 0) {
            if (position >= count) position = 0;
            auto& [path, frames] = *(cache.framesByTexture.begin() + position);
            ++position;
            std::int32_t newest = -100;
            for (const Ptr& frame : frames) newest = std::max(newest, frame->lastUse_);
            // In 64 bits: a tick far from the last use must not wrap.
            if (static_cast<std::int64_t>(cache.tick) - newest > IdleTicks) {
                for (const Ptr& frame : frames) frame->texture_.Reset();
                if (auto* cached = cache.textures.Find(path); cached != nullptr && *cached != nullptr) {
                    engine::Texture2D* texture = cached->Get();
                    cached->Reset();
                    engine::Resources::UnloadAsset(texture);
                }
            }
        }
        ++cache.tick;
        co_yield engine::WaitForEndOfFrame();
    }
}

std::int32_t SpriteFrame::Tick() { return Cache().tick; }

SpriteFrame::Ptr SpriteFrame::FindByName(std::string_view name) {
    const Ptr* found = Cache().framesByName.Find(name);
    return found != nullptr ? *found : nullptr;
}

int SpriteFrame::TexturePathCount() { return Cache().framesByTexture.Count(); }
int SpriteFrame::TextureLoadCount() { return Cache().loads; }

void SpriteFrame::ResetCache() {
    TextureCache& cache = Cache();
    // The textures the cache loaded go with it: a test or a fuzzing run
    // that starts over must not find them still alive.
    for (auto& [path, texture] : cache.textures) {
        if (texture != nullptr) engine::Resources::UnloadAsset(texture.Get());
    }
    cache = TextureCache();
}

void SpriteFrame::OnLookup(const void*) {}
void SpriteFrame::OnNamedUse(std::string_view) {}
void SpriteFrame::OnRedraw() {}

}  // namespace game
