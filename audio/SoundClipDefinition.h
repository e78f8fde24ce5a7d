// A sound definition naming one clip with its volume and pan, and building
// the spec that plays it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "audio/SoundDefinition.h"
#include "audio/SoundSpec.h"
#include "content/ContentMessages.h"
#include "content/ObjectHolder.h"

namespace game {

class SoundClipDefinition : public SoundDefinition {
public:
    std::string_view GetElementName() const override;
    // Volume and pan are required; the clip path is not.
    bool ParseAttributes(Attributes& attributes) override;

    // Nothing when the element has no clip path.
    const std::optional<std::string>& GetClipPath() const { return m_clipPath; }
    // The clip path's file name without extension.
    const std::string& GetClipName() const { return m_clipName; }
    float GetVolume() const { return m_volume; }
    float GetPan() const { return m_pan; }

    // Null without a clip path; otherwise the holder loaded on the first
    // call and kept, also when it found no clip.
    std::shared_ptr<ObjectHolder> GetClipHolder();
    // Null without a clip path; otherwise the spec built on the first call
    // and kept: not looping, no delay, no fade, and the holder as loaded so
    // far (a spec built before the clip was loaded keeps none).
    SoundSpec* GetSpec();

    // The element name and a suffix.
    std::string DescribeName() const;

private:
    std::optional<std::string> m_clipPath;
    // Where the clip was named, for the message when it does not load.
    SourcePlace m_clipPlace;
    std::string m_clipName;
    std::shared_ptr<ObjectHolder> m_clipHolder;
    float m_volume = 0.0f;
    float m_pan = 0.0f;
    std::optional<SoundSpec> m_spec;
};

}  // namespace game
