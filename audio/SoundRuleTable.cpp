/*
 * Reads the rules of a level, owns them in reading order and finds them by target, owner, drawable
 * or event kind. SortRules picks out the default and variant rules after reading; the other
 * lookups each build an index on first use and keep it, so rules have to be added before the first
 * lookup. The indexes hold plain pointers into m_rules. Their lists keep the reading order, on
 * which callers rely when the first or last rule wins.
 */
#include "audio/SoundRuleTable.h"

#include <algorithm>

#include "audio/SoundVocabulary.h"
#include "content/ContentMessages.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"

namespace game {
namespace {

namespace words = SoundVocabulary;

constexpr std::string_view kNotARule1 = "Not a sound rule: ";
constexpr std::string_view kNotARule2 = " \"";
constexpr std::string_view kNotARule3 = "\"";


// Kinds are compared as plain numbers because a rule may hold a number outside the enum.
constexpr std::int32_t kFocus = static_cast<std::int32_t>(SoundRuleKind::Focus);
constexpr std::int32_t kDrawableEvent = static_cast<std::int32_t>(SoundRuleKind::DrawableEvent);
constexpr std::int32_t kDefault = static_cast<std::int32_t>(SoundRuleKind::Default);
constexpr std::int32_t kPanel = static_cast<std::int32_t>(SoundRuleKind::Panel);
constexpr std::int32_t kPickedUp = static_cast<std::int32_t>(SoundRuleKind::PickedUp);
constexpr std::int32_t kPlaced = static_cast<std::int32_t>(SoundRuleKind::Placed);

// After a rule that did not read: the rest of its element, so that the
// table's loop goes on with the rule's next sibling rather than meeting the
// rule's own children and end tag.
void PassOverRest(engine::XmlReader& reader, int depth) {
    // The reader still stands on the rule's start tag, as when its attributes were refused, so the
    // whole element is consumed.
    if (reader.NodeType() == engine::XmlNodeType::Element && reader.Depth() == depth) {
        XmlContentReader::ConsumeElement(reader);
        return;
    }
    // At this depth or above on another node, the rule's content is already behind the reader, and
    // reading on would run into its siblings.
    if (reader.Depth() <= depth) return;
    // From inside the rule, for example on a child at depth 2 of a rule at depth 1, it reads up to
    // the end tag at depth 1 and stays on it. A failed read means no end tag will come.
    while (!(reader.NodeType() == engine::XmlNodeType::EndElement && reader.Depth() == depth)) {
        if (!reader.Read()) return;
    }
}

}  // namespace

SoundRuleTable::SoundRuleTable(std::string name) { SetNameWithUniqueId(std::move(name)); }

std::string_view SoundRuleTable::GetElementName() const { return words::RuleTableElement; }

bool SoundRuleTable::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogContentError(reader, std::string(kNotARule1) + engine::XmlNodeTypeName(reader.NodeType()) +
                                    std::string(kNotARule2) + reader.Name() + std::string(kNotARule3));
        return false;
    }
    if (reader.Name() != words::RuleElement) return false;  // the reading loop reports it
    // Noted before ReadElement moves the reader, since PassOverRest needs the depth of the rule
    // itself.
    const int depth = reader.Depth();
    auto rule = std::make_shared<SoundRule>();
    if (rule->ReadElement(reader)) {
        AddRule(std::move(rule));
    } else {
        PassOverRest(reader, depth);
    }
    // A rule that did not read still counts as handled: it is left out and the table goes on.
    return true;
}

void SoundRuleTable::AddRule(std::shared_ptr<SoundRule> rule) {
    // The copy for m_rules has to be made before the move below empties the pointer.
    m_rules.push_back(rule);
    AddChild(std::move(rule));
}

void SoundRuleTable::SortRules() {
    // Sorting again files the same rules again, not twice.
    m_variantRules.clear();
    for (const auto& rule : m_rules) {
        if (rule->GetKind() == kDefault) {
            // With several default rules the last one read is kept.
            m_defaultRule = rule.get();
        } else if (rule->GetKind() == kPanel && rule->GetOwner() == nullptr) {
            m_variantRules.push_back(rule.get());
        }
    }
}

bool SoundRuleTable::PreloadClips() {
    // Called for its side effect: each rule keeps its holder, which GetSpec later copies into the
    // spec. This must therefore run before any spec is asked for.
    for (const auto& rule : m_rules) rule->GetClipHolder();
    return true;
}

