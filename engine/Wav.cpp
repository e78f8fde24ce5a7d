/*
 * Turns the bytes of a WAV file into interleaved 16-bit samples and back. DecodeWav walks the
 * chunks once, remembers the first format and the first data chunk, and compares the two only
 * after the walk, so their order does not matter; ReadWavFile just loads the bytes and passes them
 * on. EncodeWav writes a 44-byte header followed by the samples. Numbers are joined and split byte
 * by byte, low byte first, so the machine's own byte order plays no part. Failures are logged and
 * give an empty result.
 */
#include "engine/Wav.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "engine/Debug.h"

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Low byte first: 0x44 0xAC gives 0xAC44, which is 44100. The caller must have checked that the
// bytes are there.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool Tag(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Only the low 16 bits of v are written, which lets PutU32 send its two halves through here.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    std::uint32_t frequency = 0;
    int blockAlign = 0;
    int bits = 0;
};

// Returns nullopt so that a caller can log the reason and leave in a single return statement.
std::nullopt_t Fail(std::string_view sourceName, const std::string& why) {
    Debug::LogError(std::string(sourceName) + ": cannot read the WAV file: " + why);
    return std::nullopt;
}

}  // namespace

std::optional<WavSound> DecodeWav(std::span<const std::uint8_t> bytes, std::string_view sourceName) {
    // The length test comes first and keeps both tag comparisons inside the data.
    if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE")) {
        return Fail(sourceName, "it has no RIFF/WAVE header");
    }
    // The RIFF size is not trusted: writers that stream often leave it
    // wrong. Chunks are read up to the end of the data actually present.
    const std::uint8_t* const end = bytes.data() + bytes.size();
    const std::uint8_t* at = bytes.data() + 12;
    std::optional<Format> format;
    std::span<const std::uint8_t> data;
    bool haveData = false;
    // A chunk header takes 8 bytes; fewer than that at the end are ignored.
    while (static_cast<std::size_t>(end - at) >= 8) {
        const std::uint8_t* chunk = at;
        // Held in 64 bits so that adding the pad byte to the largest 32-bit size cannot wrap to 0.
        const std::uint64_t size = U32(chunk + 4);
        const std::uint64_t left = static_cast<std::uint64_t>(end - chunk) - 8;
        // Tested before any pointer is moved by size, so body plus size never passes the end.
        if (size > left) {
            return Fail(sourceName, "the \"" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                                        "\" chunk is cut short (" + std::to_string(size) + " bytes declared, " +
                                        std::to_string(left) + " present)");
        }
        const std::uint8_t* body = chunk + 8;
        // Only the first format chunk counts; a later one is stepped over like an unknown chunk.
        if (Tag(chunk, "fmt ") && !format) {
            if (size < 16) return Fail(sourceName, "its format chunk is too short");
            Format f;
            f.tag = U16(body);
            f.channels = U16(body + 2);
            f.frequency = U32(body + 4);
            // The four bytes before this field, the byte rate, are not looked at.
            f.blockAlign = U16(body + 12);
            f.bits = U16(body + 14);
            if (f.tag == kFormatExtensible) {
                // The sub-format's first two bytes are the plain format tag.
                if (size < 40) return Fail(sourceName, "its extensible format chunk is too short");
                f.tag = U16(body + 24);
            }
            format = f;
        } else if (Tag(chunk, "data") && !haveData) {
            // A view into the caller's bytes, not a copy; the samples are converted out of it
            // before the function returns.
            data = std::span<const std::uint8_t>(body, static_cast<std::size_t>(size));
            haveData = true;
        }
        // Chunks are padded to an even size; a missing pad byte at the very
        // end is tolerated.
        const std::uint64_t step = size + (size & 1);
        // A chunk of 5 bytes advances by 6. When it is the last one and its pad byte is absent,
        // left is 5 and the walk stops exactly at the end.
        at = body + static_cast<std::size_t>(step < left ? step : left);
    }
    if (!format) return Fail(sourceName, "it has no format chunk");
    if (!haveData) return Fail(sourceName, "it has no data chunk");
    const Format& f = *format;
    if (f.tag != kFormatPcm || (f.bits != 8 && f.bits != 16)) {
        return Fail(sourceName, "unsupported sample format (format " + std::to_string(f.tag) + ", " +
                                    std::to_string(f.bits) + " bits); only 8- or 16-bit PCM is read");
    }
    if (f.channels != 1 && f.channels != 2) {
        return Fail(sourceName, std::to_string(f.channels) + " channels; only mono or stereo is read");
    }
    if (f.frequency < static_cast<std::uint32_t>(kMinWavFrequency) ||
        f.frequency > static_cast<std::uint32_t>(kMaxWavFrequency)) {
        return Fail(sourceName, "unsupported sample rate " + std::to_string(f.frequency));
    }
    // One sample for each channel: 16-bit stereo gives 2 * 2 = 4 bytes.
    const int frameBytes = f.channels * (f.bits / 8);
    if (f.blockAlign != frameBytes) {
        return Fail(sourceName, "its block size " + std::to_string(f.blockAlign) + " does not match " +
                                    std::to_string(f.channels) + " channels of " + std::to_string(f.bits) +
                                    " bits");
    }
    if (data.size() % static_cast<std::size_t>(frameBytes) != 0) {
        return Fail(sourceName, "its data chunk ends inside a sample frame");
    }

    WavSound sound;
    sound.channels = f.channels;
    sound.frequency = static_cast<int>(f.frequency);
    // Counts samples over all channels: 8 bytes of 16-bit stereo are 4 samples in 2 frames. An
    // empty data chunk gives a sound without samples, not a failure.
    const std::size_t count = data.size() / static_cast<std::size_t>(f.bits / 8);
    sound.samples.resize(count);
    if (f.bits == 8) {
        // Unsigned, 128 the centre.
        for (std::size_t i = 0; i < count; ++i) {
            // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
            sound.samples[i] = static_cast<std::int16_t>((static_cast<int>(data[i]) - 128) * 256);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            sound.samples[i] = static_cast<std::int16_t>(U16(data.data() + 2 * i));
        }
    }
    return sound;
}

