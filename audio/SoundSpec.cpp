/*
 * Stores the parameters of a play request and builds the ready-made silent one from the two
 * statics it shares.
 */
#include "audio/SoundSpec.h"

#include "audio/SoundVocabulary.h"

namespace game {

// Silence reads both statics, so it must not run during another file's static initialization.
const std::string SoundSpec::s_defaultName(SoundVocabulary::SilenceName);
const std::shared_ptr<ObjectHolder> SoundSpec::s_emptyHolder = std::make_shared<ObjectHolder>();

SoundSpec::SoundSpec(std::string name, std::shared_ptr<ObjectHolder> clipHolder, bool looping, float volume,
                     float pan)
    : m_name(std::move(name)),
      m_clipHolder(std::move(clipHolder)),
      m_volume(volume),
      m_pan(pan),
      m_looping(looping) {}

SoundSpec SoundSpec::Silence() {
    SoundSpec spec(s_defaultName, s_emptyHolder, false, 1.0f, 0.5f);
    spec.SetFadeMs(1000);
    return spec;
}

}  // namespace game
