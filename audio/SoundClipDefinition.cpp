/*
 * Reads a clip's path, volume and pan from its element, then builds the clip holder and the spec
 * on demand, each at most once. GetSpec does not load the clip itself, so GetClipHolder has to
 * come first for the spec to carry a holder.
 */
#include "audio/SoundClipDefinition.h"

#include "audio/SoundClips.h"
#include "audio/SoundVocabulary.h"

namespace game {

namespace words = SoundVocabulary;

std::string_view SoundClipDefinition::GetElementName() const { return words::ClipDefinitionElement; }

bool SoundClipDefinition::ParseAttributes(Attributes& attributes) {
    bool ok = ContentElement::ParseAttributes(attributes);
    std::string path;
    // A missing path leaves ok untouched; the optional then stays empty and both getters return
    // null.
    if (TryGetString(attributes, words::ClipAttribute, path)) {
        // The name is taken before the path is moved from.
        m_clipName = SoundClips::ClipName(path);
        m_clipPath = std::move(path);
        m_clipPlace = SourcePlace::Current();
    }
    ok &= TryGetFloat(attributes, words::VolumeAttribute, m_volume);
    ok &= TryGetFloat(attributes, words::PanAttribute, m_pan);
    return ok;
}

std::shared_ptr<ObjectHolder> SoundClipDefinition::GetClipHolder() {
    if (!m_clipPath) return nullptr;
    if (!m_clipHolder) m_clipHolder = SoundClips::Load(*m_clipPath, m_clipPlace);
    return m_clipHolder;
}

SoundSpec* SoundClipDefinition::GetSpec() {
    if (!m_clipPath) return nullptr;
    if (!m_spec) m_spec.emplace(m_clipName, m_clipHolder, false, m_volume, m_pan);
    return &*m_spec;
}

std::string SoundClipDefinition::DescribeName() const {
    return std::string(GetElementName()) + std::string(words::ClipDescribeSuffix);
}

}  // namespace game
