// UTF-8 text to code points and back. Malformed input (a stray continuation
// byte, a truncated sequence, an overlong form, a surrogate) gives U+FFFD for
// the bytes it spans and decoding goes on, so no text can stop a label.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// The code point starting at text[i]; i moves past it.
char32_t DecodeUtf8At(std::string_view text, std::size_t& i);

template <class F>
void ForEachCodePoint(std::string_view text, F&& visit) {
    std::size_t i = 0;
    while (i < text.size()) visit(DecodeUtf8At(text, i));
}

// Appends to out (not cleared).
void DecodeUtf8(std::string_view text, std::u32string& out);
void AppendUtf8(char32_t codePoint, std::string& out);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine
