// Developer settings: environment variables named after a class and a
// setting, each with a built-in default. Read when asked, never cached, so a
// variable set before the call is seen.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/Color.h"
#include "engine/NumberText.h"

namespace game {

// The trace categories a developer may list in the TraceCategories setting.
enum class TraceCategory { Content, Scene, Rules, Input, Views, Audio, Shell };
}  // namespace game

template <>
struct engine::EnumNames<game::TraceCategory> {
    static constexpr std::string_view typeName = "TraceCategory";
    static constexpr engine::EnumMember members[] = {
        {"Content", 0}, {"Scene", 1}, {"Rules", 2}, {"Input", 3},
        {"Views", 4},   {"Audio", 5}, {"Shell", 6},
    };
};

namespace game {

class EnvSetting {
public:
    // Keys are KeyClass + KeySeparator + the setting's name.
    static constexpr std::string_view KeyClass = "EnvSetting";
    static constexpr std::string_view KeySeparator = "_";
    // Splits list settings, as the content reader splits its string lists.
    static constexpr std::string_view ItemListSeparator = ",";

    EnvSetting(std::string_view name, std::optional<std::string_view> defaultText);

    static std::string MakeKey(std::string_view name);

    const std::string& key() const { return key_; }
    const std::optional<std::string>& defaultText() const { return defaultText_; }

    // The variable's text when it is set, else the default (which may be
    // absent).
    std::optional<std::string> Text() const;
    // Text, or the empty text when there is none.
    std::string ToString() const;
    // Text read in the game's one number culture. A text that does not
    // parse, or no text at all, raises engine::FormatException (or
    // engine::OverflowException for a number out of range) naming the key.
    int IntValue() const;
    float FloatValue() const;
    // "true" or "false" in any case, white space around allowed.
    bool BoolValue() const;
    // Always white, whatever the variable holds.
    engine::Color ColorValue() const { return DefaultColor; }

    // The set listed by the TraceCategories setting: pieces between list
    // separators, empty ones dropped, each a category name in any case. A
    // name that is no category raises std::invalid_argument naming it.
    static std::set<TraceCategory> ParseEnumSet();

    // The settings, in declaration order. DataFolder (absent by default) moves
    // the save-file store's folder; DeviceGeneration names the device
    // generation the platform reports. The others are read by nothing in the
    // game and are kept for developer tools.
    static const EnvSetting& ContentFolder();
    static const EnvSetting& TraceCategories();
    static const EnvSetting& StartLevel();
    static const EnvSetting& Language();
    static constexpr engine::Color DefaultColor = engine::Color::white();
    static const EnvSetting& FrameRate();
    // When true (always), the scene controller activates both sound players.
    static constexpr bool ActivateSoundPlayers = true;
    static const EnvSetting& HoldTime();
    static const EnvSetting& DragDistance();
    static const EnvSetting& HotspotScale();
    static const EnvSetting& NameSeparator();
    static const EnvSetting& IdSeparator();
    static const EnvSetting& PathSeparator();
    static const EnvSetting& DataFolder();
    static const EnvSetting& DeviceGeneration();

private:
    std::string key_;
    std::optional<std::string> defaultText_;
};

}  // namespace game
