// The audio mixer: a tree of groups that sources play into, each with a
// volume in decibels, exposed parameters that scripts set by name, and
// snapshots the mixer moves between over time. Headless: the mixer computes
// the gain each group gives; a device plays nothing yet. Main thread only.
//
// Volumes lie in -80..20 dB; -80 dB or less is silence. A snapshot holds a
// volume for every group; TransitionTo moves every group linearly, in
// decibels, from where it stands to the snapshot's volume over the given
// seconds of unscaled time, advanced once per frame. Once a script sets an
// exposed parameter, snapshots no longer move it (they go on moving the
// value it returns to on ClearFloat).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace engine {

class AudioMixer;
class AudioMixerSnapshot;

class AudioMixerGroup : public Object {
public:
    // Null once the mixer is destroyed (its groups go with it).
    AudioMixer* audioMixer() const { return mixer_.Get(); }
    // Null for the master group.
    AudioMixerGroup* parent() const { return parent_.Get(); }
    // The names from the master group down, joined with '/': "Master/Music".
    const std::string& path() const { return path_; }

    // The group's own volume in decibels, as it stands this frame.
    float volume() const { return scriptOwned_ ? scriptDb_ : snapshotDb_; }
    // The linear gain the group and all its ancestors give together: 0 when
    // any of them is at -80 dB or less, else the product of 10^(dB / 20).
    float gain() const;

    static constexpr float kMinDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;
    // 0 at -80 dB or less, else 10^(dB / 20).
    static float DbToGain(float decibels);

private:
    friend class AudioMixer;
    friend class AudioMixerSnapshot;

    Ref<AudioMixer> mixer_;
    Ref<AudioMixerGroup> parent_;
    std::string path_;
    // The value the snapshots drive, and the transition it is on.
    float snapshotDb_ = 0.0f;
    float fromDb_ = 0.0f;
    float toDb_ = 0.0f;
    // Set through an exposed parameter: snapshots no longer move it.
    bool scriptOwned_ = false;
    float scriptDb_ = 0.0f;
};

class AudioMixerSnapshot : public Object {
public:
    // Null once the mixer is destroyed.
    AudioMixer* audioMixer() const { return mixer_.Get(); }

    // The group's volume in this snapshot: what it was when the snapshot
    // was made (0 dB for a group added since), until set here.
    float GetGroupVolume(const AudioMixerGroup* group) const;
    // Clamped to -80..20 dB; false (logged) for a group of another mixer.
    bool SetGroupVolume(const AudioMixerGroup* group, float decibels);

    // Moves the mixer to this snapshot over timeToReach seconds (at once
    // for 0 or less). A transition that is running is replaced, from where
    // the groups stand.
    void TransitionTo(float timeToReach);

private:
    friend class AudioMixer;
    Ref<AudioMixer> mixer_;
    // By group instance id.
    std::vector<std::pair<int, float>> volumes_;
};

class AudioMixer : public Object {
public:
    // A mixer with its master group ("Master", 0 dB) and no snapshot.
    static AudioMixer* Create(std::string name);
    // Use Create: a mixer made directly has no master group.
    AudioMixer();
    ~AudioMixer() override;

    AudioMixerGroup* master() const { return master_.Get(); }
    // A new group at 0 dB under parent (the master group when null); null
    // (logged) for a parent of another mixer or a name with a '/'.
    AudioMixerGroup* AddGroup(std::string name, AudioMixerGroup* parent = nullptr);
    // The groups whose path contains subPath, in the order they were made
    // ("Music" finds "Master/Music"; "" finds every group).
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;

    // A new snapshot holding every group's volume as it stands now.
    AudioMixerSnapshot* AddSnapshot(std::string name);
    // The snapshot of that name, or null.
    AudioMixerSnapshot* FindSnapshot(std::string_view name) const;
    // The snapshot last transitioned to, or null.
    AudioMixerSnapshot* currentSnapshot() const { return current_.Get(); }
    bool isTransitioning() const { return transitionLeft_ > 0.0; }

    // Exposes a group's volume under a parameter name; false (logged) when
    // the name is taken or the group belongs to another mixer.
    bool ExposeParameter(std::string name, AudioMixerGroup* group);
    // Sets an exposed parameter in decibels (clamped to -80..20); false for
    // a name that is not exposed or a value that is not a number.
    bool SetFloat(std::string_view name, float value);
    // The parameter's value as it stands; false for a name not exposed.
    bool GetFloat(std::string_view name, float& value) const;
    // Gives the parameter back to the snapshots: it takes the value they
    // hold for it now. False for a name not exposed.
    bool ClearFloat(std::string_view name);

    // Frame loop side: every mixer's running transition advances by the
    // frame's unscaled seconds.
    static void AdvanceAll(double seconds);

protected:
    void OnDestroyObject() override;

private:
    friend class AudioMixerSnapshot;
    void StartTransition(AudioMixerSnapshot* snapshot, float seconds);
    void Advance(double seconds);
    AudioMixerGroup* FindParameter(std::string_view name) const;
    bool Owns(const AudioMixerGroup* group) const;

    Ref<AudioMixerGroup> master_;
    std::vector<Ref<AudioMixerGroup>> groups_;
    std::vector<Ref<AudioMixerSnapshot>> snapshots_;
    std::vector<std::pair<std::string, Ref<AudioMixerGroup>>> parameters_;
    Ref<AudioMixerSnapshot> current_;
    double transitionLength_ = 0.0;
    double transitionLeft_ = 0.0;
    int registryIndex_ = -1;
};

}  // namespace engine
