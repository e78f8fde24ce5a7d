/*
 * Checks ArabicShaper::Shape, which takes and returns UTF-8, against golden strings. A table pairs
 * text in logical order with the display order expected from it, with each of the two flags seen
 * on and off. A case is encoded, shaped, decoded back to code points and compared as hex text. A
 * second test ties the one-argument call to its default flags.
 */
#include "platform/ArabicShaper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Utf8.h"

namespace platform {
namespace {

struct Case {
    const char* name;
    std::u32string logical;
    // When true, a mark stays behind its letter in the output, as in FE90 064E; when false it is
    // dropped.
    bool keepDiacritics;
    bool arabicIndicDigits;
    // Display order, left to right.
    std::u32string visual;
};

// The code points as text, so a failure shows which one differs.
std::string Hex(const std::u32string& s) {
    std::string out;
    // Room for a space, up to eight hex digits and the terminating null.
    char buffer[12];
    for (char32_t c : s) {
        std::snprintf(buffer, sizeof buffer, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(c));
        out += buffer;
    }
    return out;
}

TEST(ArabicShaperTest, GoldenStrings) {
    // Forms from the Unicode joining data: beh FE8F isolated, seen FEB3
    // initial, meem FEE1 isolated / FEE3 initial, noon FEE6 final, lam-alef
    // FEFC final, and so on.
    const std::vector<Case> cases = {
        {"isolated letter", U"\u0628", false, true, U"\uFE8F"},
        {"two-letter word", U"\u0645\u0646", false, true, U"\uFEE6\uFEE3"},
        {"lam-alef, no filler left", U"\u0633\u0644\u0627\u0645", false, true, U"\uFEE1\uFEFC\uFEB3"},
        {"isolated lam-alef", U"\u0644\u0627", false, true, U"\uFEFB"},
        {"diacritics dropped", U"\u0643\u064E\u062A\u064E\u0628\u064E", false, true, U"\uFE90\uFE98\uFEDB"},
        {"diacritics kept after their letters", U"\u0643\u064E\u062A\u064E\u0628\u064E", true, true,
         U"\uFE90\u064E\uFE98\u064E\uFEDB\u064E"},
        {"Arabic-Indic digits keep their order", U"\u0633\u0646\u0629 2024", false, true,
         U"\u0662\u0660\u0662\u0664 \uFE94\uFEE8\uFEB3"},
        {"Western digits", U"\u0633\u0646\u0629 2024", false, false, U"2024 \uFE94\uFEE8\uFEB3"},
        {"a Latin word keeps its order", U"\u0645\u0631\u062D\u0628\u0627 Bob", false, true,
         U"Bob \uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
        {"brackets mirrored", U"(\u0628)", false, true, U"(\uFE8F)"},
        {"lines shaped one by one", U"\u0628\n\u062A", false, true, U"\uFE8F\n\uFE95"},
        {"empty", U"", false, true, U""},
        {"Latin alone", U"OK", false, true, U"OK"},
    };
    for (const Case& c : cases) {
        // All cases share one EXPECT line, so the name is what tells a failing one apart.
        SCOPED_TRACE(c.name);
        std::u32string got;
        engine::DecodeUtf8(ArabicShaper::Shape(engine::EncodeUtf8(c.logical), c.keepDiacritics, c.arabicIndicDigits),
                           got);
        EXPECT_EQ(Hex(got), Hex(c.visual));
    }
}

TEST(ArabicShaperTest, OneArgumentFormDropsMarksAndUsesArabicIndicDigits) {
    // Holds both a mark and a digit, so a wrong default for either flag would change the result.
    const std::string text = engine::EncodeUtf8(U"\u0628\u064E 7");
    EXPECT_EQ(ArabicShaper::Shape(text), ArabicShaper::Shape(text, false, true));
    EXPECT_NE(ArabicShaper::Shape(text), ArabicShaper::Shape(text, true, false));
}

}  // namespace
}  // namespace platform
