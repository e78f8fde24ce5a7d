// Decides what the scene sounds like: it plays the specs of the level's sound
// rules on the named channels of the scene's audio channels, following the
// scene controller, every panel and the variant selector.
//
//   - each panel on the board gets one of the four node channels and plays
//     its panel rule's sound there;
//   - the active panel's shown content plays its focus sounds on the six
//     focus channels, a shown hotspot also on the hotspot channel;
//   - scene events (a panel picked up, a panel placed) play their rules in
//     turn on the board channel;
//   - a playback of a drawable on a panel plays the drawable's rule on a free
//     event channel;
//   - a newly chosen variant alternative plays its variant rule once on the
//     variant channel.
//
// Whenever a play changes a spec for that one play (looping off, a longer
// delay, another volume and pan, a random start), it changes a copy: a rule's
// own spec keeps the rule's values.
//
// The director keeps plain pointers to the rule table and the focused
// element; whoever replaces the level content sets the new table (or none)
// before the old content goes. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "audio/SoundRuleTable.h"
#include "audio/SoundSpec.h"
#include "content/ContentElement.h"
#include "content/HotspotElement.h"
#include "content/VariantSelector.h"
#include "engine/Object.h"
#include "scene/ISceneListener.h"
#include "scene/ISceneNodeListener.h"

namespace game {

class AudioChannelManager;
class NodeDefinition;
class SceneController;
class SceneNode;
class SoundDirector;

// The director's place among the scene controller's listeners: panels come
// and go, and the board changes.
class SoundDirectorSceneListener : public ISceneListener {
public:
    explicit SoundDirectorSceneListener(SoundDirector* director) : m_director(director) {}
    void OnBoardChanged(SceneController& controller) override;
    void OnNodeAdded(SceneController& controller, SceneNode& node) override;
    void OnNodeRemoved(SceneController& controller, SceneNode& node) override;

private:
    SoundDirector* m_director;
};

// The director's place among every panel's listeners.
class SoundDirectorNodeListener : public ISceneNodeListener {
public:
    explicit SoundDirectorNodeListener(SoundDirector* director) : m_director(director) {}
    void OnNodeChanged(SceneNode& node) override;
    void OnStatesChanged(SceneNode& node) override;
    void OnPlacementChanged(SceneNode& node) override;
    void OnPlaybackStarted(SceneNode& node, DrawableElement& drawable) override;

private:
    SoundDirector* m_director;
};

// The director's place among the variant selector's listeners.
class SoundDirectorVariantListener : public IVariantListener {
public:
    explicit SoundDirectorVariantListener(SoundDirector* director) : m_director(director) {}
    void OnVariantChanged(VariantSelector& selector, ListElement& variant) override;

private:
    SoundDirector* m_director;
};

// A fixed copy of a set of channel names.
class ChannelNameArray {
public:
    explicit ChannelNameArray(const std::vector<std::string>& names) : m_names(names) {}
    const std::vector<std::string>& GetNames() const { return m_names; }

private:
    std::vector<std::string> m_names;
};

class SoundDirector {
public:
    // Focus channel to the spec it plays, each a copy made for the play.
    using SpecMap = std::map<std::string, SoundSpec, std::less<>>;
    // Logical channel to focus channel.
    using ChannelMap = std::map<std::string, std::string, std::less<>>;

    // The error line of a play without spec.
    static constexpr std::string_view NoSpecMessage = "Sound director: a sound without clip cannot be played";

    // What FocusSpecs gives without a rule table.
    static const SpecMap s_noSounds;

    // Plays through the channels and follows the selector, both of which
    // outlive the director; joins the selector's listeners. Without a
    // controller there is no board: no panel sounds, no focus.
    SoundDirector(AudioChannelManager& channels, VariantSelector& selector);
    // The same, attached to the controller (the scene's own channels and
    // selector).
    SoundDirector(SceneController& controller, AudioChannelManager& channels, VariantSelector& selector);
    // Leaves the selector, and the controller and its panels while the
    // controller lives.
    ~SoundDirector();
    SoundDirector(const SoundDirector&) = delete;
    SoundDirector& operator=(const SoundDirector&) = delete;

    // ---- Called by the scene ---------------------------------------------------

    // Leaves the current controller (unless it was destroyed) and its
    // panels, and follows the new one (null: none) and every panel it has.
    void Attach(SceneController* controller);
    // Leaves the controller and its panels even though its handle reads as
    // destroyed: the controller that owns the director calls it as it goes.
    void Leave(SceneController& controller);
    SceneController* GetController() const { return m_controller.Get(); }

    // Takes the level's rules (null for none): rebuilds the channel maps,
    // starts every scene event at its first rule, sounds the board as it is
    // (the active panel's focus, the node channels and sounds) and forgets
    // the sounds played once.
    void SetRuleTable(SoundRuleTable* table);
    SoundRuleTable* GetRuleTable() const { return m_rules; }
    // Forgets which once-only sounds have played.
    void ResetPlayedOnce() { m_playedOnce.clear(); }
    // The next rule of the scene event (4 a panel picked up, 5 placed), at
    // once on the board channel; nothing without rules for the kind.
    void PlayEvent(std::int32_t kind);
    // The variant rule of the first chosen alternative that has one, once
    // per rule name, on the variant channel.
    void PlayVariantSound();