std::optional<WavSound> ReadWavFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogError(file.string() + ": cannot open the WAV file");
        return std::nullopt;
    }
    // The extra parentheses round the first iterator keep this line from being parsed as a
    // function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Debug::LogError(file.string() + ": cannot read the WAV file");
        return std::nullopt;
    }
    return DecodeWav(bytes, file.string());
}

std::vector<std::uint8_t> EncodeWav(int channels, int frequency, std::span<const std::int16_t> samples,
                                    int bitsPerSample) {
    // The channel test stands first: by the time the remainder is taken, channels is 1 or 2 and
    // cannot be zero.
    if ((channels != 1 && channels != 2) || frequency < kMinWavFrequency || frequency > kMaxWavFrequency ||
        (bitsPerSample != 8 && bitsPerSample != 16) || samples.size() % static_cast<std::size_t>(channels) != 0) {
        Debug::LogError("EncodeWav: unsupported layout (" + std::to_string(channels) + " channels, " +
                        std::to_string(frequency) + " Hz, " + std::to_string(bitsPerSample) + " bits, " +
                        std::to_string(samples.size()) + " samples)");
        return {};
    }
    const std::uint64_t dataBytes = samples.size() * static_cast<std::uint64_t>(bitsPerSample / 8);
    // The sizes in the header are 32-bit fields, so the data together with the 44 header bytes has
    // to fit in one.
    if (dataBytes + 44 > std::numeric_limits<std::uint32_t>::max()) {
        Debug::LogError("EncodeWav: too many samples for one file");
        return {};
    }
    const auto blockAlign = static_cast<std::uint32_t>(channels * (bitsPerSample / 8));
    std::vector<std::uint8_t> out;
    // 44 header bytes, the data, and one byte for a possible pad.
    out.reserve(static_cast<std::size_t>(dataBytes) + 45);
    PutTag(out, "RIFF");
    // Counts everything after this field: 36 more header bytes, the data and its pad. For 3 data
    // bytes that is 40, while the data chunk's own size stays 3.
    PutU32(out, static_cast<std::uint32_t>(36 + dataBytes + (dataBytes & 1)));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, kFormatPcm);
    PutU16(out, static_cast<std::uint32_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(frequency));
    PutU32(out, static_cast<std::uint32_t>(frequency) * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, static_cast<std::uint32_t>(bitsPerSample));
    PutTag(out, "data");
    PutU32(out, static_cast<std::uint32_t>(dataBytes));
    for (std::int16_t s : samples) {
        if (bitsPerSample == 8) {
            // The shift keeps the high byte and rounds down: 32767 gives 255, 0 gives 128, -1
            // gives 127 and -32768 gives 0.
            out.push_back(static_cast<std::uint8_t>((s >> 8) + 128));
        } else {
            PutU16(out, static_cast<std::uint16_t>(s));
        }
    }
    if (dataBytes & 1) out.push_back(0);
    return out;
}

}  // namespace engine
