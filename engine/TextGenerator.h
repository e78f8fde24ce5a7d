// Lays out a text in a rectangle: paragraphs at '\n', wrapped (when asked)
// at spaces and around CJK characters, a word wider than the rectangle
// broken between letters; lines aligned by the anchor and spaced by the
// font's line height times lineSpacing. Units are whatever the metrics
// measure in (the text component lays out in pixels of the atlas size).
// Positions are relative to the rectangle's lower-left corner, y up; each
// line's origin is rounded to whole units so glyphs land on pixels. Spaces
// at the end of a line take no width. An Arabic vowel mark that follows a
// letter (as shaped text has it) is placed at that letter's origin, where the
// fonts draw it over the letter. An empty text is one empty line, as
// is an empty paragraph. With vertical truncation, only lines whose em box
// fits in the rectangle are kept. The buffers are kept between calls, so a
// steady text allocates nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Font.h"
#include "engine/TextAnchor.h"
#include "engine/Vector2.h"

namespace engine {

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    int fontSize = 14;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // The rectangle's size.
    Vector2 extents;
};

struct PlacedGlyph {
    char32_t codePoint = 0;
    // The pen on the baseline.
    Vector2 position;
};

struct TextLine {
    int firstGlyph = 0;
    int glyphCount = 0;
    float width = 0.0f;
    float baseline = 0.0f;
};

class TextGenerator {
public:
    void Populate(std::string_view utf8, IGlyphMetrics& metrics, const TextGenerationSettings& settings);

    // The lines shown (after truncation) and their glyphs, spaces included.
    const std::vector<TextLine>& lines() const { return shown_; }
    const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }
    // Every line of the wrapped text, shown or not.
    int lineCount() const { return static_cast<int>(lines_.size()); }
    // lineCount lines of line height times spacing.
    float preferredHeight() const { return preferredHeight_; }
    // The widest paragraph, unwrapped.
    float preferredWidth() const { return preferredWidth_; }

private:
    struct Range {
        int begin;
        int end;
        float width;
    };
    void BreakParagraph(int begin, int end, bool wrap, float maxWidth);

    std::u32string codePoints_;
    std::vector<float> advances_;
    std::vector<Range> lines_;
    std::vector<TextLine> shown_;
    std::vector<PlacedGlyph> glyphs_;
    float preferredHeight_ = 0.0f;
    float preferredWidth_ = 0.0f;
};

// One glyph's box in the layout's units (relative to the rectangle's
// lower-left corner, y up) and its place in the font's atlas.
struct GlyphQuad {
    float xMin = 0.0f;
    float yMin = 0.0f;
    float xMax = 0.0f;
    float yMax = 0.0f;
    Vector2 uvMin;
    Vector2 uvMax;
};

// Hands quad(GlyphQuad) every glyph of the layout that shows (spaces and
// empty glyphs draw nothing), rasterising missing ones into the font's atlas
// at size. A glyph that makes the atlas grow moves the ones already handed
// over, so then the walk runs once more after restart(): the quads of the
// last walk are the ones to keep. Applies the atlas; true when it grew, which
// leaves the other texts of the font with stale coordinates.
template <class Restart, class OnQuad>
bool ForEachGlyphQuad(const TextGenerator& layout, Font& font, int size, Restart&& restart, OnQuad&& quad) {
    const unsigned generation = font.atlasGeneration();
    for (int walk = 0; walk < 2; ++walk) {
        if (walk > 0) restart();
        const unsigned before = font.atlasGeneration();
        CharacterInfo info;
        for (const PlacedGlyph& g : layout.glyphs()) {
            if (g.codePoint == U' ' || g.codePoint == U'\t') continue;
            if (!font.GetCharacterInfo(g.codePoint, size, info)) continue;
            if (info.maxX <= info.minX || info.maxY <= info.minY) continue;
            quad(GlyphQuad{g.position.x + static_cast<float>(info.minX), g.position.y + static_cast<float>(info.minY),
                           g.position.x + static_cast<float>(info.maxX), g.position.y + static_cast<float>(info.maxY),
                           info.uvBottomLeft, info.uvTopRight});
        }
        if (font.atlasGeneration() == before) break;
    }
    font.ApplyAtlas();
    return font.atlasGeneration() != generation;
}

}  // namespace engine
