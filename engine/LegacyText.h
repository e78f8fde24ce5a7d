// What the two legacy text components (GUIText, TextMesh) share: a text in a
// font at a size, anchored and coloured, kept for the scene objects that
// still carry one. Only UI canvases are drawn here, so neither shows
// anything on screen; code reads and writes their text and settings all the
// same.
#pragma once

#include <string>
#include <utility>

#include "engine/Color.h"
#include "engine/Font.h"
#include "engine/TextAnchor.h"

namespace engine {

template <class Base>
class LegacyText : public Base {
public:
    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    Font* font() const { return font_.Get(); }
    void set_font(Font* font) { font_ = font; }
    // 0 means the font's default size.
    int fontSize() const { return fontSize_; }
    void set_fontSize(int size) { fontSize_ = size; }
    TextAnchor anchor() const { return anchor_; }
    void set_anchor(TextAnchor anchor) { anchor_ = anchor; }
    Color color() const { return color_; }
    void set_color(Color color) { color_ = color; }

protected:
    LegacyText() = default;
    LegacyText(const LegacyText& other) = default;

private:
    std::string text_;
    Ref<Font> font_;
    int fontSize_ = 0;
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    Color color_ = Color::white();
};

}  // namespace engine
