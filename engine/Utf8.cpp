/*
 * Converts between UTF-8 bytes and code points in both directions. Decoding goes through
 * DecodeUtf8At, which takes one sequence and advances the caller's index by at least one byte, so
 * a loop over the text ends even on malformed input. Encoding goes through AppendUtf8, which
 * EncodeUtf8 calls for each code point.
 */
#include "engine/Utf8.h"

namespace engine {

// Reads text[i] without a bounds check, so i must be below text.size().
char32_t DecodeUtf8At(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t value = 0;
    // The smallest value that needs this length; a smaller result is an overlong form, as C0 80
    // gives 0, below 0x80.
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        least = 0x10000;
    } else {
        ++i;
        return ReplacementCharacter;
    }
    std::size_t k = i + 1;
    for (int n = 1; n < length; ++n, ++k) {
        if (k >= text.size() || (byte(k) & 0xC0) != 0x80) {
            // Stops on the offending byte without consuming it, so E2 82 41 gives one U+FFFD and
            // then 'A'.
            i = k;
            return ReplacementCharacter;
        }
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte(k) & 0x3F);
    }
    i = k;
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return ReplacementCharacter;
    return value;
}

void DecodeUtf8(std::string_view text, std::u32string& out) {
    ForEachCodePoint(text, [&](char32_t c) { out.push_back(c); });
}

void AppendUtf8(char32_t c, std::string& out) {
    // Must come before the length is chosen, because the replacement itself takes three bytes.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = ReplacementCharacter;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) AppendUtf8(c, out);
    return out;
}

}  // namespace engine
