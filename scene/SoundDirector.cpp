/*
 * Turns scene events into sounds by looking up rules in a rule table and playing their specs on
 * the audio channels. Small listener objects forward panel, board and variant events here. Each
 * panel on the board holds a node channel of its own while there are enough, and the one active
 * panel drives the whole set of focus channels. The maps, the free channels, the active panel and
 * the last focus element are shared by these paths, so the order of updates matters. Without a
 * rule table the lookups find nothing.
 */
#include "scene/SoundDirector.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioChannelManager.h"
#include "content/ContentUtil.h"
#include "content/NodeDefinition.h"
#include "content/SceneContentElement.h"
#include "content/SceneDefinition.h"
#include "engine/Debug.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"

namespace game {
namespace {

// These channels are picked by position, so reordering the channel table moves their sounds to
// other channels.
constexpr std::string_view kVariantChannel = AudioChannelManager::ChannelTable[1];
constexpr std::string_view kHotspotChannel = AudioChannelManager::ChannelTable[12];
constexpr std::string_view kBoardChannel = AudioChannelManager::ChannelTable[17];

constexpr std::int32_t kStopFadeMs = 1000;
// The fade of focus sounds that follow a change of the shown content.
constexpr std::int32_t kContentFocusFadeMs = 10;

// The focus channels in the order logical channels are paired with them.
// Views of the channel table's names, so that sorting them moves no text.
const std::vector<std::string_view>& SortedFocusChannels() {
    // Built once, on the first call. The views borrow the table's strings, which must stay alive
    // and unchanged for as long as this list is used.
    static const std::vector<std::string_view> names = [] {
        const std::vector<std::string>& table = AudioChannelManager::s_focusChannels();
        std::vector<std::string_view> sorted(table.begin(), table.end());
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    return names;
}

const SceneDefinition* OwnerOf(const ContentElement* element) {
    return ContentUtil::ParentAs<SceneDefinition>(element);
}

// Takes the first of the names left; false when none is.
bool TakeFirst(std::vector<std::string_view>& names, std::string_view& taken) {
    if (names.empty()) return false;
    taken = names.front();
    names.erase(names.begin());
    return true;
}

// A name that is no longer in the list is not an error; the list then stays as it is.
void Remove(std::vector<std::string_view>& names, std::string_view name) {
    auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) names.erase(found);
}

}  // namespace

const SoundDirector::SpecMap SoundDirector::s_noSounds;

// ---- Listeners ---------------------------------------------------------------------

void SoundDirectorSceneListener::OnBoardChanged(SceneController& controller) {
    (void)controller;
    m_director->AssignNodeChannels();
}

void SoundDirectorSceneListener::OnNodeAdded(SceneController& controller, SceneNode& node) {
    (void)controller;
    m_director->OnNodeAdded(node);
}

void SoundDirectorSceneListener::OnNodeRemoved(SceneController& controller, SceneNode& node) {
    (void)controller;
    m_director->OnNodeRemoved(node);
}

void SoundDirectorNodeListener::OnNodeChanged(SceneNode& node) { m_director->UpdateNodeSound(node); }

// Passing false lets the focus sounds run on when the panel still shows the same scene content.
void SoundDirectorNodeListener::OnStatesChanged(SceneNode& node) { m_director->OnNodeFocus(node, false); }

// A change of placement is what makes a panel the active one.
void SoundDirectorNodeListener::OnPlacementChanged(SceneNode& node) { m_director->OnNodeActivated(node); }

void SoundDirectorNodeListener::OnPlaybackStarted(SceneNode& node, DrawableElement& drawable) {
    (void)node;
    m_director->PlayDrawableEventSound(&drawable);
}

void SoundDirectorVariantListener::OnVariantChanged(VariantSelector& selector, ListElement& variant) {
    (void)selector;
    (void)variant;
    // The arguments are not needed because the director reads all current choices from the
    // selector again.
    m_director->OnVariantsChanged();
}

// ---- Life ------------------------------------------------------------------------------

SoundDirector::SoundDirector(AudioChannelManager& channels, VariantSelector& selector)
    : m_sceneListener(this),
      m_nodeListener(this),
      m_variantListener(this),
      m_freeNodeChannels(AudioChannelManager::s_nodeChannels().begin(), AudioChannelManager::s_nodeChannels().end()),
      m_channels(&channels),
      m_selector(&selector) {
    // The selector now holds a pointer into this object, and the destructor calls the selector to
    // take it back, so the selector must outlive the director.
    m_selector->AddListener(&m_variantListener);
}

SoundDirector::SoundDirector(SceneController& controller, AudioChannelManager& channels, VariantSelector& selector)
    : SoundDirector(channels, selector) {
    Attach(&controller);
}

SoundDirector::~SoundDirector() {
    // Attaching null only unregisters. It has to happen while the listener members still exist,
    // since the controller and its panels point at them.
    Attach(nullptr);
    m_selector->RemoveListener(&m_variantListener);
}

// Unregisters from the old controller before registering with the new one, so attaching the same
// controller twice leaves one registration. Only listeners are set up here: node channels are
// handed out by the next board or panel event, or by SetRuleTable.
void SoundDirector::Attach(SceneController* controller) {
    if (SceneController* current = m_controller.Get()) {
        current->RemoveListener(&m_sceneListener);
        for (const auto& [definition, node] : current->GetNodes()) {
            if (node != nullptr) node->RemoveListener(&m_nodeListener);
        }
    }
    // The active panel belongs to the controller it came from.
    if (m_controller.Get() != controller) m_activeNode = nullptr;
    m_controller = controller;
    if (controller == nullptr) return;
    controller->AddListener(&m_sceneListener);
    for (const auto& [definition, node] : controller->GetNodes()) {
        if (node != nullptr) node->AddListener(&m_nodeListener);
    }
}

// Works on the controller passed in rather than on the stored handle, because the handle may
// already give null by the time a controller says goodbye.
void SoundDirector::Leave(SceneController& controller) {
    controller.RemoveListener(&m_sceneListener);
    for (const auto& [definition, node] : controller.GetNodes()) {
        if (node != nullptr) node->RemoveListener(&m_nodeListener);
    }
    // A live controller of another scene is still followed.
    SceneController* current = m_controller.Get();
    if (current == nullptr || current == &controller) {
        m_controller.Reset();
        m_activeNode = nullptr;
    }
}

// ---- Playing -------------------------------------------------------------------

void SoundDirector::PlayOnChannel(std::string_view channel, const SoundSpec* spec, bool interrupts) {
    if (spec == nullptr) {
        engine::Debug::LogError(NoSpecMessage);
        return;
    }
    AudioChannelManager& channels = *m_channels;
    const bool current = channels.IsCurrent(channel, spec->GetName());
    if (current && spec->GetVolume() == channels.GetBaseVolume(channel)) return;
    // A queued sound whose volume differs is handed to Play again at once, without working out a
    // new wait.
    if (channels.IsQueued(channel, spec->GetName())) {
        if (spec->GetVolume() == channels.GetQueuedVolume(channel)) return;
    } else if (!current && !interrupts) {
        const std::int64_t remaining = channels.RemainingMs(channel);
        if (remaining > 0) {
            // Waits for the current sound to end, and at least its own delay.
            SoundSpec waiting = *spec;
            // With 800 ms remaining, a delay of 200 ms becomes 800, while a delay of 1500 ms stays
            // 1500.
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
    // The channel maps come first because the focus sounds applied below read them, and the old
    // maps belong to the old table's owners.
    RebuildChannelMaps();
    // The positions index the old table's rule lists and mean nothing in the new ones.
    m_eventPositions.clear();
    // Forced, because the same content can have other sounds under the new table.
    if (SceneNode* active = LiveActiveNode()) OnNodeFocus(*active, true);
    AssignNodeChannels();
    ResetPlayedOnce();
}

// ---- The board -------------------------------------------------------------------------

void SoundDirector::OnNodeAdded(SceneNode& node) {
    // Attach registers only with the panels that exist at that time; later ones are registered
    // here.
    node.AddListener(&m_nodeListener);
    AssignNodeChannels();
}

void SoundDirector::OnNodeRemoved(SceneNode& node) {
    node.RemoveListener(&m_nodeListener);
    // The panel goes once its listeners have heard: the director must not
    // keep it. A panel that leaves the scene has left the board.
    if (m_activeNode == &node) {
        m_activeNode = nullptr;
        ApplyFocusSounds(nullptr, kStopFadeMs);
    }
    AssignNodeChannels();
}

void SoundDirector::OnNodeActivated(SceneNode& node) {
    // Must be set before OnNodeFocus, which ignores every panel but the active one.
    m_activeNode = &node;
    OnNodeFocus(node, false);
    // Runs after the focus sounds on purpose: if the panel has just left the board, this silences
    // them again and clears the focus element, so the same content starts afresh when the panel
    // returns.
    UpdateAllNodeSounds();
}

// The view points into the map's own string and is valid only until that entry is erased. It is
// empty when the panel has no channel.
std::string_view SoundDirector::GetNodeChannel(const NodeDefinition* definition) const {
    auto found = m_nodeChannels.find(definition);
    return found == m_nodeChannels.end() ? std::string_view() : std::string_view(found->second);
}

void SoundDirector::FreeNodeChannel(const NodeDefinition* definition) {
    auto found = m_nodeChannels.find(definition);
    if (found == m_nodeChannels.end()) return;
    // The entry owns the name, so the name is moved out before the entry is erased; it is still
    // needed for the free set and for the stop.
    const std::string channel = std::move(found->second);
    m_nodeChannels.erase(found);
    m_freeNodeChannels.insert(channel);
    StopChannel(channel);
}

// Brings the channel assignments in line with the board. Each node channel is either free or held
// by one definition. Panels gone from the scene give theirs back first, then panels on the board
// take a free one and panels off the board release theirs, and finally all board panels are
// updated with the result.
void SoundDirector::AssignNodeChannels() {
    SceneController* controller = m_controller.Get();
    if (controller == nullptr) return;
    const SceneController::NodeTable& nodes = controller->GetNodes();
    // A panel that left the scene while on the board never reported leaving
    // it: its channel would keep playing and stay taken for good.
    for (auto entry = m_nodeChannels.begin(); entry != m_nodeChannels.end();) {
        const NodeDefinition* definition = entry->first;
        // Advanced before the entry can be freed, because FreeNodeChannel erases it from the map
        // being walked.
        ++entry;
        bool present = false;
        for (const auto& [key, node] : nodes) {
            if (node != nullptr && node->GetDefinition() == definition) {
                present = true;
                break;
            }
        }
        if (!present) FreeNodeChannel(definition);
    }
    for (const auto& [key, node] : nodes) {
        if (node == nullptr) continue;
        const NodeDefinition* definition = node->GetDefinition();
        const bool assigned = m_nodeChannels.contains(definition);
        if (node->IsOnBoard()) {
            // When no channel is free the panel simply gets no entry. It stays silent, since
            // UpdateNodeSound stops at an empty channel name, and it is considered again on the
            // next call.
            if (!assigned && !m_freeNodeChannels.empty()) {
                auto first = m_freeNodeChannels.begin();
                m_nodeChannels.emplace(definition, *first);
                m_freeNodeChannels.erase(first);
            }
        } else if (assigned) {
            FreeNodeChannel(definition);
        }
    }
    UpdateAllNodeSounds();
}

void SoundDirector::UpdateAllNodeSounds() {
    SceneController* controller = m_controller.Get();
    if (controller == nullptr) return;
    // The focus channels belong to the active panel alone, so they fade out once it is off the
    // board.
    if (m_activeNode != nullptr && !m_activeNode->IsOnBoard()) ApplyFocusSounds(nullptr, kStopFadeMs);
    for (const auto& [key, node] : controller->GetNodes()) {
        if (node != nullptr && node->IsOnBoard()) UpdateNodeSound(*node);
    }
}

void SoundDirector::UpdateNodeSound(SceneNode& node) {
    // A busy panel keeps the sound it has until a later update finds it idle.
    if (node.IsBusy()) return;
    const SceneContentElement* content = node.GetContentAncestor();
    SoundRule* rule = content != nullptr ? PanelRuleFor(content) : nullptr;
    const std::string_view channel = GetNodeChannel(node.GetDefinition());
    if (channel.empty()) return;
    // Counted as played only once it can play: a panel is placed before the
    // board change that gives it its channel.
    if (rule != nullptr && !rule->IsLooping() && !m_playedOnce.insert(rule->GetName()).second) rule = nullptr;
    if (const SoundSpec* spec = rule != nullptr ? rule->GetSpec() : nullptr) {
        PlayOnChannel(channel, spec, rule->Interrupts());
        return;
    }
    // Nothing of its own to play: the channel's sound fades out.
    const SoundSpec silence = SoundSpec::Silence();
    // A rule without a clip still decides whether the silence may cut in; with no rule at all it
    // always may.
    PlayOnChannel(channel, &silence, rule != nullptr ? rule->Interrupts() : true);
}

// The element's own rules win over those of its owning scene, and an empty list counts as no list.
// Just the first rule is used, and the chosen variants are not consulted.
SoundRule* SoundDirector::PanelRuleFor(const ContentElement* element) const {
    if (m_rules == nullptr) return nullptr;
    if (const SoundRuleTable::RuleList* rules = m_rules->GetElementPanelRules(element)) {
        if (!rules->empty()) return rules->front();
    }
    if (const SoundRuleTable::RuleList* rules = m_rules->GetOwnerPanelRules(OwnerOf(element))) {
        if (!rules->empty()) return rules->front();
    }
    return nullptr;
}

void SoundDirector::OnNodeFocus(SceneNode& node, bool forced) {
    if (&node != m_activeNode) return;
    ContentElement* content = node.GetContent();
    if (content == nullptr) return;
    if (const auto* hotspot = dynamic_cast<const HotspotElement*>(content)) {
        PlayHotspotSound(hotspot, 0);
        // Applies the sounds of the element the hotspot refers to and remembers that element. When
        // the panel then arrives at it, the comparison below finds the same element and the sounds
        // continue without being applied again.
        ApplyFocusSounds(hotspot->GetPrimaryRef(), hotspot->GetDurationPercent());
    } else if (dynamic_cast<const SceneContentElement*>(content) != nullptr) {
        // Forced calls skip the comparison, because rules or variants may have changed while the
        // content did not.
        if (forced || !ContentElement::SameElement(content, m_focusElement)) {
            ApplyFocusSounds(content, kContentFocusFadeMs);
        }
    }
}

// Pairs each owner's logical channel names, in sorted order, with the sorted physical focus
// channels. With physical channels a, b and c, the logical names rain and wind get a and b. The
// pairing is fixed per owner, so a logical channel keeps its physical one as the panel moves
// between that owner's elements. Logical names beyond the number of physical channels get no
// entry.
void SoundDirector::RebuildChannelMaps() {
    m_channelMaps.clear();
    if (m_rules == nullptr) return;
    const std::vector<std::string_view>& physical = SortedFocusChannels();
    for (const auto& [owner, names] : m_rules->GetOwnerChannels()) {
        // The set is sorted already.
        if (names.empty()) continue;
        ChannelMap& map = m_channelMaps[owner];
        std::size_t i = 0;
        for (auto name = names.begin(); name != names.end() && i < physical.size(); ++name, ++i) {
            map.emplace(*name, std::string(physical[i]));
        }
    }
}

const SoundDirector::ChannelMap* SoundDirector::GetChannelMap(const ContentElement* owner) const {
    auto found = m_channelMaps.find(owner);
    return found == m_channelMaps.end() ? nullptr : &found->second;
}

// A rule tied to no alternative counts at all times; any other counts only while its alternative
// is chosen.
bool SoundDirector::Counts(const SoundRule& rule) const {
    const WrapperElement* alternative = rule.GetAlternative();
    return alternative == nullptr || m_selector->IsChosen(alternative);
}

// Works out which spec each physical focus channel should play for an element. Owner rules and
// then element rules are gathered by logical channel, next the logical channels are translated
// into physical ones, and last the specs without a channel fill whatever is left.
SoundDirector::SpecMap SoundDirector::FocusSpecs(const ContentElement* element) {
    if (m_rules == nullptr) return s_noSounds;

    // Logical channel to its spec, in the order the channels first came.
    std::vector<std::pair<std::string, SoundSpec>> byChannel;
    std::vector<SoundSpec> unplaced;
    // A linear search over a vector is used because the order of arrival must be kept; it decides
    // who gets a spare channel first.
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
        // If the owner plays a clip on rain at volume 0.8 and the element has a rule for rain
        // without a clip at volume 0.3, the owner's clip goes on at 0.3.
        if (adjusts && entry != byChannel.end() && rule.GetClipPath().empty()) {
            entry->second.SetVolume(rule.GetVolume());
            entry->second.SetPan(rule.GetPan());
            return;
        }
        if (spec == nullptr) return;
        if (entry != byChannel.end()) {
            // The later rule replaces the earlier one. As owner rules are taken first, an
            // element's clip overrides its owner's on the same channel.
            entry->second = *spec;
        } else {
            byChannel.emplace_back(channel, *spec);
        }
    };

    const SceneDefinition* owner = OwnerOf(element);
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
    // A copy, because names are struck off as they are given out.
    std::vector<std::string_view> physical = SortedFocusChannels();
    // Without a map for the owner, specs bound to a logical channel are left out; those without a
    // channel are still placed below.
    if (const ChannelMap* map = owner != nullptr ? GetChannelMap(owner) : nullptr) {
        for (auto& [logical, spec] : byChannel) {
            std::string_view target;
            auto mapped = map->find(logical);
            if (mapped != map->end()) {
                target = mapped->second;
                Remove(physical, target);
            } else if (!TakeFirst(physical, target)) {
                continue;
            }
            result.insert_or_assign(std::string(target), std::move(spec));
        }
    }
    for (SoundSpec& spec : unplaced) {
        std::string_view target;
        // With three physical channels and one used above, two of these specs are placed and a
        // third ends the loop.
        if (!TakeFirst(physical, target)) break;
        result.insert_or_assign(std::string(target), std::move(spec));
    }
    for (auto& [channel, spec] : result) spec.SetRandomStart(true);
    return result;
}

// Replaces the whole set of focus sounds: each focus channel gets its new spec or, when there is
// none, null with the same fade. Nothing from the previous element is left playing unless the new
// specs include it.
void SoundDirector::ApplyFocusSounds(const ContentElement* element, std::int32_t fadeMs) {
    const SpecMap specs = element != nullptr ? FocusSpecs(element) : SpecMap();
    for (const std::string& channel : AudioChannelManager::s_focusChannels()) {
        auto found = specs.find(channel);
        m_channels->PlayNow(channel, found != specs.end() ? &found->second : nullptr, fadeMs);
    }
    // Also stored when null, so that content shown after a silence is not mistaken for content
    // already playing.
    m_focusElement = element;
}

void SoundDirector::PlayHotspotSound(const HotspotElement* hotspot, std::int32_t fadeMs) {
    if (m_rules == nullptr) return;
    const SoundRuleTable::RuleList* rules = m_rules->GetHotspotRules(hotspot);
    if (rules == nullptr) return;
    SoundRule* chosen = nullptr;
    for (SoundRule* rule : *rules) {
        // There is no break: the last rule that counts wins, so a later variant rule overrides an
        // earlier general one.
        if (Counts(*rule)) chosen = rule;
    }
    const SoundSpec* spec = chosen != nullptr ? chosen->GetSpec() : nullptr;
    if (spec == nullptr) return;
    // Looping is switched off on a copy, which leaves the table's spec as it was.
    SoundSpec once = *spec;
    once.SetLooping(false);
    m_channels->PlayNow(kHotspotChannel, &once, fadeMs);
}

void SoundDirector::PlayEvent(std::int32_t kind) {
    if (m_rules == nullptr) return;
    const SoundRuleTable::RuleList* rules = m_rules->GetEventRules(kind);
    if (rules == nullptr || rules->empty()) return;
    // The first event of a kind creates its entry at position 0.
    std::size_t& position = m_eventPositions[kind];
    if (position >= rules->size()) position = 0;
    const SoundSpec* spec = (*rules)[position]->GetSpec();
    // A rule without clip holds its turn: the event stays on it.
    if (spec == nullptr) return;
    SoundSpec once = *spec;
    once.SetLooping(false);
    m_channels->PlayNow(kBoardChannel, &once, 0);
    // With three rules, successive events play 0, 1, 2 and then 0 again.
    position = (position + 1) % rules->size();
}

void SoundDirector::PlayDrawableEventSound(const ContentElement* drawable) {
    if (m_rules == nullptr) return;
    const SoundRuleTable::RuleList* rules = m_rules->GetDrawableRules(drawable);
    if (rules == nullptr || rules->empty()) return;
    const SoundSpec* spec = rules->front()->GetSpec();
    if (spec == nullptr) return;
    for (const std::string& channel : AudioChannelManager::s_eventChannels()) {
        // Takes the first event channel without a sound. When all are occupied the sound is
        // skipped rather than cutting another off.
        if (m_channels->HasSound(channel)) continue;
        SoundSpec once = *spec;
        once.SetLooping(false);
        PlayOnChannel(channel, &once, true);
        return;
    }
}

// ---- Variants ----------------------------------------------------------------------

SoundRule* SoundDirector::VariantRuleFor(const ContentElement* alternative) const {
    // A null alternative is turned away here; otherwise it could match a rule that has none.
    if (m_rules == nullptr || alternative == nullptr) return nullptr;
    for (SoundRule* rule : m_rules->GetVariantRules()) {
        if (ContentElement::SameElement(rule->GetAlternative(), alternative)) return rule;
    }
    return nullptr;
}

void SoundDirector::PlayVariantSound() {
    SoundRule* rule = nullptr;
    for (const auto& [variant, alternative] : m_selector->GetChoices()) {
        rule = VariantRuleFor(alternative);
        // Stops at the first choice that has a rule. If that rule has been played already, later
        // choices are not tried and nothing plays.
        if (rule != nullptr) break;
    }
    if (rule == nullptr) return;
    // Uses the same set of names as the panel sounds, so a name played there is not played again
    // here.
    if (!m_playedOnce.insert(rule->GetName()).second) return;
    PlayOnChannel(kVariantChannel, rule->GetSpec(), rule->Interrupts());
}

void SoundDirector::OnVariantsChanged() {
    // Forced, because the content is unchanged while the rules that count for it may differ. Panel
    // sounds need no update, as their lookup does not depend on the choices.
    if (SceneNode* active = LiveActiveNode()) OnNodeFocus(*active, true);
    PlayVariantSound();
}

}  // namespace game
