// The legacy screen-text component: a text with its font, size, anchor,
// colour and pixel offset, kept for the scene objects that still carry one.
// Only the UI canvas is drawn here, so a GUIText shows nothing on screen;
// code reads and writes its text and settings all the same.
#pragma once

#include <string>
#include <utility>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Font.h"
#include "engine/TextAnchor.h"
#include "engine/Vector2.h"

namespace engine {

class GUIText final : public Behaviour {
public:
    GUIText() = default;
    GUIText(const GUIText& other) = default;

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
    Vector2 pixelOffset() const { return pixelOffset_; }
    void set_pixelOffset(Vector2 offset) { pixelOffset_ = offset; }

protected:
    Component* CreateClone() const override { return Object::New<GUIText>(*this); }

private:
    std::string text_;
    Ref<Font> font_;
    int fontSize_ = 0;
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    Color color_ = Color::white();
    Vector2 pixelOffset_;
};

}  // namespace engine
