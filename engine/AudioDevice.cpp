#include "engine/AudioDevice.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Debug.h"

namespace engine {
namespace {

// One audible source as the main thread saw it in its last frame.
struct PublishedVoice {
    int id = 0;
    unsigned jump = 0;
    // Kept alive by the slot: the clip may be unloaded or destroyed.
    std::shared_ptr<const std::vector<std::int16_t>> samples;
    int channels = 1;
    int frames = 0;
    // Clip frames per output frame (rate ratio times pitch).
    double step = 1.0;
    // The source's position in clip frames, taken when the voice is new.
    double start = 0.0;
    float left = 0.0f;
    float right = 0.0f;
    bool loop = false;
};

struct Slot {
    std::array<PublishedVoice, AudioDevice::kMaxVoices> voices;
    int count = 0;
};

// A voice as the mixing side plays it: its own position, and the gains it
// reached, ramped toward the published ones over each buffer so that a
// changed volume does not click.
struct PlayingVoice {
    int id = 0;
    unsigned jump = 0;
    double cursor = 0.0;
    float left = 0.0f;
    float right = 0.0f;
    bool ended = false;
};

constexpr int kIndexMask = 3;
constexpr int kFresh = 4;

struct State {
    // The triple buffer: the main thread writes slots[back], the mixing side
    // reads slots[front], and latest holds the third with a flag set when it
    // is newer than front. The three indexes are always distinct, so neither
    // side touches a slot the other is using; shared samples are released
    // only when the main thread overwrites a slot.
    std::array<Slot, 3> slots;
    std::atomic<int> latest{1};
    int back = 0;    // main thread
    int front = 2;   // mixing side
    // Mixing side only.
    std::array<PlayingVoice, AudioDevice::kMaxVoices> playing;
    std::array<PlayingVoice, AudioDevice::kMaxVoices> scratch;
    int playingCount = 0;
    // Main thread only.
    SDL_AudioDeviceID device = 0;
    int rate = AudioDevice::kPreferredRate;
    std::string driver;
    int published = 0;
};

State& TheState() {
    static auto* state = new State();
    return *state;
}

// Stereo balance: the far side fades out as the pan moves toward the near one.
void PanGains(float gain, float pan, float& left, float& right) {
    left = gain * (pan > 0.0f ? 1.0f - pan : 1.0f);
    right = gain * (pan < 0.0f ? 1.0f + pan : 1.0f);
}

float SampleAt(const std::int16_t* data, int channels, int frame, int channel) {
    return static_cast<float>(data[static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels) +
                                   static_cast<std::size_t>(std::min(channel, channels - 1))]) /
           32768.0f;
}

// Adds one voice into out; false once a voice that does not loop has run off
// either end of its clip.
bool MixVoice(const PublishedVoice& voice, PlayingVoice& playing, std::span<float> out) {
    const std::size_t outFrames = out.size() / 2;
    const int frames = voice.frames;
    const std::int16_t* data = voice.samples ? voice.samples->data() : nullptr;
    const float fromLeft = playing.left;
    const float fromRight = playing.right;
    playing.left = voice.left;
    playing.right = voice.right;
    if (data == nullptr || frames <= 0 || outFrames == 0) return true;
    double cursor = playing.cursor;
    const float inverse = 1.0f / static_cast<float>(outFrames);
    for (std::size_t i = 0; i < outFrames; ++i) {
        if (cursor >= frames || cursor < 0.0) {
            if (!voice.loop) {
                playing.cursor = cursor;
                return false;
            }
            cursor = std::fmod(cursor, static_cast<double>(frames));
            if (cursor < 0.0) cursor += frames;
        }
        const int index = static_cast<int>(cursor);
        const float fraction = static_cast<float>(cursor - index);
        const int next = index + 1 < frames ? index + 1 : (voice.loop ? 0 : index);
        const float t = static_cast<float>(i + 1) * inverse;
        const float gainLeft = fromLeft + (voice.left - fromLeft) * t;
        const float gainRight = fromRight + (voice.right - fromRight) * t;
        for (int channel = 0; channel < 2; ++channel) {
            const float a = SampleAt(data, voice.channels, index, channel);
            const float b = SampleAt(data, voice.channels, next, channel);
            out[2 * i + static_cast<std::size_t>(channel)] += (a + (b - a) * fraction) * (channel == 0 ? gainLeft : gainRight);
        }
        cursor += voice.step;
    }
    playing.cursor = cursor;
    return true;
}

void SDLCALL DeviceCallback(void* /*userdata*/, Uint8* stream, int length) {
    AudioDevice::Render(std::span<float>(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float)));
}

// While SDL looks for a device, the sound libraries below it (ALSA's among
// them) print their own lines on standard error when there is none; the
// game says in one line what became of the sound instead.
class QuietStandardError {
public:
    QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
};

