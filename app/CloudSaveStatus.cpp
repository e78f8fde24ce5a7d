/*
 * Forwards save-file work, by relative name, to one shared file store and adds two things of its
 * own: a folder setting applied before the first access, and UTF-8 repair of what is read. Store()
 * is the gate for the setting, so the file operations go through it rather than to the shared
 * store directly. Init asks after both start-up files once, and AllSavesDownloaded can then be
 * polled until it gives true.
 */
#include "app/CloudSaveStatus.h"

#include <optional>

#include "foundation/EnvSetting.h"
#include "platform/CloudFileStore.h"

namespace game {
namespace {

// The store, with the developer's data folder applied on first use.
platform::CloudFileStore& Store() {
    static bool configured = false;
    if (!configured) {
        configured = true;
        // This must reach the shared store directly and not through Store(), which is still
        // running here.
        CloudSaveStatus::ApplyDataFolderSetting();
    }
    return platform::CloudFileStore::Shared();
}

// Length of the well-formed UTF-8 sequence starting at i, or 0 when the bytes
// there are ill-formed; `consumed` is then the maximal ill-formed part, which
// one U+FFFD replaces.
std::size_t SequenceLength(std::string_view s, std::size_t i, std::size_t& consumed) {
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = at(i);
    std::size_t length = 0;
    // These bounds apply to the second byte only. They narrow after E0 and F0 to refuse overlong
    // forms, after ED to refuse surrogates, and after F4 to refuse values above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead < 0x80) {
        length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        consumed = 1;
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= s.size()) {
            consumed = k;
            return 0;
        }
        unsigned char b = at(i + k);
        bool ok = k == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
        if (!ok) {
            // The offending byte is left out of the count because it may start a good sequence: E2
            // 82 41 gives consumed = 2, so one U+FFFD replaces E2 82 and the 41 is then read as
            // "A".
            consumed = k;
            return 0;
        }
    }
    return length;
}

// The first loop only looks for a fault, so well-formed text is returned without being rebuilt.
// Otherwise the good prefix is copied and the second loop goes on from the fault; consumed is at
// least 1 there, so it always advances.
std::string DecodeUtf8(std::string bytes) {
    std::size_t consumed = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t n = SequenceLength(bytes, i, consumed);
        if (n == 0) break;
        i += n;
    }
    if (i == bytes.size()) return bytes;  // the usual case: already well formed

    std::string text(bytes, 0, i);
    while (i < bytes.size()) {
        std::size_t n = SequenceLength(bytes, i, consumed);
        if (n == 0) {
            text += "\xEF\xBF\xBD";
            i += consumed;
        } else {
            text.append(bytes, i, n);
            i += n;
        }
    }
    return text;
}

}  // namespace

bool CloudSaveStatus::ApplyDataFolderSetting() {
    std::optional<std::string> folder = EnvSetting::DataFolder().Text();
    if (!folder || folder->empty()) return false;
    platform::CloudFileStore::Shared().SetBaseFolder(*folder);
    return true;
}

std::string CloudSaveStatus::LocationOf(std::string_view name) {
    return (Store().BaseFolder() / std::string(name)).string();
}

bool CloudSaveStatus::FileExists(std::string_view name) { return Store().Exists(name); }

bool CloudSaveStatus::TryReadText(std::string_view name, std::string& text) {
    if (!FileExists(name)) return false;
    // The file may still vanish or fail between the two calls: that reads as
    // missing too.
    std::optional<std::string> bytes = Store().Read(name);
    if (!bytes) return false;
    text = DecodeUtf8(std::move(*bytes));
    return true;
}

bool CloudSaveStatus::WriteText(std::string_view name, std::string_view text) {
    return Store().WriteText(name, text);
}

void CloudSaveStatus::Init() {
    platform::CloudAccount::SelectDatabase(CloudContainer, true);
    platform::CloudAccount::SynchronizeKeyValueStore();
    (void)platform::CloudAccount::AreCredentialsValid();
    for (std::string_view name : {FirstSaveFileName, SettingsFileName}) {
        std::string path = SaveFolder() + std::string(name);
        if (Store().IsInCloud(path)) (void)Store().IsDownloaded(path);
    }
}

bool CloudSaveStatus::AllSavesDownloaded() {
    bool all = true;
    for (std::string_view name : {FirstSaveFileName, SettingsFileName}) {
        std::string path = SaveFolder() + std::string(name);
        // The query stands outside the && below, which would otherwise skip the second file while
        // the first is still downloading.
        bool current = Store().IsInCloud(path) ? Store().IsDownloaded(path) : true;
        all = all && current;
    }
    return all;
}

}  // namespace game
