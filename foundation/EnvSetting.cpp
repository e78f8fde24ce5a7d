#include "foundation/EnvSetting.h"

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace game {
namespace {

constexpr std::array<std::pair<std::string_view, TraceCategory>, 7> kCategories = {{
    {"Content", TraceCategory::Content},
    {"Scene", TraceCategory::Scene},
    {"Rules", TraceCategory::Rules},
    {"Input", TraceCategory::Input},
    {"Views", TraceCategory::Views},
    {"Audio", TraceCategory::Audio},
    {"Shell", TraceCategory::Shell},
}};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

EnvSetting::EnvSetting(std::string_view name, std::optional<std::string_view> defaultText)
    : key_(MakeKey(name)) {
    if (defaultText) defaultText_ = std::string(*defaultText);
}

std::string EnvSetting::MakeKey(std::string_view name) {
    std::string key(KeyClass);
    key += KeySeparator;
    key += name;
    return key;
}

std::optional<std::string> EnvSetting::Text() const {
    if (const char* value = std::getenv(key_.c_str())) return std::string(value);
    return defaultText_;
}

std::string EnvSetting::ToString() const { return Text().value_or(std::string()); }

std::set<TraceCategory> EnvSetting::ParseEnumSet() {
    std::set<TraceCategory> set;
    std::optional<std::string> text = TraceCategories().Text();
    if (!text) return set;
    std::string_view rest = *text;
    while (true) {
        std::size_t end = rest.find(ItemListSeparator);
        std::string_view piece = rest.substr(0, end);
        if (!piece.empty()) {
            bool found = false;
            for (const auto& [name, value] : kCategories) {
                if (EqualsIgnoringCase(piece, name)) {
                    set.insert(value);
                    found = true;
                    break;
                }
            }
            if (!found) {
                throw std::invalid_argument("\"" + std::string(piece) + "\" is not a " +
                                            std::string(TraceCategories().key()) + " name");
            }
        }
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + ItemListSeparator.size());
    }
    return set;
}

#define GAME_ENV_SETTING(accessor, name, defaultText)   \
    const EnvSetting& EnvSetting::accessor() {          \
        static const EnvSetting setting(name, defaultText); \
        return setting;                                 \
    }

GAME_ENV_SETTING(ContentFolder, "ContentFolder", "Content")
GAME_ENV_SETTING(TraceCategories, "TraceCategories", std::nullopt)
GAME_ENV_SETTING(StartLevel, "StartLevel", "Main")
GAME_ENV_SETTING(Language, "Language", "en")
GAME_ENV_SETTING(FrameRate, "FrameRate", "60")
GAME_ENV_SETTING(HoldTime, "HoldTime", "200")
GAME_ENV_SETTING(DragDistance, "DragDistance", "2.0")
GAME_ENV_SETTING(HotspotScale, "HotspotScale", "1.0")
GAME_ENV_SETTING(NameSeparator, "NameSeparator", KeySeparator)
GAME_ENV_SETTING(IdSeparator, "IdSeparator", KeySeparator)
GAME_ENV_SETTING(PathSeparator, "PathSeparator", KeySeparator)
GAME_ENV_SETTING(DataFolder, "DataFolder", std::nullopt)
GAME_ENV_SETTING(DeviceGeneration, "DeviceGeneration", "Unknown")

#undef GAME_ENV_SETTING

}  // namespace game
