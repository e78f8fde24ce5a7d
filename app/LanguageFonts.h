// The font table: which font each language of the string table draws with.
// One element per language, <Font language="code" family="pattern"/> for a
// font fontconfig finds, or file="fonts/name" for a font file below the
// resources folder. A line with an unknown language or no font is reported
// with its file and line and passed over (a family fontconfig can only
// answer with another one is reported and used); a language the table leaves
// without a font takes the first language's font (logged), so no label
// goes blank.
#pragma once

#include <array>

#include "app/Localizer.h"
#include "engine/Font.h"
#include "engine/TextAsset.h"

namespace game {

using LanguageFontTable = std::array<engine::Ref<engine::Font>, Localizer::LanguageCount>;

LanguageFontTable ReadLanguageFonts(const engine::TextAsset& table);

// The current language's font, or the system's sans face before the
// localizer has one, so a label made early still draws.
engine::Font* CurrentOrSystemFont();

}  // namespace game
