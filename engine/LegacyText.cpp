#include "engine/LegacyText.h"

#include <algorithm>
#include <cmath>

#include "engine/Text.h"

namespace engine {
namespace {

// A column's share of the width to its left: 0, a half, all of it.
float ColumnFraction(int column) { return static_cast<float>(column) * 0.5f; }

}  // namespace

bool LegacyTextLayout::Update(const std::string& text, const Settings& settings) {
    Font* font = settings.font;
    if (!stale_ && settings == settings_ && (font == nullptr || font->atlasGeneration() == generation_)) return false;
    stale_ = false;
    settings_ = settings;
    font_ = font;
    corners_.clear();
    uvs_.clear();
    indices_.clear();
    if (font == nullptr) return false;

    const int size = settings.fontSize > 0 ? settings.fontSize : DefaultFontSize;
    const int anchorColumn = static_cast<int>(settings.anchor) % 3;
    const int row = static_cast<int>(settings.anchor) / 3;
    const int alignColumn = static_cast<int>(settings.alignment);
    // Laid out in an empty rectangle at the anchor point: the anchor's row
    // puts the block above, around or below it, the alignment's column each
    // line left of, around or right of it.
    TextGenerationSettings s;
    s.fontSize = size;
    s.lineSpacing = settings.lineSpacing;
    s.alignment = static_cast<TextAnchor>(row * 3 + alignColumn);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    generator_.Populate(text, *font, s);
    float width = 0.0f;
    for (const TextLine& line : generator_.lines()) width = std::max(width, line.width);
    // Then the block moves so that the anchor's column of it is at the point.
    const float shift = std::round(width * (ColumnFraction(alignColumn) - ColumnFraction(anchorColumn)));

    const bool grew = ForEachGlyphQuad(
        generator_, *font, size,
        [this] {
            corners_.clear();
            uvs_.clear();
            indices_.clear();
        },
        [&](const GlyphQuad& q) {
            const int first = static_cast<int>(corners_.size());
            corners_.emplace_back(q.xMin + shift, q.yMin, 0.0f);
            corners_.emplace_back(q.xMin + shift, q.yMax, 0.0f);
            corners_.emplace_back(q.xMax + shift, q.yMax, 0.0f);
            corners_.emplace_back(q.xMax + shift, q.yMin, 0.0f);
            uvs_.emplace_back(q.uvMin.x, q.uvMin.y);
            uvs_.emplace_back(q.uvMin.x, q.uvMax.y);
            uvs_.emplace_back(q.uvMax.x, q.uvMax.y);
            uvs_.emplace_back(q.uvMax.x, q.uvMin.y);
            for (int k : {0, 1, 2, 2, 3, 0}) indices_.push_back(first + k);
        });
    generation_ = font->atlasGeneration();
    // The UI texts of the font would keep drawing from the old coordinates.
    if (grew) Text::RebuildTextsOf(font);
    return grew;
}

}  // namespace engine
