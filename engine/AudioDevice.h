// Sound output: the audio sources that are audible, each through the gain of
// its mixer group (volumes, exposed parameters and snapshots included),
// mixed into the system's sound device as float stereo.
//
// The main thread publishes, once a frame (the frame loop calls Publish
// after the sources have advanced), what plays: clip samples, gains, pan,
// pitch and loop of every audible source. The device's callback, on SDL's
// audio thread, mixes from the last state published; the hand-over is a
// triple buffer of fixed slots, so that thread never allocates, frees or
// waits on a lock. The device keeps its own position for each voice between
// frames and takes the source's position again only when the source starts
// or seeks, so that playback runs continuously however frames are paced.
//
// Without a device (no sound hardware, or SDL's dummy driver) the game runs
// silent: Open logs one line and everything else does nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

class AudioDevice {
public:
    // Voices mixed at once; sources beyond them are not heard.
    static constexpr int kMaxVoices = 128;
    // The rate the device is asked for; SDL converts when it cannot.
    static constexpr int kPreferredRate = 48000;

    // Opens the default output device. False, with one log line, when there
    // is none or it is SDL's dummy driver: the game then runs silent. Opening
    // an open device does nothing and returns true.
    static bool Open();
    // Stops and closes the device; nothing when it is not open.
    static void Close();
    // A device is open and plays.
    static bool IsOpen();
    // The name of the driver in use ("pulseaudio", "disk", ...), empty when
    // no device is open.
    static std::string DriverName();
    // The output rate: the device's when one is open, else kPreferredRate.
    static int SampleRate();

    // Main thread, once a frame: what every audible source plays now.
    static void Publish();
    // Mixes out.size() / 2 frames of interleaved stereo from the last state
    // published, advancing the voices. The device's callback; tests call it
    // directly with no device open to hear exactly what it would.
    static void Render(std::span<float> out);
    // Drops every voice and what was published; for tests and Close.
    static void Reset();
    // How many voices the last Publish handed over (for tests).
    static int PublishedVoiceCount();
};

}  // namespace engine
