// The legacy 3D text component: a text with its font, size, character size,
// anchor and colour, kept for the scene objects that still carry one. Only
// the UI canvas is drawn here, so a TextMesh shows nothing on screen; code
// reads and writes its text and settings all the same.
#pragma once

#include <string>
#include <utility>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Font.h"
#include "engine/TextAnchor.h"

namespace engine {

class TextMesh final : public Component {
public:
    TextMesh() = default;
    TextMesh(const TextMesh& other) = default;

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    Font* font() const { return font_.Get(); }
    void set_font(Font* font) { font_ = font; }
    // 0 means the font's default size.
    int fontSize() const { return fontSize_; }
    void set_fontSize(int size) { fontSize_ = size; }
    float characterSize() const { return characterSize_; }
    void set_characterSize(float size) { characterSize_ = size; }
    TextAnchor anchor() const { return anchor_; }
    void set_anchor(TextAnchor anchor) { anchor_ = anchor; }
    Color color() const { return color_; }
    void set_color(Color color) { color_ = color; }

protected:
    Component* CreateClone() const override { return Object::New<TextMesh>(*this); }

private:
    std::string text_;
    Ref<Font> font_;
    int fontSize_ = 0;
    float characterSize_ = 1.0f;
    TextAnchor anchor_ = TextAnchor::UpperLeft;
    Color color_ = Color::white();
};

}  // namespace engine
