// Named audio channels over two sound players. A channel carries at most one
// current sound: playing another sound on it fades the old one out while the
// new one fades in, playing the same sound again only re-targets its volume
// and pan, and a play with a delay is prepared at once (its voice primed,
// silent) and started once the delay has passed. Each channel's volume is its
// sound's own volume times a channel volume and a second factor, unless the
// channel is muted. The manager is driven by the scene's interval ticker.
//
// A sound's key is its channel name, "/" and its name; the game manager
// picks each voice's mixer group and pause behaviour by the key's prefix, so
// every channel name begins with the name of the mixer-group entry that
// serves it. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundPlayer.h"
#include "audio/SoundSpec.h"
#include "foundation/DebugLogger.h"
#include "foundation/IntervalTicker.h"

namespace game {

class AudioChannelManager;

// The manager's place among the ticker's listeners.
class AudioTickListener : public ITickListener {
public:
    explicit AudioTickListener(AudioChannelManager* manager) : m_manager(manager) {}
    // Updates the manager with the elapsed time; the tick count is ignored.
    void OnTick(std::int32_t tickCount, std::int64_t elapsedMs) override;

private:
    AudioChannelManager* m_manager;
};

class AudioChannelManager {
public:
    // The fixed channel table, by index: 0 unused by the scene, 1 the
    // variant sound, 2-5 one per panel on the board, 6-11 the focused
    // element, 12 a focused hotspot, 13-16 element events, 17 scene events.
    // 13 and 17 play on the second player, every other channel on the first.
    static constexpr std::array<std::string_view, 18> ChannelTable = {
        "SceneAmbience", "SceneVariant", "SceneNode1",   "SceneNode2",  "SceneNode3",  "SceneNode4",
        "SceneFocus1",   "SceneFocus2",  "SceneFocus3",  "SceneFocus4", "SceneFocus5", "SceneFocus6",
        "SceneHotspot",  "SceneEvent1",  "SceneEvent2",  "SceneEvent3", "SceneEvent4", "SceneBoard",
    };
    // Joins a channel and a sound name into a key, and the parts of a
    // player's name.
    static constexpr std::string_view Separator = "/";

    static const std::vector<std::string>& s_channelNames();
    static const std::vector<std::string>& s_nodeChannels();   // 2-5
    static const std::vector<std::string>& s_focusChannels();  // 6-11
    static const std::vector<std::string>& s_eventChannels();  // 13-16
    static DebugLogger& Log();

    // The manager of the given channels (duplicates count once), its two
    // players named prefix/AudioChannelManager1 and ...2, both inactive. Its
    // tick listener joins the ticker, which must outlive the manager; the
    // manager leaves it when destroyed.
    AudioChannelManager(const std::vector<std::string>& allowedChannels, IntervalTicker& ticker,
                        std::string_view prefix);
    ~AudioChannelManager();
    AudioChannelManager(const AudioChannelManager&) = delete;
    AudioChannelManager& operator=(const AudioChannelManager&) = delete;

    // The manager of the whole channel table; the scene controller's.
    static std::unique_ptr<AudioChannelManager> CreateWithChannelTable(IntervalTicker& ticker,
                                                                       std::string_view prefix);

    void ActivateAll();
    // Stops every voice and deactivates both players; the channel state
    // stays as it is.
    void DeactivateAll();
    void SetPaused(bool pause);
    // Every voice stops at once; no channel has a current or queued sound
    // after. Volumes, factors and mutes stay.
    void StopAll();
    // Once per scene tick: drops the sounds that ended, starts the delayed
    // plays that are due, and updates both players.
    void Update(std::int64_t elapsedMs);

    // The normal entry: ignored for a channel not allowed. A spec with a
    // delay is queued (replacing a play queued on the channel, whose voice
    // is released unless it is the new sound's); one without a delay
    // cancels a queued play (releasing its voice likewise) and plays at once
    // with the spec's fade.
    void Play(std::string_view channel, const SoundSpec& spec);
    // Switches the channel to the spec at once with the given fade; null is
    // silence, which fades the channel's sound out. Throws
    // std::invalid_argument for a channel not allowed.
    void PlayNow(std::string_view channel, const SoundSpec* spec, std::int32_t fadeMs);
    // Primes the spec's voice (silent and paused) ahead of a delayed play.
    // Throws std::invalid_argument for a channel not allowed.
    void Prepare(std::string_view channel, const SoundSpec* spec);

    // Channel + "/" + name.
    static std::string Key(std::string_view channel, std::string_view name);
    // The second player for channels 13 and 17, the first for any other.
    SoundPlayer& PlayerFor(std::string_view channel);
    const SoundPlayer& GetFirstPlayer() const { return *m_firstPlayer; }
    const SoundPlayer& GetSecondPlayer() const { return *m_secondPlayer; }
    bool IsAnyPlayerActive() const;
    bool IsPaused() const { return m_firstPlayer->IsPaused(); }
    bool HasSounds() const;
    // A current sound or a queued play on the channel.
    bool HasSound(std::string_view channel) const;
    // The channel's current sound is the one of that name.
    bool IsCurrent(std::string_view channel, std::string_view name) const;
    bool IsQueued(std::string_view channel, std::string_view name) const;
    // The key of the channel's current sound; empty when it has none.
    std::string_view GetCurrentKey(std::string_view channel) const;
    // The volume of the spec last played on the channel; 0 before any.
    float GetBaseVolume(std::string_view channel) const;
    // The volume of the queued spec; 0 when none is queued.
    float GetQueuedVolume(std::string_view channel) const;
    std::int64_t RemainingMs(std::string_view channel) const;
    // 0 when muted; otherwise base volume (1 before any play) x channel
    // volume x factor (each 1 unless set).
    float EffectiveVolume(std::string_view channel) const;

    void SetChannelVolume(std::string_view channel, float volume);
    void SetVolumeFactor(std::string_view channel, float factor);
    void SetMuted(std::string_view channel, bool muted);
    // Applies the effective volume to the channel's current sound at once.
    void RefreshVolume(std::string_view channel);

private:
    struct Channel {
        std::string name;
        SoundPlayer* player = nullptr;
        std::string currentKey;
        bool hasCurrent = false;
        std::optional<float> baseVolume;
        std::optional<float> channelVolume;
        std::optional<float> volumeFactor;
        bool muted = false;
        std::optional<SoundSpec> queued;
        std::optional<std::int64_t> queueStartMs;
    };

    Channel* Find(std::string_view channel);
    const Channel* Find(std::string_view channel) const;
    Channel& Require(std::string_view channel);
    // The key of a sound on a channel, built in a kept buffer.
    const std::string& ScratchKey(std::string_view channel, std::string_view name);
    // A queued play that is replaced or cancelled gives up its primed
    // voice, unless the voice is the channel's current sound or the one
    // about to play.
    void DropQueued(Channel& channel, std::string_view nextName);
    std::int32_t StartMs(const SoundSpec& spec) const;
    static std::int32_t Loops(const SoundSpec& spec);
    float EffectiveVolume(const Channel& channel) const;

    IntervalTicker* m_ticker;
    std::unique_ptr<SoundPlayer> m_firstPlayer;
    std::unique_ptr<SoundPlayer> m_secondPlayer;
    std::array<SoundPlayer*, 2> m_players;
    // The allowed channels in the order given, with their state.
    std::vector<Channel> m_channels;
    AudioTickListener m_listener;
    std::string m_keyScratch;
};

}  // namespace game
