/*
 * Plays named sounds on a set of channels, each with at most one current and one delayed sound,
 * through two SoundPlayers that hold the voices. Play starts a sound through PlayNow, or prepares
 * and queues it if it has a delay. The ticker's listener calls Update, which frees channels whose
 * voice is gone and starts queued sounds that are due. A channel finds its voice by a key made of
 * channel and sound name. The volume controls are kept per channel and multiplied into the volume
 * its voice gets. No sound starts while both players are inactive.
 */
#include "audio/AudioChannelManager.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/AudioClip.h"
#include "engine/Debug.h"
#include "engine/Random.h"

namespace game {
namespace {

constexpr std::string_view kClassName = "AudioChannelManager";
constexpr std::string_view kFirstSuffix = "1";
constexpr std::string_view kSecondSuffix = "2";

// Both ends are included: TableRange(2, 5) gives four names.
std::vector<std::string> TableRange(std::size_t first, std::size_t last) {
    std::vector<std::string> names;
    for (std::size_t i = first; i <= last; ++i) names.emplace_back(AudioChannelManager::ChannelTable[i]);
    return names;
}

// Compares against the parts without building a key string. The exact length is checked first;
// with it, the prefix, separator and ending cannot overlap or leave a gap, so together they mean
// equality.
bool KeyIs(std::string_view key, std::string_view channel, std::string_view name) {
    return key.size() == channel.size() + AudioChannelManager::Separator.size() + name.size() &&
           key.starts_with(channel) && key.substr(channel.size()).starts_with(AudioChannelManager::Separator) &&
           key.ends_with(name);
}

[[noreturn]] void ThrowNotAllowed(std::string_view channel) {
    throw std::invalid_argument("AudioChannelManager: not one of its channels: " + std::string(channel));
}

}  // namespace

void AudioTickListener::OnTick(std::int32_t tickCount, std::int64_t elapsedMs) {
    (void)tickCount;
    m_manager->Update(elapsedMs);
}

const std::vector<std::string>& AudioChannelManager::s_channelNames() {
    // Built on the first call and never deleted, so the reference stays valid even while other
    // statics are destroyed at exit.
    static const auto* names = new std::vector<std::string>(TableRange(0, ChannelTable.size() - 1));
    return *names;
}
const std::vector<std::string>& AudioChannelManager::s_nodeChannels() {
    static const auto* names = new std::vector<std::string>(TableRange(2, 5));
    return *names;
}
const std::vector<std::string>& AudioChannelManager::s_focusChannels() {
    static const auto* names = new std::vector<std::string>(TableRange(6, 11));
    return *names;
}
const std::vector<std::string>& AudioChannelManager::s_eventChannels() {
    static const auto* names = new std::vector<std::string>(TableRange(13, 16));
    return *names;
}

DebugLogger& AudioChannelManager::Log() { return DebugLogger::ForType<AudioChannelManager>(); }

AudioChannelManager::AudioChannelManager(const std::vector<std::string>& allowedChannels, IntervalTicker& ticker,
                                         std::string_view prefix)
    : m_ticker(&ticker), m_listener(this) {
    // Both players share this base name and differ in the suffix, which keeps their names
    // distinct.
    const std::string base = std::string(prefix) + std::string(Separator) + std::string(kClassName);
    m_firstPlayer = std::make_unique<SoundPlayer>(base + std::string(kFirstSuffix));
    m_secondPlayer = std::make_unique<SoundPlayer>(base + std::string(kSecondSuffix));
    m_players = {m_firstPlayer.get(), m_secondPlayer.get()};
    m_channels.reserve(allowedChannels.size());
    for (const std::string& name : allowedChannels) {
        // A name listed twice gets one channel, the one from its first place.
        if (Find(name) != nullptr) continue;
        Channel channel;
        channel.name = name;
        // PlayerFor makes the same choice; change both together.
        const bool second = name == ChannelTable[13] || name == ChannelTable[17];
        channel.player = second ? m_secondPlayer.get() : m_firstPlayer.get();
        m_channels.push_back(std::move(channel));
    }
    // Registered last, when players and channels are complete, so that a tick never meets a
    // half-built manager.
    m_ticker->AddListener(&m_listener);
}

// Unregistering comes before the members are destroyed, so the ticker is not left with a dangling
// listener.
AudioChannelManager::~AudioChannelManager() { m_ticker->RemoveListener(&m_listener); }

std::unique_ptr<AudioChannelManager> AudioChannelManager::CreateWithChannelTable(IntervalTicker& ticker,
                                                                                 std::string_view prefix) {
    return std::make_unique<AudioChannelManager>(s_channelNames(), ticker, prefix);
}

// The pointer leads into m_channels and holds only as long as that vector does not grow.
AudioChannelManager::Channel* AudioChannelManager::Find(std::string_view channel) {
    for (Channel& c : m_channels) {
        if (c.name == channel) return &c;
    }
    return nullptr;
}

const AudioChannelManager::Channel* AudioChannelManager::Find(std::string_view channel) const {
    for (const Channel& c : m_channels) {
        if (c.name == channel) return &c;
    }
    return nullptr;
}

// Turns an unknown channel into an exception, for Prepare and PlayNow. Play, the volume controls
// and the queries use Find and put up with unknown names.
AudioChannelManager::Channel& AudioChannelManager::Require(std::string_view channel) {
    Channel* c = Find(channel);
    if (c == nullptr) ThrowNotAllowed(channel);
    return *c;
}

std::string AudioChannelManager::Key(std::string_view channel, std::string_view name) {
    std::string key;
    key.reserve(channel.size() + Separator.size() + name.size());
    key.append(channel).append(Separator).append(name);
    return key;
}

// Reuses one buffer to save an allocation per key. The next call overwrites the result, so copy it
// if it has to last.
const std::string& AudioChannelManager::ScratchKey(std::string_view channel, std::string_view name) {
    m_keyScratch.assign(channel).append(Separator).append(name);
    return m_keyScratch;
}

// --- life

void AudioChannelManager::ActivateAll() {
    for (SoundPlayer* player : m_players) player->Activate();
}

// Touches the players only; unlike StopAll, it leaves the channels' current and queued entries as
// they are.
void AudioChannelManager::DeactivateAll() {
    for (SoundPlayer* player : m_players) {
        player->StopAll();
        player->Deactivate();
    }
}

void AudioChannelManager::SetPaused(bool pause) {
    for (SoundPlayer* player : m_players) player->SetPaused(pause);
}

// Volumes, factors and mutes outlive this; only the sounds are forgotten.
void AudioChannelManager::StopAll() {
    for (SoundPlayer* player : m_players) player->StopAll();
    for (Channel& c : m_channels) {
        c.hasCurrent = false;
        c.queued.reset();
        c.queueStartMs.reset();
    }
}

void AudioChannelManager::Update(std::int64_t elapsedMs) {
    // A delay that has already begun keeps running while both players are inactive, since it is
    // measured against elapsedMs; its sound starts on the first active tick after it is due.
    if (!IsAnyPlayerActive()) return;
    // Sounds whose voice was released (played out, or faded out and
    // stopped) leave their channel.
    for (Channel& c : m_channels) {
        // This has to come before the queued plays: with a stale hasCurrent, PlayNow would take a
        // finished sound of the same name for one still playing and merely adjust its volume and
        // pan.
        if (c.hasCurrent && !c.player->Contains(c.currentKey)) c.hasCurrent = false;
    }
    // Delayed plays count from the first tick after the request.
    for (Channel& c : m_channels) {
        if (!c.queued) continue;
        // With a delay of 500 and a first tick at 1000, the sound starts on the first tick at 1500
        // or later.
        if (!c.queueStartMs) c.queueStartMs = elapsedMs;
        if (elapsedMs < *c.queueStartMs + c.queued->GetDelayMs()) continue;
        // The spec is moved out and the queue cleared first, so the channel does not hold the
        // sound as both queued and current.
        SoundSpec spec = std::move(*c.queued);
        c.queued.reset();
        c.queueStartMs.reset();
        PlayNow(c.name, &spec, spec.GetFadeMs());
    }
    // Runs last, so that voices started in this tick are updated in it too.
    for (SoundPlayer* player : m_players) player->Update();
}

// --- playing

std::int32_t AudioChannelManager::StartMs(const SoundSpec& spec) const {
    if (!spec.IsRandomStart() || !spec.GetClipHolder()) return 0;
    const auto* clip = spec.GetClipHolder()->GetValueAs<engine::AudioClip>();
    if (clip == nullptr) return 0;
    const auto lengthMs = static_cast<std::int32_t>(std::trunc(clip->length() * 1000.0f));
    // The start falls within the first half of the clip: a length of 10.5 s gives 10500 ms and a
    // range from 0 to 5250.
    return engine::Random::Range(0, lengthMs / 2);
}

std::int32_t AudioChannelManager::Loops(const SoundSpec& spec) { return spec.IsLooping() ? spec.GetLoopCount() : 1; }

// Forgets the waiting play and stops the voice prepared for it. If the next play has the same
// name, that voice is left alone, as it goes by the same key.
void AudioChannelManager::DropQueued(Channel& channel, std::string_view nextName) {
    if (!channel.queued) return;
    const std::string& queuedName = channel.queued->GetName();
    if (queuedName != nextName) {
        const std::string& key = ScratchKey(channel.name, queuedName);
        // A queued repeat of the current sound shares its key; stopping it would cut off what is
        // being heard.
        if (!(channel.hasCurrent && channel.currentKey == key) && channel.player->Contains(key)) {
            channel.player->Stop(key, 0);
        }
    }
    channel.queued.reset();
    channel.queueStartMs.reset();
}

void AudioChannelManager::Play(std::string_view channel, const SoundSpec& spec) {
    Channel* c = Find(channel);
    if (c == nullptr) return;
    if (Log().IsEnabled()) Log().Log("Play " + spec.GetName() + " on " + std::string(channel));
    if (spec.GetDelayMs() != 0) {
        // The waiting start of a play already queued here stays.
        std::optional<std::int64_t> start = c->queueStartMs;
        // DropQueued clears the start time, hence the copy. Replacing a queued play therefore does
        // not restart the wait: if it began at 1000 and the new delay is 800, the new sound is due
        // at 1800.
        DropQueued(*c, spec.GetName());
        c->queueStartMs = start;
        Prepare(channel, &spec);
        c->queued = spec;
        return;
    }
    DropQueued(*c, spec.GetName());
    PlayNow(channel, &spec, spec.GetFadeMs());
}

void AudioChannelManager::Prepare(std::string_view channel, const SoundSpec* spec) {
    if (!IsAnyPlayerActive()) return;
    // Declared at function level because spec may point to it until the end.
    const SoundSpec silence = SoundSpec::Silence();
    if (spec == nullptr) spec = &silence;
    Channel& c = Require(channel);
    const std::string& key = ScratchKey(channel, spec->GetName());
    if (c.hasCurrent && c.currentKey == key) {
        engine::Debug::LogError("AudioChannelManager: " + key + " is already playing; it is not prepared again");
        return;
    }
    if (!spec->GetClipHolder()) return;
    // The volume still rests on the channel's last base volume, or 1 if there was none; PlayNow
    // takes over the spec's own when the sound starts.
    c.player->PlayPrimed(key, spec->GetClipHolder(), StartMs(*spec), Loops(*spec), EffectiveVolume(c),
                         spec->GetPan());
}

void AudioChannelManager::PlayNow(std::string_view channel, const SoundSpec* spec, std::int32_t fadeMs) {
    if (!IsAnyPlayerActive()) return;
    const SoundSpec silence = SoundSpec::Silence();
    if (spec == nullptr) spec = &silence;
    Channel& c = Require(channel);
    SoundPlayer& player = *c.player;
    // Must be set before EffectiveVolume is called below, which multiplies it in.
    c.baseVolume = spec->GetVolume();
    const std::string& key = ScratchKey(channel, spec->GetName());
    if (c.hasCurrent && c.currentKey == key) {
        // The same sound: only its volume and pan follow; it plays on.
        player.FadeVolume(key, fadeMs, EffectiveVolume(c));
        player.FadePan(key, fadeMs, spec->GetPan());
        return;
    }
    if (c.hasCurrent) {
        // The old sound fades out over the time the new one fades in.
        player.Stop(c.currentKey, fadeMs);
        // Cleared before the new sound is tried, so a refused play does not leave the old one as
        // current.
        c.hasCurrent = false;
    }
    // Without a clip, as with silence, the call only ends what was playing, and the channel is
    // left with no current sound.
    if (!spec->GetClipHolder()) {
        player.Stop(key, fadeMs);
        return;
    }
    if (!player.Play(key, spec->GetClipHolder(), StartMs(*spec), Loops(*spec), fadeMs, EffectiveVolume(c),
                     spec->GetPan())) {
        return;  // refused and logged by the player: the channel stays without a sound
    }
    // A copy is needed, as key refers to the shared scratch buffer.
    c.currentKey.assign(key);
    c.hasCurrent = true;
}

// --- queries

bool AudioChannelManager::IsAnyPlayerActive() const {
    return m_firstPlayer->IsActive() || m_secondPlayer->IsActive();
}

SoundPlayer& AudioChannelManager::PlayerFor(std::string_view channel) {
    return channel == ChannelTable[13] || channel == ChannelTable[17] ? *m_secondPlayer : *m_firstPlayer;
}

bool AudioChannelManager::HasSounds() const {
    for (const Channel& c : m_channels) {
        if (c.hasCurrent || c.queued) return true;
    }
    // A sound fading out has already left its channel but still has a voice, so the players are
    // asked as well.
    return m_firstPlayer->HasVoices() || m_secondPlayer->HasVoices();
}

bool AudioChannelManager::HasSound(std::string_view channel) const {
    const Channel* c = Find(channel);
    return c != nullptr && (c->hasCurrent || c->queued);
}

bool AudioChannelManager::IsCurrent(std::string_view channel, std::string_view name) const {
    const Channel* c = Find(channel);
    return c != nullptr && c->hasCurrent && KeyIs(c->currentKey, channel, name);
}

bool AudioChannelManager::IsQueued(std::string_view channel, std::string_view name) const {
    const Channel* c = Find(channel);
    return c != nullptr && c->queued && c->queued->GetName() == name;
}

// The view points into the channel's own string, so it is good only until another sound starts
// there; it is empty if nothing is current.
std::string_view AudioChannelManager::GetCurrentKey(std::string_view channel) const {
    const Channel* c = Find(channel);
    return c != nullptr && c->hasCurrent ? std::string_view(c->currentKey) : std::string_view();
}

// Gives 0 before the first play, whereas EffectiveVolume counts a missing base volume as 1.
float AudioChannelManager::GetBaseVolume(std::string_view channel) const {
    const Channel* c = Find(channel);
    return c != nullptr && c->baseVolume ? *c->baseVolume : 0.0f;
}

float AudioChannelManager::GetQueuedVolume(std::string_view channel) const {
    const Channel* c = Find(channel);
    return c != nullptr && c->queued ? c->queued->GetVolume() : 0.0f;
}

std::int64_t AudioChannelManager::RemainingMs(std::string_view channel) const {
    const Channel* c = Find(channel);
    return c != nullptr && c->hasCurrent ? c->player->RemainingMs(c->currentKey) : 0;
}

// Mute wins over everything; parts that were never set count as 1. A base of 0.8 with channel
// volume 0.5 and factor 0.5 gives 0.2.
float AudioChannelManager::EffectiveVolume(const Channel& c) const {
    if (c.muted) return 0.0f;
    float volume = c.baseVolume.value_or(1.0f);
    if (c.channelVolume) volume *= *c.channelVolume;
    if (c.volumeFactor) volume *= *c.volumeFactor;
    return volume;
}

float AudioChannelManager::EffectiveVolume(std::string_view channel) const {
    const Channel* c = Find(channel);
    if (c == nullptr) return 1.0f;
    return EffectiveVolume(*c);
}

// --- volume controls

void AudioChannelManager::SetChannelVolume(std::string_view channel, float volume) {
    // The value is kept even if nothing is playing, so later sounds on the channel start with it.
    if (Channel* c = Find(channel)) {
        c->channelVolume = volume;
        RefreshVolume(channel);
    }
}

void AudioChannelManager::SetVolumeFactor(std::string_view channel, float factor) {
    if (Channel* c = Find(channel)) {
        c->volumeFactor = factor;
        RefreshVolume(channel);
    }
}

void AudioChannelManager::SetMuted(std::string_view channel, bool muted) {
    if (Channel* c = Find(channel)) {
        c->muted = muted;
        RefreshVolume(channel);
    }
}

void AudioChannelManager::RefreshVolume(std::string_view channel) {
    Channel* c = Find(channel);
    if (c == nullptr || !c->hasCurrent) return;
    const float volume = EffectiveVolume(*c);
    // A fade time of 0 applies the volume without a ramp. Only the current sound is adjusted; a
    // queued one gets its volume worked out afresh in PlayNow.
    for (SoundPlayer* player : m_players) player->FadeVolume(c->currentKey, 0, volume);
}

}  // namespace game
