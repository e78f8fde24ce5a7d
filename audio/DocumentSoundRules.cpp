// The sound-rule half of the content root. It lives with the sound rules
// because the audio library builds on the content library, not the other way
// round; content/DocumentElement.h declares it.
#include <filesystem>
#include <string>

#include "audio/SoundRuleTable.h"
#include "content/ContentDocument.h"
#include "content/DocumentElement.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"
#include "engine/Resources.h"

namespace game {
namespace {

constexpr std::string_view kMissingDocument1 = "Sound-rule document ";
constexpr std::string_view kMissingDocument2 = " is missing and was passed over";

// The name errors and log lines give the document: its file below the
// resources folder when it came from there, else the asset's name.
std::string DocumentName(const engine::TextAsset& asset) {
    const std::filesystem::path file = engine::Resources::FileOf(&asset);
    if (file.empty()) return asset.name();
    const std::filesystem::path relative = file.lexically_relative(engine::Resources::root());
    return (relative.empty() ? file : relative).generic_string();
}

}  // namespace

void DocumentElement::LoadSoundRules(std::span<engine::TextAsset* const> resources) {
    // Numbers read the same whatever the thread's culture; the culture comes
    // back also when a content error ends the load.
    engine::CultureScope culture(engine::kInvariantCulture);

    auto table = std::make_shared<SoundRuleTable>(GetName() + std::string(DocumentVocabulary::SoundRulesSuffix));
    soundRules_ = table;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        engine::TextAsset* resource = resources[i];
        if (resource == nullptr) {
            engine::Debug::LogError(std::string(kMissingDocument1) + engine::FormatInt(static_cast<long long>(i) + 1) +
                                    std::string(kMissingDocument2));
            continue;
        }
        // Every document's rules join the one table.
        ReadContentDocument(std::string(resource->text()), DocumentName(*resource), *table);
        if (!engine::Resources::PathOf(resource).empty()) engine::Resources::UnloadAsset(resource);
    }
    // Into the document before sorting: a rule's owner is found from its
    // target, and its target by path from the root.
    AddChild(table);
    table->SortRules();
}

void DocumentElement::FinishSoundRules() {
    if (soundRules_) soundRules_->PreloadClips();
}

}  // namespace game
