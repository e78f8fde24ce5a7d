/*
 * Reads settings from environment variables, falling back to a default text. Values stay text
 * until a typed getter parses them, so a malformed value surfaces at the read and not at
 * construction. Text() looks the variable up on every call, and the typed getters, ToString and
 * the category set all go through it. The named settings are function-local statics made on first
 * access.
 */
#include "foundation/EnvSetting.h"

#include <cstdlib>

namespace game {
namespace {

// Parses the setting's text, naming the key in any error.
template <class Parse>
auto ParseText(const EnvSetting& setting, Parse parse) {
    std::optional<std::string> text = setting.Text();
    if (!text) throw engine::FormatException(setting.key() + " is not set and has no default");
    // The same exception type is rethrown with the key in front, so callers can still tell bad
    // format from overflow.
    try {
        return parse(*text);
    } catch (const engine::FormatException& e) {
        throw engine::FormatException(setting.key() + ": " + e.what());
    } catch (const engine::OverflowException& e) {
        throw engine::OverflowException(setting.key() + ": " + e.what());
    }
}

}  // namespace

EnvSetting::EnvSetting(std::string_view name, std::optional<std::string_view> defaultText)
    : key_(MakeKey(name)) {
    // The default is copied, so the caller's view need not outlive the constructor.
    if (defaultText) defaultText_ = std::string(*defaultText);
}

std::string EnvSetting::MakeKey(std::string_view name) {
    std::string key(KeyClass);
    key += KeySeparator;
    key += name;
    return key;
}

std::optional<std::string> EnvSetting::Text() const {
    // A variable that is present but empty still overrides the default. The text is copied at once
    // because later environment changes may invalidate the pointer.
    if (const char* value = std::getenv(key_.c_str())) return std::string(value);
    return defaultText_;
}

// Unlike the typed getters, which throw, this gives empty text when there is neither a variable
// nor a default.
std::string EnvSetting::ToString() const { return Text().value_or(std::string()); }

int EnvSetting::IntValue() const {
    return ParseText(*this, [](const std::string& t) { return engine::ParseInt32(t); });
}

float EnvSetting::FloatValue() const {
    return ParseText(*this, [](const std::string& t) { return engine::ParseFloat(t); });
}

bool EnvSetting::BoolValue() const {
    return ParseText(*this, [](const std::string& t) { return engine::ParseBool(t); });
}

std::set<TraceCategory> EnvSetting::ParseEnumSet() {
    std::set<TraceCategory> set;
    std::optional<std::string> text = TraceCategories().Text();
    if (!text) return set;
    // The pieces are views into text, which must stay alive and unchanged through the loop.
    std::string_view rest = *text;
    while (true) {
        std::size_t end = rest.find(ItemListSeparator);
        std::string_view piece = rest.substr(0, end);
        // Empty pieces are skipped, so leading, doubled or trailing separators do no harm, and the
        // set absorbs repeats.
        if (!piece.empty()) set.insert(engine::ParseEnum<TraceCategory>(piece, true));
        // The last piece must leave the loop here: adding the separator's length to npos would
        // wrap around.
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

// Defaults are written as text and parsed like a variable's value, so they must suit the getter
// used. With nullopt, an unset variable makes typed getters throw, while ParseEnumSet returns an
// empty set.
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
