// A text resource (XML content, string tables, manifests): its bytes as read
// from the file, and its text with any UTF-8 byte-order mark left out. A text
// asset loaded from the resources folder can be unloaded: it stays a valid
// object and reads its file again on next use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "engine/Object.h"

namespace engine {

namespace detail {
struct ResourceAccess;
}

class TextAsset : public Object {
public:
    TextAsset() = default;
    explicit TextAsset(std::string text);

    // Valid until the asset is unloaded or destroyed.
    std::string_view text() const;
    std::span<const std::uint8_t> bytes() const;

    bool isLoaded() const { return loaded_; }

private:
    friend struct detail::ResourceAccess;
    // Reads `file` now; false (logged) when it cannot be read.
    bool LoadFromFile(const std::filesystem::path& file);
    // Frees the data of a resource-backed asset; the next use reads the file again.
    bool Unload();
    void EnsureLoaded() const;

    mutable std::string data_;
    mutable bool loaded_ = true;
    std::filesystem::path source_;
};

}  // namespace engine
