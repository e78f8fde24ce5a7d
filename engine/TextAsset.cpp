/*
 * Holds a text's raw bytes and rereads them from disk on demand. Both accessors go through
 * EnsureLoaded, which does work only after Unload has cleared the loaded flag. An asset made from
 * a string has no source path and so stays in memory.
 */
#include "engine/TextAsset.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "engine/Debug.h"

namespace engine {
namespace {

bool ReadWholeFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

TextAsset::TextAsset(std::string text) : data_(std::move(text)) {}

std::string_view TextAsset::text() const {
    EnsureLoaded();
    std::string_view t(data_);
    // Only the view skips the mark; bytes() still includes it.
    if (t.size() >= 3 && t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
    return t;
}

std::span<const std::uint8_t> TextAsset::bytes() const {
    EnsureLoaded();
    return {reinterpret_cast<const std::uint8_t*>(data_.data()), data_.size()};
}

bool TextAsset::LoadFromFile(const std::filesystem::path& file) {
    source_ = file;
    // Read into a local, so a failed load leaves the current data untouched.
    std::string data;
    if (!ReadWholeFile(file, data)) {
        Debug::LogError(file.string() + ": cannot read the text resource");
        return false;
    }
    data_ = std::move(data);
    loaded_ = true;
    return true;
}

bool TextAsset::Unload() {
    if (source_.empty()) return false;  // made in code: nothing to read it back from
    // Swapping with a temporary releases the memory, which clear() may keep as capacity.
    std::string().swap(data_);
    loaded_ = false;
    return true;
}

void TextAsset::EnsureLoaded() const {
    if (loaded_) return;
    // Set before reading, so an unreadable file is tried and logged once and then counts as empty
    // until the next Unload.
    loaded_ = true;
    if (!ReadWholeFile(source_, data_)) {
        data_.clear();
        Debug::LogError(source_.string() + ": cannot read the text resource again after it was unloaded");
    }
}

}  // namespace engine
