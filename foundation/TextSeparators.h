// The fixed separator texts of the content and save formats. Every writer and
// reader of a number list (rectangles, cells, vectors, ranges, id lists) and
// of a pair of corners uses these, so they live in one place.
#pragma once

#include <string_view>
#include <vector>

namespace game::TextSeparators {

// Joins the numbers of every number-list text. Not white space, and no
// character the number parser accepts (digits, sign, point, exponent, the
// group separator ','), so a number never swallows it.
inline constexpr std::string_view List = ";";

// Joins the two corners of a bounds text (each corner itself a number list)
// and follows the reader's class name in leftover-attribute lines. Differs
// from the list separator.
inline constexpr std::string_view Corner = "|";

// Splits the text at every occurrence of the separator; empty pieces count as
// pieces, so "1;;2" gives three. An empty separator gives the whole text.
inline std::vector<std::string_view> SplitKeepEmpty(std::string_view text,
                                                    std::string_view separator) {
    std::vector<std::string_view> pieces;
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

}  // namespace game::TextSeparators
