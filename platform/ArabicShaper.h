// Arabic text for display: letters joined into their presentation forms
// (lam-alef as one ligature) and the text put into display order, one line
// (split at '\n') at a time, for text components that draw code points left
// to right and know nothing of joining or direction. The bidirectional
// algorithm runs with a right-to-left paragraph, so Latin words and numbers
// inside Arabic text keep their own order; brackets are mirrored. Vowel
// marks (harakat) are dropped unless kept; kept marks follow their letter.
// Western digits become Arabic-Indic digits when asked. Built on FriBidi.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class ArabicShaper {
public:
    // UTF-8 in, UTF-8 out; malformed bytes become U+FFFD.
    static std::string Shape(std::string_view text, bool keepDiacritics, bool arabicIndicDigits);
    // Marks dropped, Arabic-Indic digits.
    static std::string Shape(std::string_view text) { return Shape(text, false, true); }
};

}  // namespace platform
