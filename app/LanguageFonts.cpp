/*
 * Builds the font of each language from an XML table, and picks the font in use at the moment. A
 * bad entry is logged with its source and line and then skipped, so one mistake doesn't cost the
 * other languages their fonts. Languages still without a font after the reading share the first
 * language's.
 */
#include "app/LanguageFonts.h"

#include <string>

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/XmlReader.h"

namespace game {
namespace {

void Report(const engine::XmlReader& reader, const std::string& what) {
    engine::Debug::LogError(reader.SourceName() + ", line " + std::to_string(reader.LineNumber()) + ": " + what);
}

}  // namespace

LanguageFontTable ReadLanguageFonts(const engine::TextAsset& table) {
    LanguageFontTable fonts;
    // Used only to name the table in messages; an asset without a path goes by its name.
    std::string source = engine::Resources::PathOf(&table);
    if (source.empty()) source = table.name();
    try {
        engine::XmlReader reader = engine::XmlReader::FromString(std::string(table.text()), source);
        while (reader.Read()) {
            // Only direct children of the root count; a Font nested deeper is ignored.
            if (reader.NodeType() != engine::XmlNodeType::Element || reader.Depth() != 1 || reader.Name() != "Font") {
                continue;
            }
            const std::string code = reader.GetAttribute("language").value_or("");
            const int language = Localizer::LanguageIndex(code);
            if (language < 0) {
                Report(reader, "no language \"" + code + "\" in the string table");
                continue;
            }
            engine::Font* font = nullptr;
            // With both attributes present, family wins and file is not looked at.
            if (auto family = reader.GetAttribute("family")) {
                font = engine::Font::FindSystemFont(*family);
                // Fontconfig answers every pattern with its nearest font: a
                // missing package shows as another family, and as boxes.
                if (font != nullptr && font->familyName() != *family) {
                    // Only a report: the substitute font still goes into the table.
                    Report(reader, "fontconfig gives \"" + font->familyName() + "\" for \"" + *family +
                                       "\"; is the font's package installed?");
                }
            } else if (auto file = reader.GetAttribute("file")) {
                font = engine::Font::Load(*file);
            } else {
                Report(reader, "the font of \"" + code + "\" names neither a family nor a file");
                continue;
            }
            if (font == nullptr) {
                Report(reader, "the font of \"" + code + "\" cannot be loaded");
                continue;
            }
            // A later entry for the same language replaces this one, unless it fails to load.
            fonts[static_cast<std::size_t>(language)] = font;
        }
    } catch (const engine::XmlException& e) {
        // Malformed XML ends the reading, but the fonts stored before it are kept.
        engine::Debug::LogError(std::string("Font table: ") + e.what());
    }
    // Runs after the whole document is read, so the first language's entry may stand anywhere in
    // it.
    for (int i = 0; i < Localizer::LanguageCount; ++i) {
        if (fonts[static_cast<std::size_t>(i)]) continue;
        engine::Debug::LogError(source + ": no font for language \"" +
                                std::string(Localizer::LanguageCodes[static_cast<std::size_t>(i)]) +
                                "\"; it draws with the first language's font");
        fonts[static_cast<std::size_t>(i)] = fonts[0];
    }
    return fonts;
}

// The system font is looked up only when the localizer gives null.
engine::Font* CurrentOrSystemFont() {
    if (engine::Font* font = Localizer::CurrentFont()) return font;
    return engine::Font::FindSystemFont("DejaVu Sans");
}

}  // namespace game
