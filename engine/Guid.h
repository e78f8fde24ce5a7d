// A 128-bit globally unique identifier, as content uses for ids that must not
// collide (a new random one for each generated container id).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Guid {
public:
    // The all-zero GUID.
    Guid() = default;
    explicit Guid(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}

    // A random (version 4) GUID. Safe from any thread.
    static Guid NewGuid();

    // Reads the 36-character form "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in
    // either case, optionally in braces; nothing for any other text.
    static std::optional<Guid> TryParse(std::string_view text);

    // The 36-character form in lower-case hexadecimal.
    std::string ToString() const;

    bool IsEmpty() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    friend bool operator==(const Guid& a, const Guid& b) = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace engine
