/*
 * Keeps two volumes for each group, one driven by snapshots and one set by script, and computes
 * gains from whichever is in force. StartTransition records a start and a target for each group,
 * and AdvanceAll, called by the frame loop, then moves the snapshot-driven value between them.
 * SetFloat and ClearFloat switch which of the two volumes is reported, without touching a running
 * transition. A mixer enters a shared registry when constructed and leaves it when destroyed,
 * which is how AdvanceAll reaches it. Groups and snapshots are destroyed along with their mixer.
 */
#include "engine/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/Debug.h"

namespace engine {
namespace {

// Every live mixer, so that the frame loop can advance their transitions.
std::vector<AudioMixer*>& Mixers() {
    // Allocated once and never freed, so a mixer destroyed during program exit still finds the
    // list.
    static auto* mixers = new std::vector<AudioMixer*>();
    return *mixers;
}

float ClampDb(float decibels) { return std::clamp(decibels, AudioMixerGroup::kMinDb, AudioMixerGroup::kMaxDb); }

}  // namespace

// --- groups

float AudioMixerGroup::DbToGain(float decibels) {
    // The negated comparison also turns NaN into silence. At -80 dB the formula below would still
    // give 0.0001, so the cut-off is what makes the bottom of the range truly silent.
    if (!(decibels > kMinDb)) return 0.0f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(decibels) / 20.0));
}

float AudioMixerGroup::gain() const {
    float gain = 1.0f;
    // The tree is made top-down, so it has no cycle.
    for (const AudioMixerGroup* g = this; g != nullptr; g = g->parent()) {
        // Gains multiply while decibels add: a group at -20 dB under a master at -20 dB gives 0.1
        // * 0.1 = 0.01. Once one level is silent, the levels above cannot change the result.
        gain *= DbToGain(g->volume());
        if (gain == 0.0f) break;
    }
    return gain;
}

// --- snapshots

float AudioMixerSnapshot::GetGroupVolume(const AudioMixerGroup* group) const {
    if (group == nullptr) return 0.0f;
    const int id = group->GetInstanceID();
    for (const auto& [groupId, decibels] : volumes_) {
        if (groupId == id) return decibels;
    }
    return 0.0f;
}

bool AudioMixerSnapshot::SetGroupVolume(const AudioMixerGroup* group, float decibels) {
    AudioMixer* mixer = audioMixer();
    // NaN has to be refused here because std::clamp would let it through; infinities are accepted
    // and clamped to the range.
    if (group == nullptr || mixer == nullptr || !mixer->Owns(group) || std::isnan(decibels)) {
        Debug::LogError("AudioMixerSnapshot \"" + name() + "\": SetGroupVolume takes a volume of a group of its own mixer");
        return false;
    }
    const int id = group->GetInstanceID();
    for (auto& [groupId, value] : volumes_) {
        if (groupId == id) {
            value = ClampDb(decibels);
            return true;
        }
    }
    volumes_.emplace_back(id, ClampDb(decibels));
    return true;
}

void AudioMixerSnapshot::TransitionTo(float timeToReach) {
    if (AudioMixer* mixer = audioMixer()) mixer->StartTransition(this, timeToReach);
}

// --- the mixer

AudioMixer* AudioMixer::Create(std::string name) {
    auto* mixer = Object::New<AudioMixer>();
    mixer->set_name(std::move(name));
    auto* master = Object::New<AudioMixerGroup>();
    master->set_name("Master");
    master->mixer_ = mixer;
    master->path_ = "Master";
    mixer->master_ = master;
    mixer->groups_.emplace_back(master);
    return mixer;
}

AudioMixer::AudioMixer() {
    registryIndex_ = static_cast<int>(Mixers().size());
    Mixers().push_back(this);
}

AudioMixer::~AudioMixer() {
    if (registryIndex_ < 0) return;
    // Removes in constant time by moving the last mixer into the freed slot and correcting its
    // index, so the registry keeps no order. When this mixer is itself the last, the moves write
    // to itself and only the pop matters.
    std::vector<AudioMixer*>& mixers = Mixers();
    AudioMixer* last = mixers.back();
    mixers[static_cast<std::size_t>(registryIndex_)] = last;
    last->registryIndex_ = registryIndex_;
    mixers.pop_back();
    registryIndex_ = -1;
}

void AudioMixer::OnDestroyObject() {
    for (Ref<AudioMixerSnapshot>& snapshot : snapshots_) {
        if (snapshot) Object::DestroyImmediate(snapshot.Get());
    }
    // A parent exists before its children are added, so going backwards destroys children before
    // their parents and the master group last.
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) {
        if (*it) Object::DestroyImmediate(it->Get());
    }
    snapshots_.clear();
    groups_.clear();
    parameters_.clear();
}

bool AudioMixer::Owns(const AudioMixerGroup* group) const {
    return group != nullptr && group->IsAlive() && group->mixer_.Get() == this;
}

