// The game's string table in eighteen languages: the text of a key in the
// current language (Arabic shaped for display), the font of that language,
// and the labels to refresh when the language changes. The language comes
// from the settings or, until the player picks one, from the system language
// (which is not written back). A key without a text in the current language
// shows as the key itself, with an error line naming key and language.
//
// String table document: root <StringTable>; every child of it is one entry,
// whatever its name; in an entry, <Key> holds the key and one element per
// language code (<en>, <fr>, ... <zh-Hant>) its text. Other children are
// passed over; a later entry with the same key replaces an earlier one.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Application.h"
#include "engine/Font.h"
#include "engine/MonoBehaviour.h"
#include "engine/TextAsset.h"

namespace game {

class LocalizedLabel;

struct LocalizedEntry {
    std::string m_key;
    // By language index; empty where the table gives no text.
    std::array<std::optional<std::string>, 18> m_texts;
};

class Localizer : public engine::MonoBehaviour {
public:
    static constexpr int LanguageCount = 18;
    static constexpr int ArabicLanguage = 16;
    // The element names of the string table, by language index.
    static constexpr std::array<std::string_view, LanguageCount> LanguageCodes = {
        "en", "fr", "de", "es", "it", "pt", "nl", "sv", "da",
        "pl", "ru", "tr", "el", "ja", "ko", "zh-Hans", "ar", "zh-Hant"};
    // The system language that selects each language index.
    static constexpr std::array<engine::SystemLanguage, LanguageCount> SystemLanguages = {
        engine::SystemLanguage::English,           engine::SystemLanguage::French,
        engine::SystemLanguage::German,            engine::SystemLanguage::Spanish,
        engine::SystemLanguage::Italian,           engine::SystemLanguage::Portuguese,
        engine::SystemLanguage::Dutch,             engine::SystemLanguage::Swedish,
        engine::SystemLanguage::Danish,            engine::SystemLanguage::Polish,
        engine::SystemLanguage::Russian,           engine::SystemLanguage::Turkish,
        engine::SystemLanguage::Greek,             engine::SystemLanguage::Japanese,
        engine::SystemLanguage::Korean,            engine::SystemLanguage::ChineseSimplified,
        engine::SystemLanguage::Arabic,            engine::SystemLanguage::ChineseTraditional};
    static constexpr std::string_view RootName = "StringTable";
    static constexpr std::string_view KeyName = "Key";

    // The index of a language code; -1 for none.
    static int LanguageIndex(std::string_view code);

    // Set by Awake; null before it and once the localizer is destroyed.
    static Localizer* Instance();
    // Language from the settings (or the system), then the table.
    void Load();
    // The text of the key in the current language, shaped when Arabic; the
    // key itself (logged) when there is none.
    std::string Get(std::string_view key) const;
    static std::string Localize(std::string_view key);
    // The current language's font; null without a localizer.
    static engine::Font* CurrentFont();
    static void Register(LocalizedLabel* label);
    // Switches the language and refreshes every registered label in the
    // order they registered. An index outside the table is refused (logged).
    void SetLanguage(int index);

    int language() const { return m_language; }
    engine::TextAsset* stringTable() const { return m_stringTable.Get(); }
    void set_stringTable(engine::TextAsset* table) { m_stringTable = table; }
    engine::Font* font(int index) const;
    void set_font(int index, engine::Font* font);
    void set_fonts(const std::array<engine::Ref<engine::Font>, LanguageCount>& fonts) { m_fonts = fonts; }
    const std::unordered_map<std::string, LocalizedEntry>& entries() const { return m_entries; }

protected:
    void Awake() override;

private:
    void ReadTable(std::string_view text, const std::string& sourceName);

    static inline engine::Ref<Localizer> s_instance;

    engine::Ref<engine::TextAsset> m_stringTable;
    std::array<engine::Ref<engine::Font>, LanguageCount> m_fonts;
    std::unordered_map<std::string, LocalizedEntry> m_entries;
    int m_language = 0;
    std::unique_ptr<std::vector<engine::Ref<LocalizedLabel>>> m_labels;
};

}  // namespace game