const SoundRuleTable::RuleList* SoundRuleTable::Find(const ElementIndex& index, const ContentElement* key) {
    auto found = index.find(key);
    return found == index.end() ? nullptr : &found->second;
}

template <class Chooser>
const SoundRuleTable::ElementIndex& SoundRuleTable::Index(std::optional<ElementIndex>& index, Chooser choose) {
    // The optional tells an index not yet built from one that is built and empty, so a table
    // without matching rules is scanned only once.
    if (!index) {
        index.emplace();
        for (const auto& rule : m_rules) {
            // A null key means the rule does not belong in this index. No list is ever filed under
            // null, so looking up a null element finds nothing.
            if (const ContentElement* key = choose(*rule)) (*index)[key].push_back(rule.get());
        }
    }
    return *index;
}

const SoundRuleTable::RuleList* SoundRuleTable::GetElementRules(const ContentElement* element) {
    return Find(Index(m_elementRules,
                      [](const SoundRule& rule) -> const ContentElement* {
                          return rule.GetKind() == kFocus ? rule.GetContentTarget() : nullptr;
                      }),
                element);
}

const SoundRuleTable::RuleList* SoundRuleTable::GetOwnerRules(const ContentElement* owner) {
    return Find(Index(m_ownerRules,
                      [](const SoundRule& rule) -> const ContentElement* {
                          // Rules for a scene content are left to GetElementRules. A hotspot is
                          // not a scene content, so its rule is filed here under the scene as well
                          // as in GetHotspotRules.
                          if (rule.GetKind() != kFocus || rule.GetContentTarget() != nullptr) return nullptr;
                          return rule.GetOwner();
                      }),
                owner);
}

const SoundRuleTable::RuleList* SoundRuleTable::GetHotspotRules(const ContentElement* hotspot) {
    return Find(Index(m_hotspotRules,
                      [](const SoundRule& rule) -> const ContentElement* {
                          return rule.GetKind() == kFocus ? rule.GetHotspotTarget() : nullptr;
                      }),
                hotspot);
}

const SoundRuleTable::RuleList* SoundRuleTable::GetElementPanelRules(const ContentElement* element) {
    return Find(Index(m_elementPanelRules,
                      [](const SoundRule& rule) -> const ContentElement* {
                          return rule.GetKind() == kPanel ? rule.GetContentTarget() : nullptr;
                      }),
                element);
}

const SoundRuleTable::RuleList* SoundRuleTable::GetOwnerPanelRules(const ContentElement* owner) {
    return Find(Index(m_ownerPanelRules,
                      [](const SoundRule& rule) -> const ContentElement* {
                          // A panel rule without owner gives a null key and is not filed here; it
                          // is found among the variant rules instead.
                          if (rule.GetKind() != kPanel || rule.GetContentTarget() != nullptr) return nullptr;
                          return rule.GetOwner();
                      }),
                owner);
}

const SoundRuleTable::RuleList* SoundRuleTable::GetDrawableRules(const ContentElement* drawable) {
    return Find(Index(m_drawableRules,
                      [](const SoundRule& rule) -> const ContentElement* {
                          return rule.GetKind() == kDrawableEvent ? rule.GetDrawableTarget() : nullptr;
                      }),
                drawable);
}

const SoundRuleTable::RuleList* SoundRuleTable::GetEventRules(std::int32_t kind) {
    if (!m_eventRules) {
        m_eventRules.emplace();
        for (const auto& rule : m_rules) {
            // Only these two kinds are filed, so asking for any other, such as 3, gives null.
            if (rule->GetKind() == kPickedUp || rule->GetKind() == kPlaced) {
                (*m_eventRules)[rule->GetKind()].push_back(rule.get());
            }
        }
    }
    auto found = m_eventRules->find(kind);
    return found == m_eventRules->end() ? nullptr : &found->second;
}

const SoundRuleTable::ChannelIndex& SoundRuleTable::GetOwnerChannels() {
    if (!m_ownerChannels) {
        m_ownerChannels.emplace();
        for (const auto& rule : m_rules) {
            if (!rule->GetChannel()) continue;
            // Rules of every kind add their channel. The set drops duplicates and sorts, so wind,
            // rain, wind becomes rain, wind, and that order decides which physical channel each
            // name gets.
            if (const ContentElement* owner = rule->GetOwner()) (*m_ownerChannels)[owner].insert(*rule->GetChannel());
        }
    }
    return *m_ownerChannels;
}

}  // namespace game
