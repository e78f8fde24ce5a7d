#include "engine/TextGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Utf8.h"

namespace engine {
namespace {

// Every character half the size wide; lines 1.2 sizes apart, the baseline
// 0.9 sizes below a line's top.
class FixedMetrics final : public IGlyphMetrics {
public:
    float Advance(char32_t, int size) override { return static_cast<float>(size) * 0.5f; }
    float LineHeight(int size) override { return static_cast<float>(size) * 1.2f; }
    float Ascent(int size) override { return static_cast<float>(size) * 0.9f; }
};

// The shown lines as text, joined with '|'.
std::string ShownLines(const TextGenerator& g) {
    std::string out;
    for (std::size_t l = 0; l < g.lines().size(); ++l) {
        if (l > 0) out += '|';
        const TextLine& line = g.lines()[l];
        for (int k = 0; k < line.glyphCount; ++k) {
            AppendUtf8(g.glyphs()[static_cast<std::size_t>(line.firstGlyph + k)].codePoint, out);
        }
    }
    return out;
}

struct WrapCase {
    const char* text;
    float width;
    HorizontalWrapMode mode;
    float spacing;
    const char* lines;
    float preferredHeight;
};

constexpr auto W = HorizontalWrapMode::Wrap;
constexpr auto O = HorizontalWrapMode::Overflow;

TEST(TextGeneratorTest, WrapsAtSpacesBetweenLettersAndAroundCjk) {
    // Size 20: every character 10 wide, lines 24 apart.
    const std::vector<WrapCase> cases = {
        {"hello world", 200, W, 1, "hello world", 24},
        {"hello world", 60, W, 1, "hello|world", 48},
        {"hello world", 50, W, 1, "hello|world", 48},  // exactly the width still fits
        {"hello world", 40, W, 1, "hell|o|worl|d", 96},
        {"a  b", 10, W, 1, "a|b", 48},  // the spaces at a break are dropped
        {"hello   ", 50, W, 1, "hello", 24},  // trailing spaces take no width
        {"  hi", 200, W, 1, "  hi", 24},  // leading spaces of a paragraph stay
        {"one\ntwo", 200, W, 1, "one|two", 48},
        {"one\r\n\ntwo", 200, W, 1, "one||two", 72},
        {"", 200, W, 1, "", 24},
        {"hello world", 40, O, 1, "hello world", 24},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA7\xE3\x81\x99", 30, W, 1,
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E|\xE3\x81\xA7\xE3\x81\x99", 48},
        {"ab \xE6\x97\xA5\xE6\x9C\xAC", 30, W, 1, "ab|\xE6\x97\xA5\xE6\x9C\xAC", 48},
        {"ab\xE6\x97\xA5\xE6\x9C\xAC", 30, W, 1, "ab\xE6\x97\xA5|\xE6\x9C\xAC", 48},
        {"a\nb", 200, W, 1.5f, "a|b", 72},
        {"a b c", 0, W, 1, "a|b|c", 72},  // no width: one word a line, never none
        {"ab c\xC2\xA0?", 40, W, 1, "ab|c\xC2\xA0?", 48},  // a no-break space keeps its neighbours together
    };
    FixedMetrics metrics;
    TextGenerator g;
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\" width " + std::to_string(c.width));
        TextGenerationSettings s;
        s.fontSize = 20;
        s.extents = Vector2(c.width, 1000.0f);
        s.horizontalOverflow = c.mode;
        s.lineSpacing = c.spacing;
        g.Populate(c.text, metrics, s);
        EXPECT_EQ(ShownLines(g), c.lines);
        EXPECT_FLOAT_EQ(g.preferredHeight(), c.preferredHeight);
    }
}

TEST(TextGeneratorTest, AlignsLinesInTheRectangle) {
    FixedMetrics metrics;
    TextGenerator g;
    TextGenerationSettings s;
    s.fontSize = 20;
    s.extents = Vector2(100.0f, 100.0f);
    struct Case {
        TextAnchor anchor;
        float x;
        float baseline;
    };
    // "ab" is 20 wide; one line is 24 high with its baseline 18 below its top.
    for (const Case& c : {Case{TextAnchor::UpperLeft, 0, 82}, Case{TextAnchor::MiddleCenter, 40, 44},
                          Case{TextAnchor::LowerRight, 80, 6}, Case{TextAnchor::UpperCenter, 40, 82}}) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        s.alignment = c.anchor;
        g.Populate("ab", metrics, s);
        ASSERT_EQ(g.glyphs().size(), 2u);
        EXPECT_EQ(g.glyphs()[0].position, Vector2(c.x, c.baseline));
        EXPECT_EQ(g.glyphs()[1].position, Vector2(c.x + 10, c.baseline));
    }
    // A line ending in spaces aligns by its letters.
    s.alignment = TextAnchor::UpperRight;
    g.Populate("ab  ", metrics, s);
    EXPECT_EQ(g.glyphs()[0].position, Vector2(80, 82));
}

TEST(TextGeneratorTest, TruncatesLinesThatDoNotFitUnlessAskedToOverflow) {
    FixedMetrics metrics;
    TextGenerator g;
    TextGenerationSettings s;
    s.fontSize = 20;
    s.extents = Vector2(100.0f, 50.0f);
    // Lines start 24 apart and need 20: the third would end at 68.
    g.Populate("one\ntwo\nthree", metrics, s);
    EXPECT_EQ(ShownLines(g), "one|two");
    EXPECT_EQ(g.lineCount(), 3);
    EXPECT_FLOAT_EQ(g.preferredHeight(), 72);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    g.Populate("one\ntwo\nthree", metrics, s);
    EXPECT_EQ(ShownLines(g), "one|two|three");
    s.verticalOverflow = VerticalWrapMode::Truncate;
    s.extents.y = 10;
    g.Populate("one", metrics, s);
    EXPECT_EQ(ShownLines(g), "");
}

TEST(TextGeneratorTest, MalformedUtf8BecomesReplacementCharacters) {
    FixedMetrics metrics;
    TextGenerator g;
    TextGenerationSettings s;
    s.extents = Vector2(1000, 1000);
    g.Populate("a\xFF\xE6\x97z", metrics, s);
    std::u32string got;
    for (const PlacedGlyph& p : g.glyphs()) got.push_back(p.codePoint);
    EXPECT_EQ(got, (std::u32string{U'a', 0xFFFD, 0xFFFD, U'z'}));
}

}  // namespace
}  // namespace engine
