/*
 * Checks that new GUIDs are distinct version 4 values in canonical text, and that parsing and
 * printing undo each other. IsVersion4Text examines the characters directly, so the first test
 * does not depend on the parser. The second test covers accepted and rejected spellings.
 */
#include "engine/Guid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace engine {
namespace {

// 8-4-4-4-12 lower-case hexadecimal digits, version 4, RFC 4122 variant.
bool IsVersion4Text(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    // The length check above keeps both indexes in range. Position 14 opens the third group and
    // holds the version; position 19 opens the fourth, where 8, 9, a and b share the top bits 10.
    return text[14] == '4' && std::string_view("89ab").find(text[19]) != std::string_view::npos;
}

TEST(GuidTest, NewGuidsAreRandomVersion4InLowerCaseText) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string text = Guid::NewGuid().ToString();
        ASSERT_TRUE(IsVersion4Text(text)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 2000u);
}

TEST(GuidTest, TextRoundTrip) {
    const Guid g = Guid::NewGuid();
    EXPECT_EQ(Guid::TryParse(g.ToString()), g);
    EXPECT_EQ(Guid::TryParse("{0123ABCD-4567-89ab-CDEF-0123456789AB}")->ToString(),
              "0123abcd-4567-89ab-cdef-0123456789ab");
    EXPECT_TRUE(Guid().IsEmpty());
    EXPECT_EQ(Guid().ToString(), "00000000-0000-0000-0000-000000000000");
    // In turn: empty, one digit short (35 characters), one too many (37), a plus for a hyphen, a g
    // among the hex digits, and an unclosed brace.
    for (const char* bad :
         {"", "0123abcd-4567-89ab-cdef-0123456789a", "0123abcd-4567-89ab-cdef-0123456789abc",
          "0123abcd+4567-89ab-cdef-0123456789ab", "0123abcg-4567-89ab-cdef-0123456789ab",
          "{0123abcd-4567-89ab-cdef-0123456789ab"}) {
        EXPECT_FALSE(Guid::TryParse(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace engine
