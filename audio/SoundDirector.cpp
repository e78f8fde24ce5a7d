/*
 * Turns a level's sound rules into calls on the channel manager. SetRuleTable comes first: without
 * a table the rule-driven plays do nothing. FocusSpecs gathers the scene's and the element's rules
 * and places them on physical channels through the owner's map, and ApplyFocusSounds plays the
 * result; hotspot, event, drawable and variant sounds go to fixed or free channels. Variant
 * changes arrive through the listener. The specs inside the rules are cached and shared, so play
 * values are changed on copies.
 */
#include "audio/SoundDirector.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioChannelManager.h"
#include "content/ContentUtil.h"
#include "content/SceneDefinition.h"
#include "engine/Debug.h"

namespace game {
namespace {

// These are positions in the manager's table, so reordering that table moves the sounds to other
// channels.
constexpr std::string_view kVariantChannel = AudioChannelManager::ChannelTable[1];
constexpr std::string_view kHotspotChannel = AudioChannelManager::ChannelTable[12];
constexpr std::string_view kBoardChannel = AudioChannelManager::ChannelTable[17];

constexpr std::int32_t kStopFadeMs = 1000;

// The focus channels in the order logical channels are paired with them.
std::vector<std::string> SortedFocusChannels() {
    std::vector<std::string> names = AudioChannelManager::s_focusChannels();
    std::sort(names.begin(), names.end());
    return names;
}

const SceneDefinition* OwnerOf(const ContentElement* element) {
    return ContentUtil::ParentAs<SceneDefinition>(element);
}

// Takes the first of the names left; false when none is.
bool TakeFirst(std::vector<std::string>& names, std::string& taken) {
    if (names.empty()) return false;
    taken = std::move(names.front());
    names.erase(names.begin());
    return true;
}

void Remove(std::vector<std::string>& names, std::string_view name) {
    auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) names.erase(found);
}

}  // namespace

const SoundDirector::SpecMap SoundDirector::s_noSounds;

void SoundDirectorVariantListener::OnVariantChanged(VariantSelector& selector, ListElement& variant) {
    (void)selector;
    (void)variant;
    m_director->OnVariantsChanged();
}

SoundDirector::SoundDirector(AudioChannelManager& channels, VariantSelector& selector)
    : m_variantListener(this), m_channels(&channels), m_selector(&selector) {
    // The selector gets the address of a member, so the director must not move while registered,
    // and the selector must outlive it for the destructor to deregister.
    m_selector->AddListener(&m_variantListener);
}

SoundDirector::~SoundDirector() { m_selector->RemoveListener(&m_variantListener); }

// ---- Playing -------------------------------------------------------------------

void SoundDirector::PlayOnChannel(std::string_view channel, const SoundSpec* spec, bool interrupts) {
    if (spec == nullptr) {
        engine::Debug::LogError(NoSpecMessage);
        return;
    }
    AudioChannelManager& channels = *m_channels;
    const bool current = channels.IsCurrent(channel, spec->GetName());
    // The same sound at the same volume is left running. At another volume it skips the waiting
    // branch below, since that is only for a sound that is not current.
    if (current && spec->GetVolume() == channels.GetBaseVolume(channel)) return;
    if (channels.IsQueued(channel, spec->GetName())) {
        if (spec->GetVolume() == channels.GetQueuedVolume(channel)) return;
    } else if (!current && !interrupts) {
        const std::int64_t remaining = channels.RemainingMs(channel);
        if (remaining > 0) {
            // Waits for the current sound to end, and at least its own delay.
            SoundSpec waiting = *spec;
            // With 1500 ms left, a delay of 400 becomes 1500 and a delay of 2000 stays 2000.
            const float delay =
                std::max(static_cast<float>(spec->GetDelayMs()), static_cast<float>(remaining));
            waiting.SetDelayMs(static_cast<std::int32_t>(std::trunc(delay)));
            channels.Play(channel, waiting);
            return;
        }
    }
    channels.Play(channel, *spec);
}

void SoundDirector::StopChannel(std::string_view channel) { m_channels->PlayNow(channel, nullptr, kStopFadeMs); }

void SoundDirector::SetRuleTable(SoundRuleTable* table) {
    m_rules = table;
    // The maps are keyed by owner pointers and the event positions count into the old table's
    // lists, so both are renewed with the table.
    RebuildChannelMaps();
    m_eventPositions.clear();
    ResetPlayedOnce();
}

