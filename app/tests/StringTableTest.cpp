// The bundled string table and font table: every key in every language, and
// every character of a language's texts in that language's font.
#include <gtest/gtest.h>

#include <string>

#include "app/LanguageFonts.h"
#include "app/Localizer.h"
#include "app/tests/SaveFolderFixture.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Utf8.h"
#include "platform/ArabicShaper.h"

namespace game {
namespace {

// Gives each test one Localizer that has already loaded the bundled string table from the source
// tree's data folder. The tests read its entries directly and never switch its language.
class StringTableTest : public SaveFolderFixture {
protected:
    void SetUp() override {
        SaveFolderFixture::SetUp();
        engine::Player::Reset();
        ASSERT_TRUE(engine::Resources::SetRoot(std::string(GAME_SOURCE_DIR) + "/data/resources"));
        localizer = engine::GameObject::Create("localizer")->AddComponent<Localizer>();
        // The table must be in place before Load, which fills the entries from it. If one of the
        // ASSERTs here fails, gtest skips the test body but still runs TearDown, so the engine is
        // reset either way.
        localizer->set_stringTable(engine::Resources::Load<engine::TextAsset>("text/strings"));
        ASSERT_NE(localizer->stringTable(), nullptr);
        localizer->Load();
    }
    void TearDown() override {
        engine::Player::Reset();
        SaveFolderFixture::TearDown();
    }
    Localizer* localizer = nullptr;
};

TEST_F(StringTableTest, EveryKeyHasATextInEveryLanguage) {
    // Without these lookups an empty table would pass, since the loop below would have nothing to
    // visit.
    for (const char* key : {"quit", "restart", "warning", "chapter", "dialog.ok", "dialog.cancel"}) {
        EXPECT_EQ(localizer->entries().count(key), 1u) << key;
    }
    for (const auto& [key, entry] : localizer->entries()) {
        for (int i = 0; i < Localizer::LanguageCount; ++i) {
            // A text is missing both when the optional holds nothing and when it holds an empty
            // string.
            const auto& text = entry.m_texts[static_cast<std::size_t>(i)];
            EXPECT_TRUE(text && !text->empty()) << key << " in " << Localizer::LanguageCodes[static_cast<std::size_t>(i)];
        }
    }
}

TEST_F(StringTableTest, EveryLanguageHasAFontWithAllItsCharacters) {
    // The capture must exist before the fonts are read, because errors logged during the read are
    // what it counts.
    engine::LogCapture log;
    const LanguageFontTable fonts = ReadLanguageFonts(*engine::Resources::Load<engine::TextAsset>("text/fonts"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    for (int i = 0; i < Localizer::LanguageCount; ++i) {
        const std::string_view code = Localizer::LanguageCodes[static_cast<std::size_t>(i)];
        SCOPED_TRACE(std::string(code));
        engine::Font* font = fonts[static_cast<std::size_t>(i)].Get();
        ASSERT_NE(font, nullptr);
        // Fourteen of the eighteen languages share one family. The exact name is compared because
        // a substituted font could still contain the characters and pass the check below.
        std::string family = "DejaVu Sans";
        if (code == "ja") family = "Noto Sans CJK JP";
        if (code == "ko") family = "Noto Sans CJK KR";
        if (code == "zh-Hans") family = "Noto Sans CJK SC";
        if (code == "zh-Hant") family = "Noto Sans CJK TC";
        EXPECT_EQ(font->familyName(), family);
        for (const auto& [key, entry] : localizer->entries()) {
            // A missing text becomes an empty one here and adds no characters to check; the test
            // above reports it.
            std::string text = entry.m_texts[static_cast<std::size_t>(i)].value_or("");
            // Shaping can yield code points other than the stored ones, so the font is checked
            // against the shaped text.
            if (i == Localizer::ArabicLanguage) text = platform::ArabicShaper::Shape(text);
            // A lambda cannot capture a structured binding before C++20, so the key gets an
            // ordinary reference.
            const std::string& name = key;
            engine::ForEachCodePoint(text, [&](char32_t c) {
                EXPECT_TRUE(font->HasCharacter(c)) << name << ": U+" << std::hex << static_cast<unsigned>(c);
            });
        }
    }
}

TEST_F(StringTableTest, FontTableFaultsNameTheLineAndLeaveNoLanguageWithoutAFont) {
    engine::LogCapture log;
    engine::TextAsset table(
        "<LanguageFonts>\n"
        "  <Font language=\"en\" family=\"DejaVu Sans\"/>\n"
        "  <Font language=\"xx\" family=\"DejaVu Sans\"/>\n"
        "  <Font language=\"fr\"/>\n"
        "  <Font language=\"de\" file=\"fonts/none\"/>\n"
        "  <Font language=\"it\" family=\"No Such Family Anywhere\"/>\n"
        "</LanguageFonts>\n");
    table.set_name("fonts.xml");
    const LanguageFontTable fonts = ReadLanguageFonts(table);
    EXPECT_TRUE(log.Contains("fonts.xml, line 3: no language \"xx\"", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("fonts.xml, line 4: the font of \"fr\" names neither", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("fonts.xml, line 5: the font of \"de\" cannot be loaded", engine::LogLevel::Error));
    // What fontconfig substitutes depends on the installed fonts, so the expected text stops
    // before the family it gives.
    EXPECT_TRUE(log.Contains("fonts.xml, line 6: fontconfig gives", engine::LogLevel::Error));
    // "ru" has no entry at all, so this message has no line to name.
    EXPECT_TRUE(log.Contains("no font for language \"ru\"", engine::LogLevel::Error));
    for (const auto& font : fonts) EXPECT_NE(font, nullptr);
    EXPECT_EQ(fonts[2], fonts[0]);  // de falls back to en's
}

}  // namespace
}  // namespace game
