// A component that plays one audio clip: volume, stereo pan, pitch, loop,
// mute, a playback position, and the mixer group it plays into. Headless:
// a playing source advances its position with the frame clock (the frame's
// unscaled seconds times the pitch, at the start of every frame) and stops
// at its clip's end unless it loops; no device plays it yet. Main thread
// only.
//
//   Play        starts from the position set with set_time since the last
//               start, otherwise from 0; a source without a clip, or one that
//               is not active and enabled, does not play (the latter logged).
//   PlayDelayed the same after a delay in seconds; it counts as playing
//               while it waits, its position staying where it starts.
//   Stop        stops and rewinds to 0.
//   Pause       holds a playing source where it is; UnPause resumes only a
//               paused one (a stopped source stays stopped).
//   end of clip a source that is not looping stops there, with its position
//               back at 0; a looping one wraps to the start.
// The position stays where it was set until playback has advanced: a
// source started in one frame first moves at the start of the next.
// Changing the clip, deactivating the object or disabling the component
// stops the source.
#pragma once

#include <span>

#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    AudioSource();
    // A clone has the original's settings; it starts stopped.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    AudioClip* clip() const { return clip_.Get(); }
    void set_clip(AudioClip* clip);

    // Linear gain, 0..1.
    float volume() const { return volume_; }
    void set_volume(float volume);
    // Playback speed, -3..3 (negative plays backwards); 1 by default.
    float pitch() const { return pitch_; }
    void set_pitch(float pitch);
    // -1 (left) .. 1 (right), 0 the centre.
    float panStereo() const { return panStereo_; }
    void set_panStereo(float pan);
    bool loop() const { return loop_; }
    void set_loop(bool loop) { loop_ = loop; }
    bool mute() const { return mute_; }
    void set_mute(bool mute) { mute_ = mute; }

    // The playback position in seconds, 0..the clip's length.
    float time() const { return static_cast<float>(position_); }
    void set_time(float seconds);
    int timeSamples() const;
    void set_timeSamples(int samples);

    // Playing or waiting to start; false while paused or stopped.
    bool isPlaying() const { return state_ == State::Playing; }
    // Null plays straight to the output.
    AudioMixerGroup* outputAudioMixerGroup() const { return group_.Get(); }
    void set_outputAudioMixerGroup(AudioMixerGroup* group) { group_ = group; }

    void Play();
    void PlayDelayed(float delaySeconds);
    void Stop();
    void Pause();
    void UnPause();

    // Frame loop side: every playing source advances by the frame's
    // unscaled seconds.
    static void AdvanceAll(double seconds);

    // Sound device side: every live source, in no set order (valid until a
    // source is made or destroyed).
    static std::span<AudioSource* const> All();
    // Playing and past its start delay: its samples should be heard.
    bool isAudible() const { return state_ == State::Playing && delayLeft_ <= 0.0; }
    // Goes up at every start and every seek: the device, which keeps its own
    // position between frames, takes the source's position again then.
    unsigned jumpCount() const { return jumpCount_; }

protected:
    Component* CreateClone() const override;
    void HandleDeactivation() override;
    void HandleEnabledChanged() override;

private:
    enum class State { Stopped, Playing, Paused };
    void Start(double delaySeconds);
    void Advance(double seconds);
    void Register();
    double ClampPosition(double seconds) const;

    Ref<AudioClip> clip_;
    Ref<AudioMixerGroup> group_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float panStereo_ = 0.0f;
    bool loop_ = false;
    bool mute_ = false;
    State state_ = State::Stopped;
    double position_ = 0.0;
    double delayLeft_ = 0.0;
    // A position set since the last start: the next Play starts there.
    bool seekPending_ = false;
    unsigned jumpCount_ = 0;
    int registryIndex_ = -1;
};

}  // namespace engine
