// Sound definitions: content elements that name clips and group them.
//
//   <sound-clip id="rain" format="1" clip="ambient/rain.wav" volume="0.6" pan="0.5"/>
//   <sound-list id="weather" format="1">
//     <first><sound-clip .../></first>
//     <second><sound-set ...><items>...</items></sound-set></second>
//   </sound-list>
//   <sound-target id="door-sound" format="1" target="door" loop="false"
//                 volume="1" pan="0.5" first-value="0" second-value="100" channel="doors"/>
//
// The lists hold sound definitions of any kind. Nothing in the game plays a
// definition yet: the sound director plays the sound rules.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentElement.h"
#include "content/ElementRef.h"
#include "engine/XmlReader.h"

namespace game {

class SoundDefinition : public ContentElement {
public:
    using DefinitionList = std::vector<std::shared_ptr<SoundDefinition>>;

    // The definition of the element under the reader, read; null (and one
    // log line) for an element of no definition kind, which is passed over
    // whole, and null when the read fails.
    static std::shared_ptr<SoundDefinition> Create(engine::XmlReader& reader);

protected:
    SoundDefinition() = default;

    // Reads the list element under the reader into the list and adds the
    // items as children.
    void ReadDefinitions(engine::XmlReader& reader, DefinitionList& list);
    // The refusal of a child node that is not an element: one log line.
    static bool RefuseNode(const engine::XmlReader& reader);
};

class SoundListDefinition : public SoundDefinition {
public:
    std::string_view GetElementName() const override;
    bool ParseAttributes(Attributes& attributes) override;
    bool ReadChild(engine::XmlReader& reader) override;

    const DefinitionList& GetFirstList() const { return m_firstList; }
    const DefinitionList& GetSecondList() const { return m_secondList; }

private:
    DefinitionList m_firstList;
    DefinitionList m_secondList;
};

class SoundSetDefinition : public SoundDefinition {
public:
    std::string_view GetElementName() const override;
    bool ParseAttributes(Attributes& attributes) override;
    bool ReadChild(engine::XmlReader& reader) override;

    const DefinitionList& GetItems() const { return m_items; }

private:
    DefinitionList m_items;
};

// Play values for one content element. The two integers are the content's
// to use; nothing in the game reads them.
class SoundTargetDefinition : public SoundDefinition {
public:
    std::string_view GetElementName() const override;
    // The loop flag, volume, pan and both integers are required.
    bool ParseAttributes(Attributes& attributes) override;

    // Null when the reference finds nothing.
    ContentElement* GetTarget() const { return m_target.Get(); }
    bool IsLooping() const { return m_looping; }
    float GetVolume() const { return m_volume; }
    float GetPan() const { return m_pan; }
    std::int32_t GetFirstValue() const { return m_firstValue; }
    std::int32_t GetSecondValue() const { return m_secondValue; }
    // Nothing when absent.
    const std::optional<std::string>& GetChannel() const { return m_channel; }

private:
    ElementRef<ContentElement> m_target;
    bool m_looping = false;
    float m_volume = 0.0f;
    float m_pan = 0.0f;
    std::int32_t m_firstValue = 0;
    std::int32_t m_secondValue = 0;
    std::optional<std::string> m_channel;
};

}  // namespace game
