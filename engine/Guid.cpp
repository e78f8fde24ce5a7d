/*
 * Creates, parses and prints 16-byte identifiers, stored in the order their hex digits are
 * written. Text from ToString parses back to the same value; TryParse also accepts upper case and
 * surrounding braces, which ToString never writes.
 */
#include "engine/Guid.h"

#include <random>

namespace engine {

namespace {

// Each thread seeds its own generator on first use, so calls need no lock.
std::mt19937_64& ThreadGenerator() {
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(),
                           device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return generator;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Dash indexes in the 36-character form, whose groups have 8, 4, 4, 4 and 12 digits.
bool IsDashPosition(std::size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

}  // namespace

Guid Guid::NewGuid() {
    std::mt19937_64& generator = ThreadGenerator();
    std::array<std::uint8_t, 16> bytes{};
    for (int half = 0; half < 2; ++half) {
        std::uint64_t bits = generator();
        for (int i = 0; i < 8; ++i)
            bytes[half * 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    // Only the high four bits are replaced: 0xB7 becomes 0x47.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    // The top two bits become 10, so 0xF5 becomes 0xB5.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Guid(bytes);
}

std::optional<Guid> Guid::TryParse(std::string_view text) {
    // Braces count only as a pair; a single one fails the length check below.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, 36);
    }
    if (text.size() != 36) return std::nullopt;
    std::array<std::uint8_t, 16> bytes{};
    // Counts hex digits without dashes. The 36 characters hold 32 of them, so nibble / 2 stays
    // within 0 to 15.
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsDashPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        int v = HexValue(text[i]);
        if (v < 0) return std::nullopt;
        // The first digit of a pair fills the high half: "7f" gives 0x70, then 0x7F.
        bytes[nibble / 2] =
            static_cast<std::uint8_t>(bytes[nibble / 2] | (v << (nibble % 2 == 0 ? 4 : 0)));
        ++nibble;
    }
    return Guid(bytes);
}

std::string Guid::ToString() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // Bytes 4, 6, 8 and 10 begin at text positions 8, 13, 18 and 23 before their dash is
        // added.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kDigits[bytes_[i] >> 4];
        text += kDigits[bytes_[i] & 0x0F];
    }
    return text;
}

bool Guid::IsEmpty() const {
    for (std::uint8_t b : bytes_) {
        if (b != 0) return false;
    }
    return true;
}

}  // namespace engine
