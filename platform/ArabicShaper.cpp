/*
 * Turns UTF-8 text into code points ready to be drawn left to right. Shape decodes the text, cuts
 * it at '\n', and drops marks and swaps digits while each line is still in logical order;
 * ShapeLine then rewrites that line in display order. The FriBidi calls hand their results on
 * through arrays with one entry per code point, so each call depends on the ones before it.
 */
#include "platform/ArabicShaper.h"

#include <fribidi.h>

#include <vector>

#include "engine/Utf8.h"

namespace platform {
namespace {

bool IsHaraka(char32_t c) {
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED);
}

// Shapes one line in place (logical order in, display order out).
void ShapeLine(std::u32string& line) {
    const auto length = static_cast<FriBidiStrIndex>(line.size());
    if (length == 0) return;
    std::vector<FriBidiChar> text(line.begin(), line.end());
    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> levels(line.size());
    std::vector<FriBidiJoiningType> joining(line.size());
    std::vector<FriBidiArabicProp> arabic(line.size());

    fribidi_get_bidi_types(text.data(), length, types.data());
    fribidi_get_bracket_types(text.data(), length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_RTL;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()) == 0) {
        return;  // out of memory inside FriBidi: the line stays as written
    }
    fribidi_get_joining_types(text.data(), length, joining.data());
    // The joining step reads each letter's joining type from the array in which it leaves the
    // chosen form, so the types must be copied in first.
    std::copy(joining.begin(), joining.end(), arabic.begin());
    fribidi_join_arabic(types.data(), length, levels.data(), arabic.data());
    fribidi_shape(FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAGS_ARABIC, levels.data(), length, arabic.data(),
                  text.data());
    if (fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, types.data(), length, 0, direction, levels.data(),
                             text.data(), nullptr) == 0) {
        return;
    }
    line.clear();
    // A lam-alef ligature takes the place of both letters and leaves a
    // zero-width filler (U+FEFF) where the second one was.
    for (FriBidiChar c : text) {
        if (c != 0xFEFF) line.push_back(static_cast<char32_t>(c));
    }
}

}  // namespace

std::string ArabicShaper::Shape(std::string_view text, bool keepDiacritics, bool arabicIndicDigits) {
    std::u32string all;
    engine::DecodeUtf8(text, all);
    std::u32string out;
    out.reserve(all.size());
    std::u32string line;
    std::size_t start = 0;
    // The <= lets a last empty line through: "ab\n" has size 3, so the second pass starts at 3,
    // adds nothing and stops, and the newline is kept.
    while (start <= all.size()) {
        std::size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        line.clear();
        for (std::size_t i = start; i < end; ++i) {
            char32_t c = all[i];
            if (!keepDiacritics && IsHaraka(c)) continue;
            // '7' becomes 0x0660 + 7 = U+0667. This comes before ShapeLine because the two kinds
            // of digit have different bidirectional types.
            if (arabicIndicDigits && c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
            line.push_back(c);
        }
        ShapeLine(line);
        out += line;
        if (end == all.size()) break;
        out.push_back(U'\n');
        start = end + 1;
    }
    return engine::EncodeUtf8(out);
}

}  // namespace platform