void SoundDirector::RebuildChannelMaps() {
    m_channelMaps.clear();
    if (m_rules == nullptr) return;
    const std::vector<std::string> physical = SortedFocusChannels();
    for (const auto& [owner, names] : m_rules->GetOwnerChannels()) {
        // The set is sorted already.
        if (names.empty()) continue;
        ChannelMap& map = m_channelMaps[owner];
        std::size_t i = 0;
        // Names pair up in sorted order: with channels A and B and logical names rain, snow and
        // wind, rain gets A, snow gets B and wind stays unmapped. The names come from the owner's
        // rules of any kind, so the pairing does not shift with the variant choices.
        for (auto name = names.begin(); name != names.end() && i < physical.size(); ++name, ++i) {
            map.emplace(*name, physical[i]);
        }
    }
}

const SoundDirector::ChannelMap* SoundDirector::GetChannelMap(const ContentElement* owner) const {
    auto found = m_channelMaps.find(owner);
    return found == m_channelMaps.end() ? nullptr : &found->second;
}

// An alternative path that is empty or finds no exact alternative element gives null, and such a
// rule counts under every choice.
bool SoundDirector::Counts(const SoundRule& rule) const {
    const WrapperElement* alternative = rule.GetAlternative();
    return alternative == nullptr || m_selector->IsChosen(alternative);
}

SoundDirector::SpecMap SoundDirector::FocusSpecs(const ContentElement* element) {
    if (m_rules == nullptr) return s_noSounds;

    // Logical channel to its spec, in the order the channels first came.
    std::vector<std::pair<std::string, SoundSpec>> byChannel;
    std::vector<SoundSpec> unplaced;
    auto find = [&byChannel](const std::string& channel) {
        return std::find_if(byChannel.begin(), byChannel.end(),
                            [&channel](const auto& entry) { return entry.first == channel; });
    };
    // A rule without clip has no spec and adds nothing, except that an
    // element's rule changes the volume and pan of its channel's sound.
    auto take = [&](SoundRule& rule, bool adjusts) {
        const SoundSpec* spec = rule.GetSpec();
        if (!rule.GetChannel()) {
            if (spec != nullptr) unplaced.push_back(*spec);
            return;
        }
        const std::string& channel = *rule.GetChannel();
        auto entry = find(channel);
        // If an owner rule put a clip on this channel at volume 0.8, an element rule without clip
        // and with volume 0.3 keeps that clip and plays it at 0.3.
        if (adjusts && entry != byChannel.end() && rule.GetClipPath().empty()) {
            entry->second.SetVolume(rule.GetVolume());
            entry->second.SetPan(rule.GetPan());
            return;
        }
        if (spec == nullptr) return;
        if (entry != byChannel.end()) {
            entry->second = *spec;
        } else {
            byChannel.emplace_back(channel, *spec);
        }
    };

    const SceneDefinition* owner = OwnerOf(element);
    // Owner rules go first so that the element's rules can replace or adjust them on the same
    // channel. A null owner is never a key of the index and finds nothing.
    if (const SoundRuleTable::RuleList* rules = m_rules->GetOwnerRules(owner)) {
        for (SoundRule* rule : *rules) {
            if (Counts(*rule)) take(*rule, false);
        }
    }
    if (const SoundRuleTable::RuleList* rules = m_rules->GetElementRules(element)) {
        for (SoundRule* rule : *rules) {
            if (Counts(*rule)) take(*rule, true);
        }
    }

    SpecMap result;
    std::vector<std::string> physical = SortedFocusChannels();
    // Sounds that name a logical channel need the owner's map; without one they are dropped and
    // only the unplaced ones go on.
    if (const ChannelMap* map = owner != nullptr ? GetChannelMap(owner) : nullptr) {
        for (auto& [logical, spec] : byChannel) {
            std::string target;
            auto mapped = map->find(logical);
            if (mapped != map->end()) {
                target = mapped->second;
                Remove(physical, target);
            } else if (!TakeFirst(physical, target)) {
                // A later logical name may still be mapped, so this loop goes on, while the
                // unplaced sounds below can only take free channels and stop at the first
                // shortage.
                continue;
            }
            result.insert_or_assign(std::move(target), std::move(spec));
        }
    }
    for (SoundSpec& spec : unplaced) {
        std::string target;
        if (!TakeFirst(physical, target)) break;
        result.insert_or_assign(std::move(target), std::move(spec));
    }
    for (auto& [channel, spec] : result) spec.SetRandomStart(true);
    return result;
}

