/*
 * Splits a content clip path into a clip name and a resource path, and loads the clip through one
 * replaceable loader shared by the whole program. Load falls back to the engine's resource load
 * while that loader is empty.
 */
#include "audio/SoundClips.h"

#include "audio/SoundVocabulary.h"
#include "content/ContentVocabulary.h"
#include "engine/AudioClip.h"
#include "engine/Resources.h"

namespace game {
namespace {

SoundClips::Loader& CurrentLoader() {
    // Allocated once and never freed, so the loader stays usable while other statics are being
    // destroyed.
    static SoundClips::Loader* loader = new SoundClips::Loader;
    return *loader;
}

engine::Object* LoadAudioClip(std::string_view resourcePath) {
    return engine::Resources::Load<engine::AudioClip>(resourcePath);
}

}  // namespace

std::string SoundClips::ClipName(std::string_view clipPath) {
    const std::size_t slash = clipPath.rfind(ContentVocabulary::PathSeparator);
    std::string_view file = slash == std::string_view::npos
                                ? clipPath
                                : clipPath.substr(slash + ContentVocabulary::PathSeparator.size());
    // Only the last extension goes: "rain.low.wav" gives "rain.low".
    const std::size_t dot = file.rfind('.');
    return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

std::string SoundClips::ResourcePath(std::string_view clipPath) {
    std::string path(SoundVocabulary::ClipResourceFolder);
    const std::size_t slash = clipPath.rfind(ContentVocabulary::PathSeparator);
    // A separator at position 0 is dropped with its empty directory, so "/click.wav" leads to the
    // same resource as "click.wav".
    if (slash != std::string_view::npos && slash > 0) {
        path += clipPath.substr(0, slash);
        path += ContentVocabulary::PathSeparator;
    }
    path += ClipName(clipPath);
    return path;
}

std::shared_ptr<ObjectHolder> SoundClips::Load(std::string_view clipPath, const SourcePlace& namedAt) {
    const Loader& loader = CurrentLoader();
    const std::string path = ResourcePath(clipPath);
    engine::Object* clip = loader ? loader(path) : LoadAudioClip(path);
    // A failed load is only logged; the null still goes into a holder, so callers get an object
    // they can cache.
    if (clip == nullptr) {
        namedAt.LogError("the sound clip \"" + std::string(clipPath) + "\" is missing or unreadable (resource " +
                         path + ")");
    }
    return ObjectHolder::ObjectHolderOf(clip);
}

SoundClips::Loader SoundClips::SetLoader(Loader loader) {
    // A moved-from function has no specified state, so the slot is assigned right after.
    Loader previous = std::move(CurrentLoader());
    CurrentLoader() = std::move(loader);
    return previous;
}

}  // namespace game
