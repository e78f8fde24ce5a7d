// The UI text graphic: a UTF-8 text drawn in a font at a size, in the
// graphic's colour, laid out in the rect transform's rectangle by a
// TextGenerator (alignment, wrapping at the rectangle's width or running
// over it, vertical truncation, line spacing). Glyphs come from the font's
// atlas, which is the graphic's texture; they are rasterised at the font
// size times the canvas's scale factor, so text stays sharp on a scaled
// canvas. Without a font nothing is drawn. Characters the font lacks draw as
// its missing-glyph box. Shaped (right-to-left) text must arrive in display
// order: the layout only runs left to right, so wrapped pre-shaped Arabic
// lines come out in the wrong order (a known limit of visual-order text).
// When a text makes the font's atlas grow, the other texts of that font are
// rebuilt in the next canvas update (one frame with stale glyphs).
#pragma once

#include <string>

#include "engine/Font.h"
#include "engine/MaskableGraphic.h"
#include "engine/TextGenerator.h"

namespace engine {

class Text : public MaskableGraphic {
public:
    Text();
    // For clones: the text and its settings as well as the graphic's fields.
    Text(const Text& other);
    ~Text() override;

    const std::string& text() const { return text_; }
    virtual void set_text(std::string text);
    Font* font() const { return font_.Get(); }
    void set_font(Font* font);
    int fontSize() const { return settings_.fontSize; }
    void set_fontSize(int size);
    TextAnchor alignment() const { return settings_.alignment; }
    void set_alignment(TextAnchor anchor);
    HorizontalWrapMode horizontalOverflow() const { return settings_.horizontalOverflow; }
    void set_horizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return settings_.verticalOverflow; }
    void set_verticalOverflow(VerticalWrapMode mode);
    float lineSpacing() const { return settings_.lineSpacing; }
    void set_lineSpacing(float spacing);

    // In canvas units: the unwrapped width of the widest paragraph, and the
    // height of every line when wrapped at the rectangle's width (line
    // height times spacing each). Zero without a font.
    float preferredWidth() const;
    float preferredHeight() const;
    // Pixels of the atlas per canvas unit: the canvas's scale factor.
    float pixelsPerUnit() const;

    // The font's atlas; the white texture without a font.
    Texture* mainTexture() const override;
    // The layout of the last mesh rebuild, in atlas pixels.
    const TextGenerator& cachedTextGenerator() const { return generator_; }

    // Sends the enabled texts of the font (but except) to be rebuilt in the
    // next canvas update: its atlas grew, so their glyphs moved.
    static void RebuildTextsOf(const Font* font, const Text* except = nullptr);

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    void OnGraphicEnabled() override;
    void OnGraphicDisabled() override;
    Component* CreateClone() const override { return Object::New<Text>(*this); }

private:
    // The settings at the atlas size for a rectangle.
    TextGenerationSettings PixelSettings(Vector2 extents, float scale) const;
    void Unregister();

    std::string text_;
    Ref<Font> font_;
    TextGenerationSettings settings_;
    TextGenerator generator_;
    mutable TextGenerator measure_;
    int registryIndex_ = -1;
};

}  // namespace engine
