// The level's sound rules: every sound-rule document is read into one table,
// which becomes the last child of the main document's root. After reading,
// the table sorts its rules once; at the end of start-up it loads every
// rule's clip. The sound director then asks it, by kind and by content
// element, which rules apply.
//
// The lookups build their indexes on first use, visiting the rules in
// document order, and keep them; keys are content elements compared by
// identity. A rule whose path finds nothing, or an element of another kind,
// is left out of the indexes that need it, without a message.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "audio/SoundRule.h"
#include "content/ContentElement.h"
#include "engine/XmlReader.h"

namespace game {

class SoundRuleTable : public ContentElement {
public:
    using RuleList = std::vector<SoundRule*>;
    using ElementIndex = std::unordered_map<const ContentElement*, RuleList>;
    using ChannelIndex = std::unordered_map<const ContentElement*, std::set<std::string>>;

    // Named and id'd by the reader.
    SoundRuleTable() = default;
    // Named in code, with an id made unique from the name; registered.
    explicit SoundRuleTable(std::string name);

    std::string_view GetElementName() const override;
    // Rules, and comments. A rule that does not read (no volume or pan) is
    // reported by the reader and left out; the table reads on.
    bool ReadChild(engine::XmlReader& reader) override;

    // Appends the rule and adds it as a child.
    void AddRule(std::shared_ptr<SoundRule> rule);
    // Files the rules by kind: the last default rule becomes the table's,
    // panel rules without owner become the variant rules. Once all documents
    // are read and the table is in the document (the rules' paths lead from
    // the root).
    void SortRules();
    // Loads every rule's clip, in order; true.
    bool PreloadClips();

    // Every rule read, in document order.
    const std::vector<std::shared_ptr<SoundRule>>& GetRules() const { return m_rules; }

    // The rules of a key, in document order, or null when the key has none.
    // Focus rules by scene content.
    const RuleList* GetElementRules(const ContentElement* element);
    // Focus rules without scene-content target by owner (hotspot and scene
    // definition targets).
    const RuleList* GetOwnerRules(const ContentElement* owner);
    // Focus rules by hotspot.
    const RuleList* GetHotspotRules(const ContentElement* hotspot);
    // Panel rules by scene content.
    const RuleList* GetElementPanelRules(const ContentElement* element);
    // Panel rules without scene-content target by owner.
    const RuleList* GetOwnerPanelRules(const ContentElement* owner);
    // Drawable-event rules by drawable.
    const RuleList* GetDrawableRules(const ContentElement* drawable);
    // The scene-event rules of kind 4 or 5.
    const RuleList* GetEventRules(std::int32_t kind);
    // Owner to the logical channel names its rules use.
    const ChannelIndex& GetOwnerChannels();

    // The last default rule; null before SortRules or without one.
    SoundRule* GetDefaultRule() const { return m_defaultRule; }
    // Panel rules without owner, in document order.
    const RuleList& GetVariantRules() const { return m_variantRules; }

private:
    static const RuleList* Find(const ElementIndex& index, const ContentElement* key);
    // Builds the index once from the rules each chooser gives a key for.
    template <class Chooser>
    const ElementIndex& Index(std::optional<ElementIndex>& index, Chooser choose);

    std::vector<std::shared_ptr<SoundRule>> m_rules;
    SoundRule* m_defaultRule = nullptr;
    std::optional<ElementIndex> m_elementRules;
    std::optional<ElementIndex> m_ownerRules;
    std::optional<ElementIndex> m_hotspotRules;
    std::optional<ElementIndex> m_elementPanelRules;
    std::optional<ElementIndex> m_ownerPanelRules;
    std::optional<ElementIndex> m_drawableRules;
    RuleList m_variantRules;
    std::optional<std::map<std::int32_t, RuleList>> m_eventRules;
    std::optional<ChannelIndex> m_ownerChannels;
};

}  // namespace game
