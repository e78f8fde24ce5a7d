// One sound of the level's sound rules: a clip with its play values, and when
// it applies: its kind, a target element found by path in the main content
// document, optionally a drawable (drawable events), optionally a variant
// alternative that must be the current choice, and optionally a logical
// channel name local to the rule's owner.
//
//   <sound id="door-open" format="1" kind="focus" target="hall/scene-1/door"
//          clip="doors/open.wav" volume="0.8" pan="0.4" fade="0.5" loop="false"/>
//
// The owner of a rule is the scene definition its target belongs to: the
// target itself, the parent of a scene content, or the grandparent of a
// hotspot.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "audio/SoundSpec.h"
#include "audio/SoundVocabulary.h"
#include "content/ContentElement.h"
#include "content/ContentMessages.h"
#include "content/DrawableElement.h"
#include "content/HotspotElement.h"
#include "content/ObjectHolder.h"
#include "content/SceneContentElement.h"
#include "content/SceneDefinition.h"
#include "content/VariantElements.h"
#include "engine/NumberText.h"

namespace game {

// The kinds of rule, as the content names them.
enum class SoundRuleKind : std::int32_t {
    Focus = 0,          // the sounds of a focused element or hotspot
    DrawableEvent = 1,  // when a playback of a drawable starts on a panel
    Default = 2,        // kept by the table; nothing plays it
    Panel = 3,          // the sound of a panel on the board; without owner a variant sound
    PickedUp = 4,       // scene event: a panel is picked up
    Placed = 5,         // scene event: a panel is placed
};

class SoundRule : public ContentElement {
public:
    SoundRule() = default;

    std::string_view GetElementName() const override;
    // Volume and pan are required; a rule without them is not added to the
    // table. Whether the id and format marker are there does not count.
    bool ParseAttributes(Attributes& attributes) override;

    // The kind as read: one of SoundRuleKind, or any other number the
    // content gives (kept, but no index takes it).
    std::int32_t GetKind() const { return m_kind; }
    const std::string& GetTargetPath() const { return m_targetPath; }
    const std::string& GetDrawablePath() const { return m_drawablePath; }
    const std::string& GetAlternativePath() const { return m_alternativePath; }
    // Nothing when absent.
    const std::optional<std::string>& GetChannel() const { return m_channel; }
    const std::string& GetClipPath() const { return m_clipPath; }
    const std::string& GetClipName() const { return m_clipName; }
    float GetVolume() const { return m_volume; }
    float GetPan() const { return m_pan; }
    float GetDelaySeconds() const { return m_delaySeconds; }
    float GetFadeSeconds() const { return m_fadeSeconds; }
    bool IsLooping() const { return m_looping; }
    std::int32_t GetLoopCount() const { return m_loopCount; }
    // Whether the sound replaces the channel's current one at once; when not,
    // it waits for the current one to end.
    bool Interrupts() const { return m_interrupts; }

    // The element at the path from the element's nearest document root; null
    // for an empty path, without a root, or when the path finds nothing.
    static ContentElement* FindElement(const ContentElement* element, std::string_view path);

    // The target when it is exactly a scene content, or exactly a hotspot;
    // else null.
    SceneContentElement* GetContentTarget() const;
    HotspotElement* GetHotspotTarget() const;
    // The scene definition the target belongs to, or null.
    SceneDefinition* GetOwner() const;
    // The element at the drawable path when it is a drawable of any kind,
    // else null.
    DrawableElement* GetDrawableTarget() const;
    // The element at the alternative path when it is exactly a variant
    // alternative, else null.
    WrapperElement* GetAlternative() const;

    // Null without a clip path; otherwise the holder loaded on the first
    // call and kept, also when it found no clip.
    std::shared_ptr<ObjectHolder> GetClipHolder();
    // Null without a clip path; otherwise the spec built on the first call
    // and kept, with the holder as loaded so far (the table loads every clip
    // before any spec is asked for). Delay and fade in whole milliseconds.
    SoundSpec* GetSpec();

    // The element name and a suffix.
    std::string DescribeName() const;

private:
    ContentElement* GetTarget() const { return FindElement(this, m_targetPath); }

    std::int32_t m_kind = 0;
    std::string m_targetPath;
    std::string m_drawablePath;
    std::string m_alternativePath;
    std::optional<std::string> m_channel;
    std::string m_clipPath;
    // Where the clip was named, for the message when it does not load.
    SourcePlace m_clipPlace;
    std::string m_clipName;
    float m_delaySeconds = 0.0f;
    float m_fadeSeconds = 0.0f;
    float m_volume = 1.0f;
    float m_pan = 0.5f;
    bool m_looping = true;
    std::int32_t m_loopCount = -1;
    bool m_interrupts = true;
    std::shared_ptr<ObjectHolder> m_clipHolder;
    std::optional<SoundSpec> m_spec;
};

}  // namespace game

template <>
struct engine::EnumNames<game::SoundRuleKind> {
    static constexpr std::string_view typeName = "SoundRuleKind";
    static constexpr engine::EnumMember members[] = {
        {game::SoundVocabulary::FocusKind, 0},    {game::SoundVocabulary::DrawableKind, 1},
        {game::SoundVocabulary::DefaultKind, 2},  {game::SoundVocabulary::PanelKind, 3},
        {game::SoundVocabulary::PickedUpKind, 4}, {game::SoundVocabulary::PlacedKind, 5},
    };
};