    // ---- The director's steps ---------------------------------------------------

    // Gives each panel on the board without node channel a free one, in the
    // controller's panel order, and takes back (fading out) the channels of
    // panels off the board; then UpdateAllNodeSounds.
    void AssignNodeChannels();
    // Fades the focus out when the active panel has left the board, then
    // updates every panel on the board.
    void UpdateAllNodeSounds();
    // The panel rule of the panel's shown content on its node channel
    // (silence without one); nothing while the panel is busy. A rule that
    // does not loop plays once per name.
    void UpdateNodeSound(SceneNode& node);
    // The first panel rule of the element, else of its owner; or null.
    SoundRule* PanelRuleFor(const ContentElement* element) const;
    // For the active panel only: a shown hotspot plays its sound and moves
    // the focus to the content it leads to; a shown scene content becomes
    // the focused element when it is another one (or when forced).
    void OnNodeFocus(SceneNode& node, bool forced);
    // The node channel of the definition; empty when it has none.
    std::string_view GetNodeChannel(const NodeDefinition* definition) const;
    SceneNode* GetActiveNode() const { return m_activeNode; }

    // The common way to play on a node, variant or event channel: nothing
    // when the same sound already plays (or waits) at that volume; a sound
    // that does not interrupt waits for the channel's current one to end.
    // A null spec is logged and plays nothing.
    void PlayOnChannel(std::string_view channel, const SoundSpec* spec, bool interrupts);
    // Fades the channel out over a second.
    void StopChannel(std::string_view channel);
    // Switches every focus channel to the element's focus sounds (null: to
    // silence) with the fade, and makes the element the focused one.
    void ApplyFocusSounds(const ContentElement* element, std::int32_t fadeMs);
    // The element's focus sounds by focus channel: the rules of its owner
    // (the scene definition it belongs to), then its own, each counting only
    // while its alternative (if any) is chosen; logical channels go to the
    // focus channels the owner's map gives, sounds without channel to the
    // focus channels left.
    SpecMap FocusSpecs(const ContentElement* element);
    // The last chosen focus rule of the hotspot, without looping, at once
    // on the hotspot channel.
    void PlayHotspotSound(const HotspotElement* hotspot, std::int32_t fadeMs);
    // The drawable's first rule, without looping, on the first event
    // channel with nothing on it; nothing when all are busy.
    void PlayDrawableEventSound(const ContentElement* drawable);
    // The first variant rule of the alternative, or null.
    SoundRule* VariantRuleFor(const ContentElement* alternative) const;
    // For each rule owner, its logical channels (sorted) paired with the
    // focus channels (sorted); the seventh and later get none.
    void RebuildChannelMaps();
    // The active panel's focus sounds again, then the variant sound.
    void OnVariantsChanged();
    // The panel reports it was activated (placed on the board, given a
    // hotspot to play, ...): it becomes the active panel.
    void OnNodeActivated(SceneNode& node);
    // A panel joins the scene: it is followed, and the board sounded again.
    void OnNodeAdded(SceneNode& node);
    // A panel leaves the scene: it is no longer followed, the focus fades
    // out when it was the active one, and the board is sounded again.
    void OnNodeRemoved(SceneNode& node);

    const ContentElement* GetFocusElement() const { return m_focusElement; }
    // Null when the owner has no logical channels.
    const ChannelMap* GetChannelMap(const ContentElement* owner) const;

private:
    bool Counts(const SoundRule& rule) const;
    // The active panel while its controller lives, else null.
    SceneNode* LiveActiveNode() const { return m_controller.Get() != nullptr ? m_activeNode : nullptr; }
    // Takes the node channel back from the definition and fades it out.
    void FreeNodeChannel(const NodeDefinition* definition);

    SoundDirectorSceneListener m_sceneListener;
    SoundDirectorNodeListener m_nodeListener;
    SoundDirectorVariantListener m_variantListener;
    // Compared as pointers only, never followed: a definition may be gone.
    std::map<const NodeDefinition*, std::string> m_nodeChannels;
    std::unordered_map<const ContentElement*, ChannelMap> m_channelMaps;
    // Taken lowest first.
    std::set<std::string, std::less<>> m_freeNodeChannels;
    engine::Ref<SceneController> m_controller;
    AudioChannelManager* m_channels;
    VariantSelector* m_selector;
    std::map<std::int32_t, std::size_t> m_eventPositions;
    SoundRuleTable* m_rules = nullptr;
    const ContentElement* m_focusElement = nullptr;
    SceneNode* m_activeNode = nullptr;
    std::set<std::string, std::less<>> m_playedOnce;
};

}  // namespace game