AudioMixerGroup* AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent) {
    if (parent == nullptr) parent = master();
    if (!Owns(parent) || name.find('/') != std::string::npos || name.empty()) {
        Debug::LogError("AudioMixer \"" + this->name() + "\": cannot add the group \"" + name +
                        "\" (an empty name, a name with '/', or a parent of another mixer)");
        return nullptr;
    }
    auto* group = Object::New<AudioMixerGroup>();
    // The path must be built before the name is moved away. It is written only at creation, so it
    // is the parent's path at that moment plus this name.
    group->path_ = parent->path() + "/" + name;
    group->set_name(std::move(name));
    group->mixer_ = this;
    group->parent_ = parent;
    groups_.emplace_back(group);
    return group;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroup*> found;
    for (const Ref<AudioMixerGroup>& group : groups_) {
        // This is a plain substring test, so "Mus" also matches "Master/Music", and "Master"
        // matches all groups because each path starts with it.
        if (group && group->path().find(subPath) != std::string::npos) found.push_back(group.Get());
    }
    return found;
}

AudioMixerSnapshot* AudioMixer::AddSnapshot(std::string name) {
    auto* snapshot = Object::New<AudioMixerSnapshot>();
    snapshot->set_name(std::move(name));
    snapshot->mixer_ = this;
    for (const Ref<AudioMixerGroup>& group : groups_) {
        // Captures the snapshot-driven value, not volume(), so a level a script has set does not
        // leak into the snapshot.
        if (group) snapshot->volumes_.emplace_back(group->GetInstanceID(), group->snapshotDb_);
    }
    snapshots_.emplace_back(snapshot);
    return snapshot;
}

AudioMixerSnapshot* AudioMixer::FindSnapshot(std::string_view name) const {
    // Names need not be unique; the earliest snapshot made with the name wins.
    for (const Ref<AudioMixerSnapshot>& snapshot : snapshots_) {
        if (snapshot && snapshot->name() == name) return snapshot.Get();
    }
    return nullptr;
}

// Null means either that the name is not exposed or that its group is gone; the callers treat both
// as failure.
AudioMixerGroup* AudioMixer::FindParameter(std::string_view name) const {
    for (const auto& [parameter, group] : parameters_) {
        if (parameter == name) return group.Get();
    }
    return nullptr;
}

bool AudioMixer::ExposeParameter(std::string name, AudioMixerGroup* group) {
    // Compares the names themselves, so a name stays taken even when its group no longer exists.
    // The same group may be exposed under several names, which then share one value.
    const bool taken = std::any_of(parameters_.begin(), parameters_.end(),
                                   [&name](const auto& entry) { return entry.first == name; });
    if (taken || !Owns(group) || name.empty()) {
        Debug::LogError("AudioMixer \"" + this->name() + "\": cannot expose the parameter \"" + name +
                        "\" (the name is empty or taken, or the group is not this mixer's)");
        return false;
    }
    parameters_.emplace_back(std::move(name), group);
    return true;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    AudioMixerGroup* group = FindParameter(name);
    if (group == nullptr || std::isnan(value)) return false;
    group->scriptOwned_ = true;
    group->scriptDb_ = ClampDb(value);
    return true;
}

// Reads the value in force, whether a script or a snapshot set it; value is left untouched on
// failure.
bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const AudioMixerGroup* group = FindParameter(name);
    if (group == nullptr) return false;
    value = group->volume();
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    AudioMixerGroup* group = FindParameter(name);
    if (group == nullptr) return false;
    // The snapshot-driven value kept moving while the script's was in force, so the group jumps
    // straight to where the transitions have brought it.
    group->scriptOwned_ = false;
    return true;
}

void AudioMixer::StartTransition(AudioMixerSnapshot* snapshot, float seconds) {
    current_ = snapshot;
    for (Ref<AudioMixerGroup>& group : groups_) {
        if (!group) continue;
        // Starting from the present value lets a new transition interrupt a running one without a
        // jump.
        group->fromDb_ = group->snapshotDb_;
        // The target is copied, so SetGroupVolume on this snapshot later does not affect the
        // transition already under way.
        group->toDb_ = snapshot->GetGroupVolume(group.Get());
    }
    transitionLength_ = seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
    transitionLeft_ = transitionLength_;
    // Advance returns early when no time is left, so an instant change has to be applied here. NaN
    // and negative times also end up here as 0.
    if (transitionLength_ == 0.0) {
        for (Ref<AudioMixerGroup>& group : groups_) {
            if (group) group->snapshotDb_ = group->toDb_;
        }
    }
}

void AudioMixer::Advance(double seconds) {
    // Time left above 0 implies a length above 0, which keeps the division below valid.
    if (transitionLeft_ <= 0.0 || !(seconds > 0.0)) return;
    transitionLeft_ = std::max(0.0, transitionLeft_ - seconds);
    // Example: going from 0 to -20 dB over 2 s, after 0.5 s there are 1.5 s left, t is 0.25 and
    // the group stands at -5 dB.
    const double t = 1.0 - transitionLeft_ / transitionLength_;
    for (Ref<AudioMixerGroup>& group : groups_) {
        if (!group) continue;
        // The last step assigns the target itself, so rounding cannot leave a group slightly off
        // it.
        group->snapshotDb_ = transitionLeft_ == 0.0
                                 ? group->toDb_
                                 : static_cast<float>(group->fromDb_ + (group->toDb_ - group->fromDb_) * t);
    }
}

void AudioMixer::AdvanceAll(double seconds) {
    // By index: advancing runs no game code, so the list cannot change.
    std::vector<AudioMixer*>& mixers = Mixers();
    for (std::size_t i = 0; i < mixers.size(); ++i) mixers[i]->Advance(seconds);
}

}  // namespace engine