void ClearSlots(State& state) {
    for (Slot& slot : state.slots) {
        for (int i = 0; i < slot.count; ++i) slot.voices[static_cast<std::size_t>(i)].samples.reset();
        slot.count = 0;
    }
    state.latest.store(1);
    state.back = 0;
    state.front = 2;
    state.playingCount = 0;
    state.published = 0;
}

}  // namespace

bool AudioDevice::Open() {
    State& state = TheState();
    if (state.device != 0) return true;
    int initialised = 0;
    {
        QuietStandardError quiet;
        initialised = SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    if (initialised != 0) {
        Debug::LogWarning(std::string("Sound: no audio device (") + SDL_GetError() + "); the game runs silent");
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr || std::strcmp(driver, "dummy") == 0) {
        Debug::LogWarning("Sound: the audio driver plays nothing (dummy); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kPreferredRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &DeviceCallback;
    SDL_AudioSpec obtained{};
    // Float stereo is always what the callback sees: SDL converts for a
    // device that wants another format; only the rate may differ.
    SDL_AudioDeviceID device = 0;
    {
        QuietStandardError quiet;
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    }
    if (device == 0) {
        Debug::LogWarning(std::string("Sound: the audio device could not be opened (") + SDL_GetError() +
                          "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    ClearSlots(state);
    state.device = device;
    state.rate = obtained.freq > 0 ? obtained.freq : kPreferredRate;
    state.driver = driver;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioDevice::Close() {
    State& state = TheState();
    if (state.device == 0) return;
    // Returns once the callback has finished: nothing mixes after this.
    SDL_CloseAudioDevice(state.device);
    state.device = 0;
    state.driver.clear();
    state.rate = kPreferredRate;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ClearSlots(state);
}

bool AudioDevice::IsOpen() { return TheState().device != 0; }
std::string AudioDevice::DriverName() { return TheState().driver; }
int AudioDevice::SampleRate() { return TheState().rate; }
int AudioDevice::PublishedVoiceCount() { return TheState().published; }

void AudioDevice::Reset() {
    State& state = TheState();
    if (state.device != 0) SDL_LockAudioDevice(state.device);
    ClearSlots(state);
    if (state.device != 0) SDL_UnlockAudioDevice(state.device);
}

void AudioDevice::Publish() {
    State& state = TheState();
    Slot& slot = state.slots[static_cast<std::size_t>(state.back)];
    const double rate = state.rate;
    int count = 0;
    for (AudioSource* source : AudioSource::All()) {
        if (count == kMaxVoices) break;
        if (!source->isAudible()) continue;
        const AudioClip* clip = source->clip();
        if (clip == nullptr || clip->samples() <= 0) continue;
        PublishedVoice& voice = slot.voices[static_cast<std::size_t>(count++)];
        voice.id = source->GetInstanceID();
        voice.jump = source->jumpCount();
        voice.samples = clip->SharedSamples();
        voice.channels = clip->channels();
        voice.frames = clip->samples();
        voice.step = clip->frequency() / rate * source->pitch();
        voice.start = static_cast<double>(std::lround(static_cast<double>(source->time()) * clip->frequency()));
        voice.loop = source->loop();
        const AudioMixerGroup* group = source->outputAudioMixerGroup();
        float gain = source->mute() ? 0.0f : source->volume();
        if (group != nullptr && gain > 0.0f) gain *= group->gain();
        PanGains(gain, source->panStereo(), voice.left, voice.right);
    }
    // What this slot held beyond the new count is released here, on the
    // main thread.
    for (int i = count; i < slot.count; ++i) slot.voices[static_cast<std::size_t>(i)].samples.reset();
    slot.count = count;
    state.published = count;
    state.back = state.latest.exchange(state.back | kFresh, std::memory_order_acq_rel) & kIndexMask;
}

void AudioDevice::Render(std::span<float> out) {
    State& state = TheState();
    std::fill(out.begin(), out.end(), 0.0f);
    if ((state.latest.load(std::memory_order_acquire) & kFresh) != 0) {
        state.front = state.latest.exchange(state.front, std::memory_order_acq_rel) & kIndexMask;
    }
    const Slot& slot = state.slots[static_cast<std::size_t>(state.front)];
    // Each published voice continues the one it was, matched by source and
    // start; a new one starts at the source's position, silent, and ramps up.
    int kept = 0;
    for (int v = 0; v < slot.count; ++v) {
        const PublishedVoice& voice = slot.voices[static_cast<std::size_t>(v)];
        PlayingVoice next{voice.id, voice.jump, voice.start, 0.0f, 0.0f, false};
        for (int p = 0; p < state.playingCount; ++p) {
            const PlayingVoice& old = state.playing[static_cast<std::size_t>(p)];
            if (old.id == voice.id && old.jump == voice.jump) {
                next = old;
                break;
            }
        }
        if (!next.ended) next.ended = !MixVoice(voice, next, out);
        state.scratch[static_cast<std::size_t>(kept++)] = next;
    }
    std::copy_n(state.scratch.begin(), kept, state.playing.begin());
    state.playingCount = kept;
    for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
}

}  // namespace engine
