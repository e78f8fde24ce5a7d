// What the two legacy text components (GUIText, TextMesh) share: a text in a
// font at a size, anchored and coloured, and its glyph quads. The layout is
// the UI text's (TextGenerator, the font's atlas), so shaped and right-to-
// left text and characters the font lacks (its missing-glyph box) come out
// as they do in a UI Text. The frame builder (RenderFrame) draws them: a
// GUIText on the screen in the overlay pass, a TextMesh in the world through
// every camera that sees it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Color.h"
#include "engine/Font.h"
#include "engine/TextAnchor.h"
#include "engine/TextGenerator.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace engine {

// How the lines of a legacy text line up with one another.
enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

// The glyph quads of a legacy text in pixels of its font size, relative to
// its anchor point (y up), four corners a glyph, kept until the text, a
// setting or the font's atlas changes, so a steady text lays out nothing.
class LegacyTextLayout {
public:
    // The size a legacy text with font size 0 is drawn at: the size the
    // fonts are imported at.
    static constexpr int DefaultFontSize = 16;

    struct Settings {
        Font* font = nullptr;
        int fontSize = 0;
        TextAnchor anchor = TextAnchor::UpperLeft;
        TextAlignment alignment = TextAlignment::Left;
        float lineSpacing = 1.0f;
        friend bool operator==(const Settings&, const Settings&) = default;
    };

    LegacyTextLayout() = default;
    // A copy lays out afresh.
    LegacyTextLayout(const LegacyTextLayout&) {}
    LegacyTextLayout& operator=(const LegacyTextLayout&) = delete;

    void Invalidate() { stale_ = true; }
    // Lays the text out again when it changed; true when that made the font's
    // atlas grow (every other layout of the font is then stale).
    bool Update(const std::string& text, const Settings& settings);

    // Four a glyph: lower-left, upper-left, upper-right, lower-right.
    const std::vector<Vector3>& corners() const { return corners_; }
    const std::vector<Vector2>& uvs() const { return uvs_; }
    // Two triangles a glyph, counting from the first corner.
    const std::vector<int>& indices() const { return indices_; }
    // The atlas the quads sample; null without a font.
    Texture* texture() const { return font_ != nullptr ? font_->texture() : nullptr; }

private:
    TextGenerator generator_;
    std::vector<Vector3> corners_;
    std::vector<Vector2> uvs_;
    std::vector<int> indices_;
    Settings settings_;
    // The same font, as a handle: it may be destroyed under a kept layout.
    Ref<Font> font_;
    unsigned generation_ = 0;
    bool stale_ = true;
};

template <class Base>
class LegacyText : public Base {
public:
    const std::string& text() const { return text_; }
    void set_text(std::string text) {
        if (text == text_) return;
        text_ = std::move(text);
        layout_.Invalidate();
    }
    Font* font() const { return font_.Get(); }
    void set_font(Font* font) { font_ = font; }
    // 0 means the font's default size.
    int fontSize() const { return fontSize_; }
    void set_fontSize(int size) { fontSize_ = size; }
    TextAnchor anchor() const { return anchor_; }
    void set_anchor(TextAnchor anchor) { anchor_ = anchor; }
    Color color() const { return color_; }
    void set_color(Color color) { color_ = color; }

    // The glyph quads as UpdateLayout left them.
    const LegacyTextLayout& layout() const { return layout_; }

protected:
    LegacyText() = default;
    LegacyText(const LegacyText& other) = default;

    bool UpdateLayout(TextAlignment alignment, float lineSpacing) {
        return layout_.Update(text_, {font_.Get(), fontSize_, anchor_, alignment, lineSpacing});
    }

private:
    std::string text_;
    Ref<Font> font_;
    int fontSize_ = 0;
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    Color color_ = Color::white();
    LegacyTextLayout layout_;
};

}  // namespace engine
