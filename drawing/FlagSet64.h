// A set of up to 64 flags with value equality; the scene logic compares the
// set of conditions that hold before and after a change with it.
#pragma once

#include <cstdint>

namespace game {

class FlagSet64 {
public:
    FlagSet64() = default;

    // Only the low six bits of the index count: bit 64 is bit 0.
    void Set(int bit) { m_bits |= Mask(bit); }
    void Clear(int bit) { m_bits &= ~Mask(bit); }
    bool IsSet(int bit) const { return (m_bits & Mask(bit)) != 0; }
    std::uint64_t Bits() const { return m_bits; }

    // Same bits; never equal to null.
    bool Equals(const FlagSet64* other) const {
        return other != nullptr && other->m_bits == m_bits;
    }
    friend bool operator==(const FlagSet64& a, const FlagSet64& b) { return a.m_bits == b.m_bits; }

private:
    static std::uint64_t Mask(int bit) {
        return std::uint64_t{1} << (static_cast<unsigned>(bit) & 63u);
    }

    std::uint64_t m_bits = 0;
};

}  // namespace game
