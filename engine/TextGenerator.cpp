/*
 * Converts UTF-8 into positioned glyphs in one pass of stages: decode and measure, break into
 * lines, drop lines that do not fit, then align and place. Code points and advances are parallel
 * arrays, and lines are index ranges into both. Preferred sizes are taken before truncation, so
 * they describe the whole text.
 */
#include "engine/TextGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/Utf8.h"

namespace engine {
namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Scripts written without spaces: a line may break before or after any of
// their characters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Arabic vowel marks. Shaped text puts each after its letter in display
// order, while the fonts draw them from the origin of the letter they sit
// on, as a right-to-left renderer would leave its pen there.
bool IsArabicMark(char32_t c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED); }

// A little slack, so a text measured to fit its rectangle exactly still fits.
constexpr float Slack = 0.01f;

}  // namespace

void TextGenerator::Populate(std::string_view utf8, IGlyphMetrics& metrics, const TextGenerationSettings& settings) {
    codePoints_.clear();
    advances_.clear();
    lines_.clear();
    shown_.clear();
    glyphs_.clear();
    const int size = std::max(settings.fontSize, 1);
    ForEachCodePoint(utf8, [&](char32_t c) {
        // Dropping carriage returns makes CR LF break like a lone LF.
        if (c == U'\r') return;
        codePoints_.push_back(c);
        advances_.push_back(c == U'\n' ? 0.0f : metrics.Advance(c, size));
    });

    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    preferredWidth_ = 0.0f;
    const int n = static_cast<int>(codePoints_.size());
    int paragraph = 0;
    // Runs one step past the end so that the last paragraph is closed as well: "a" followed by a
    // newline gives the ranges 0..1 and 2..2, hence two lines.
    for (int i = 0; i <= n; ++i) {
        if (i < n && codePoints_[static_cast<std::size_t>(i)] != U'\n') continue;
        float unwrapped = 0.0f;
        for (int k = paragraph; k < i; ++k) unwrapped += advances_[static_cast<std::size_t>(k)];
        // Trailing spaces count here, though not in the widths of the broken lines.
        preferredWidth_ = std::max(preferredWidth_, unwrapped);
        BreakParagraph(paragraph, i, wrap, settings.extents.x);
        paragraph = i + 1;
    }

    const float lineHeight = metrics.LineHeight(size) * settings.lineSpacing;
    const float ascent = metrics.Ascent(size);
    preferredHeight_ = static_cast<float>(lines_.size()) * lineHeight;

    std::size_t visible = lines_.size();
    if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
        visible = 0;
        // The last line needs only its font size, not a full line height: with size 20, line
        // height 24 and a rectangle 68 high, three lines fit, as 48 + 20 = 68.
        while (visible < lines_.size() &&
               static_cast<float>(visible) * lineHeight + static_cast<float>(size) <= settings.extents.y + Slack) {
            ++visible;
        }
    }
    const float total = static_cast<float>(visible) * lineHeight;
    // Relies on anchor values running left, centre, right within the upper, middle and lower rows:
    // 5 is row 1, column 2, so middle right.
    const int row = static_cast<int>(settings.alignment) / 3;
    const int column = static_cast<int>(settings.alignment) % 3;
    float top = settings.extents.y;
    // Only shown lines count: 48 of text in a height of 100 starts at 74 when centred and at 48
    // when at the bottom. Text taller than the rectangle overflows both edges equally when
    // centred.
    if (row == 1) top -= (settings.extents.y - total) * 0.5f;
    if (row == 2) top -= settings.extents.y - total;

    for (std::size_t l = 0; l < visible; ++l) {
        const Range& range = lines_[l];
        float x = 0.0f;
        if (column == 1) x = (settings.extents.x - range.width) * 0.5f;
        if (column == 2) x = settings.extents.x - range.width;
        x = std::round(x);
        const float baseline = std::round(top - ascent - static_cast<float>(l) * lineHeight);
        TextLine line;
        line.firstGlyph = static_cast<int>(glyphs_.size());
        line.width = range.width;
        line.baseline = baseline;
        float letterX = x;
        for (int k = range.begin; k < range.end; ++k) {
            const char32_t c = codePoints_[static_cast<std::size_t>(k)];
            // Several marks in a row share the last letter's origin, while the pen still moves on
            // by each mark's advance. A mark that opens a line has no letter there and stays at
            // the pen.
            const bool onLetter = IsArabicMark(c) && k > range.begin;
            if (!onLetter) letterX = x;
            glyphs_.push_back({c, Vector2(onLetter ? letterX : x, baseline)});
            x += advances_[static_cast<std::size_t>(k)];
        }
        line.glyphCount = static_cast<int>(glyphs_.size()) - line.firstGlyph;
        shown_.push_back(line);
    }
}

// Greedy breaking: characters are added until one overflows, then the line ends at the last
// recorded break. With advances of 10 and a width of 50, "aa bb cc" reaches 70 at the first c, so
// the line is 0..5 with width 50 and the next starts at 6.
void TextGenerator::BreakParagraph(int begin, int end, bool wrap, float maxWidth) {
    int lineStart = begin;
    int i = begin;
    // The line so far: content up to contentEnd, then trailing spaces.
    int contentEnd = begin;
    float contentWidth = 0.0f;
    float trailing = 0.0f;
    // The last place the line may end, and where the next one then starts.
    int breakEnd = -1;
    int nextStart = -1;
    float breakWidth = 0.0f;
    auto startLine = [&](int at) {
        lineStart = i = contentEnd = at;
        contentWidth = trailing = 0.0f;
        breakEnd = nextStart = -1;
    };
    while (i < end) {
        const char32_t c = codePoints_[static_cast<std::size_t>(i)];
        const float advance = advances_[static_cast<std::size_t>(i)];
        if (IsSpace(c)) {
            // Leading spaces offer no break, but their width counts once a character follows. In a
            // run of spaces each one moves nextStart on, so the next line does not begin with a
            // leftover space.
            if (contentEnd > lineStart) {
                breakEnd = contentEnd;
                breakWidth = contentWidth;
                nextStart = i + 1;
            }
            trailing += advance;
            ++i;
            continue;
        }
        // After spaces the break is already recorded, so this covers only characters that touch.
        const bool cjkBreak = contentEnd > lineStart && trailing == 0.0f &&
                              (BreaksAnywhere(c) || BreaksAnywhere(codePoints_[static_cast<std::size_t>(contentEnd - 1)]));
        if (cjkBreak) {
            breakEnd = contentEnd;
            breakWidth = contentWidth;
            nextStart = i;
        }
        const float width = contentWidth + trailing + advance;
        // Requiring some content first lets a character wider than the rectangle take a line of
        // its own; otherwise the loop would never advance.
        if (wrap && contentEnd > lineStart && width > maxWidth + Slack) {
            if (breakEnd > lineStart) {
                lines_.push_back({lineStart, breakEnd, breakWidth});
                // Steps back to just after the break, so characters already measured past it are
                // measured again on the new line.
                startLine(nextStart);
            } else {
                // With no break available the word is cut before this character, which is then
                // retried on the next line.
                lines_.push_back({lineStart, contentEnd, contentWidth});
                startLine(i);
            }
            continue;
        }
        contentWidth = width;
        trailing = 0.0f;
        // Spaces passed on the way now lie inside the content and count in its width.
        contentEnd = ++i;
    }
    // Always adds a line, so an empty paragraph keeps its row; one made only of spaces becomes an
    // empty range of width 0.
    lines_.push_back({lineStart, contentEnd, contentWidth});
}

}  // namespace engine