void SoundDirector::ApplyFocusSounds(const ContentElement* element, std::int32_t fadeMs) {
    const SpecMap specs = element != nullptr ? FocusSpecs(element) : SpecMap();
    // Walks the focus channels rather than the specs, so that a channel the new element does not
    // use is given null instead of keeping the previous element's sound.
    for (const std::string& channel : AudioChannelManager::s_focusChannels()) {
        auto found = specs.find(channel);
        m_channels->PlayNow(channel, found != specs.end() ? &found->second : nullptr, fadeMs);
    }
    m_focusElement = element;
}

void SoundDirector::PlayHotspotSound(const HotspotElement* hotspot, std::int32_t fadeMs) {
    if (m_rules == nullptr) return;
    const SoundRuleTable::RuleList* rules = m_rules->GetHotspotRules(hotspot);
    if (rules == nullptr) return;
    SoundRule* chosen = nullptr;
    // The last rule that counts wins, even without a clip: then nothing plays and no earlier rule
    // is tried.
    for (SoundRule* rule : *rules) {
        if (Counts(*rule)) chosen = rule;
    }
    const SoundSpec* spec = chosen != nullptr ? chosen->GetSpec() : nullptr;
    if (spec == nullptr) return;
    SoundSpec once = *spec;
    once.SetLooping(false);
    m_channels->PlayNow(kHotspotChannel, &once, fadeMs);
}

void SoundDirector::PlayEvent(std::int32_t kind) {
    if (m_rules == nullptr) return;
    const SoundRuleTable::RuleList* rules = m_rules->GetEventRules(kind);
    if (rules == nullptr || rules->empty()) return;
    // Each kind has its own turn, starting at 0. Three rules play as 0, 1, 2, 0, since (2 + 1) % 3
    // is 0.
    std::size_t& position = m_eventPositions[kind];
    if (position >= rules->size()) position = 0;
    const SoundSpec* spec = (*rules)[position]->GetSpec();
    // A rule without clip holds its turn: the event stays on it.
    if (spec == nullptr) return;
    SoundSpec once = *spec;
    once.SetLooping(false);
    m_channels->PlayNow(kBoardChannel, &once, 0);
    position = (position + 1) % rules->size();
}

void SoundDirector::PlayDrawableEventSound(const ContentElement* drawable) {
    if (m_rules == nullptr) return;
    const SoundRuleTable::RuleList* rules = m_rules->GetDrawableRules(drawable);
    if (rules == nullptr || rules->empty()) return;
    const SoundSpec* spec = rules->front()->GetSpec();
    if (spec == nullptr) return;
    // The first event channel without a sound takes it; when all are taken, the sound is dropped.
    for (const std::string& channel : AudioChannelManager::s_eventChannels()) {
        if (m_channels->HasSound(channel)) continue;
        SoundSpec once = *spec;
        once.SetLooping(false);
        PlayOnChannel(channel, &once, true);
        return;
    }
}

// ---- Variants ----------------------------------------------------------------------

SoundRule* SoundDirector::VariantRuleFor(const ContentElement* alternative) const {
    if (m_rules == nullptr || alternative == nullptr) return nullptr;
    for (SoundRule* rule : m_rules->GetVariantRules()) {
        if (ContentElement::SameElement(rule->GetAlternative(), alternative)) return rule;
    }
    return nullptr;
}

void SoundDirector::PlayVariantSound() {
    SoundRule* rule = nullptr;
    // Only the first choice that has a rule is considered; if that rule has played already, later
    // choices are not tried.
    for (const auto& [variant, alternative] : m_selector->GetChoices()) {
        rule = VariantRuleFor(alternative);
        if (rule != nullptr) break;
    }
    if (rule == nullptr) return;
    // The name is recorded before playing, so a rule without clip uses up its turn too.
    if (!m_playedOnce.insert(rule->GetName()).second) return;
    PlayOnChannel(kVariantChannel, rule->GetSpec(), rule->Interrupts());
}

void SoundDirector::OnVariantsChanged() { PlayVariantSound(); }

}  // namespace game
