/*
 * Converts between PNG data and packed 8-bit RGBA pixels with the bottom row first, running libpng
 * on memory buffers. DecodePng and EncodePng own the buffers and the libpng structs, and leave the
 * calls that can fail to DecodeWithLibpng and EncodeWithLibpng. On an error OnError stores the
 * message in the state and jumps back into those functions, which return false; the outer function
 * then frees the structs and logs. ReadPngFile and WritePngFile add file access around this.
 */
#include "engine/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/Debug.h"

namespace engine {
namespace {

// Everything the libpng calls touch lives here, outside the functions that
// call setjmp: a longjmp out of libpng then skips no C++ destructor.
struct ReadState {
    // Borrowed from the caller of DecodePng, so the bytes must outlive the decode.
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
    // Handed to libpng as the error pointer; OnError writes up to 256 bytes, so the two sizes must
    // agree.
    char message[256] = {};
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    // Tells a refused size from a libpng error, which leaves a message instead.
    bool tooLarge = false;
    std::vector<std::uint8_t>* pixels = nullptr;
    std::vector<png_bytep>* rows = nullptr;
};

struct WriteState {
    std::vector<std::uint8_t>* out = nullptr;
    char message[256] = {};
};

// libpng does not allow an error handler to return, hence the jump. The text is copied first, cut
// to fit and always terminated.
void OnError(png_structp png, png_const_charp message) {
    char* target = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(target, 256, "%s", message != nullptr ? message : "unknown libpng error");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {
    // Warnings (an ancillary chunk with a bad checksum, say) leave a usable picture.
}

void ReadFromMemory(png_structp png, png_bytep target, png_size_t length) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    // Subtracting avoids an overflow of offset plus length, and offset never passes size, so it
    // cannot wrap. At offset 90 of 100 a request for 11 bytes is refused.
    if (length > state->size - state->offset) png_error(png, "the file is truncated");
    std::memcpy(target, state->data + state->offset, length);
    state->offset += length;
}

// Returns true on success. No object with a destructor may be created in
// this function: libpng leaves it through longjmp on error.
bool DecodeWithLibpng(png_structp png, png_infop info, ReadState* state) {
    // Control comes back here with a nonzero value after an error, so this must precede the libpng
    // calls below.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, state, ReadFromMemory);
    png_read_info(png, info);
    state->width = png_get_image_width(png, info);
    state->height = png_get_image_height(png, info);
    // Checked before any pixel memory is reserved. The product needs 64 bits: in 32 bits 65536 x
    // 65536 would wrap to 0 and pass the limit.
    if (state->width == 0 || state->height == 0 ||
        static_cast<std::uint64_t>(state->width) * state->height > kMaxPngPixels) {
        state->tooLarge = true;
        return false;
    }
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    // These requests bring every colour type and depth to 8-bit RGBA. A 4-bit gray picture, for
    // one, is widened to 8 bits, spread to RGB and given a filler alpha.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Only pictures that get alpha neither from their type nor from a tRNS chunk are filled, with
    // 255 for opaque.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Updates info to the converted format; without it the row size tested next would still be
    // that of the file.
    png_read_update_info(png, info);
    // Each row pointer below has room for exactly width x 4 bytes, so a longer row would overrun
    // the buffer.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(state->width) * 4)
        png_error(png, "unexpected row layout after conversion to RGBA");

    const std::size_t stride = static_cast<std::size_t>(state->width) * 4;
    state->pixels->resize(stride * state->height);
    // The row pointers do the flip while reading: at height 3, file row 0 lands in memory row 2.
    state->rows->resize(state->height);
    // The file stores the top row first; the engine keeps the bottom row first.
    for (png_uint_32 y = 0; y < state->height; ++y)
        (*state->rows)[y] = state->pixels->data() + stride * (state->height - 1 - y);
    png_read_image(png, state->rows->data());
    // Reading on to the end chunk makes a file cut off after its pixels an error too.
    png_read_end(png, nullptr);
    return true;
}

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    state->out->insert(state->out->end(), data, data + length);
}

void FlushMemory(png_structp) {}

// Keeps the same rule as DecodeWithLibpng: no object with a destructor in here, because the error
// jump would skip it.
bool EncodeWithLibpng(png_structp png, png_infop info, WriteState* state, int width, int height,
                      png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, state, WriteToMemory, FlushMemory);
    // Matches the caller's layout exactly, so the rows go in without conversion.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<PngImage> DecodePng(std::span<const std::uint8_t> bytes, std::string_view sourceName) {
    auto fail = [&](const std::string& why) -> std::optional<PngImage> {
        Debug::LogError(std::string(sourceName) + ": not a readable PNG image (" + why + ")");
        return std::nullopt;
    };
    // The length is tested first because png_sig_cmp reads eight bytes; empty input ends here as
    // well.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return fail("no PNG signature");

    PngImage image;
    std::vector<png_bytep> rows;
    ReadState state;
    state.data = bytes.data();
    state.size = bytes.size();
    state.pixels = &image.rgba;
    state.rows = &rows;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state.message, OnError, OnWarning);
    if (png == nullptr) return fail("out of memory");
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        // The libpng structs have no destructor, so every return after their creation must free
        // them by hand.
        png_destroy_read_struct(&png, nullptr, nullptr);
        return fail("out of memory");
    }
    const bool ok = DecodeWithLibpng(png, info, &state);
    // Reached after success and after an error jump alike. The message survives because it lives
    // in state, not in the freed struct.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        if (state.tooLarge) {
            return fail("unsupported size " + std::to_string(state.width) + " x " +
                        std::to_string(state.height));
        }
        return fail(state.message[0] != '\0' ? state.message : "decoding failed");
    }
    image.width = static_cast<int>(state.width);
    image.height = static_cast<int>(state.height);
    return image;
}

std::optional<PngImage> ReadPngFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogError(file.string() + ": cannot open the PNG file");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodePng(bytes, file.string());
}

std::vector<std::uint8_t> EncodePng(int width, int height, std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> out;
    // The signs are tested before the casts, which would turn a negative size into a huge one. A 2
    // x 3 picture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPngPixels ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Debug::LogError("EncodePng: " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels do not match " + std::to_string(rgba.size()) + " bytes of RGBA data");
        return out;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // libpng takes non-const row pointers but only reads through them when writing, which is why
    // the const_cast below does not alter the caller's pixels.
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    // libpng writes the top row first; ours is last in memory.
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] =
            const_cast<png_bytep>(rgba.data() + stride * static_cast<std::size_t>(height - 1 - y));
    WriteState state;
    state.out = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state.message, OnError, OnWarning);
    if (png == nullptr) return {};
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    const bool ok = EncodeWithLibpng(png, info, &state, width, height, rows.data());
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        Debug::LogError(std::string("EncodePng: ") + state.message);
        // Bytes produced before the error would form a cut-off PNG; dropping them lets callers
        // read an empty result as failure.
        out.clear();
    }
    return out;
}

bool WritePngFile(const std::filesystem::path& file, int width, int height,
                  std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> bytes = EncodePng(width, height, rgba);
    // Returning before the open leaves an existing file as it was, since trunc would empty it.
    if (bytes.empty()) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test brings a failed final flush into the stream state. A failed open
    // shows up there too.
    out.close();
    if (!out) {
        Debug::LogError(file.string() + ": cannot write the PNG file");
        return false;
    }
    return true;
}

}  // namespace engine
