/*
 * Turns a string and its font settings into textured quads, and measures it for layout. Setters
 * store a changed value and mark only what it affects; the later mesh rebuild lays the text out in
 * atlas pixels and scales the result back to canvas units. Measuring has its own generator, so
 * asking for a preferred size leaves the layout of the last mesh intact. Enabled texts sit in a
 * shared registry, through which a text that made the atlas grow gets the others rebuilt.
 */
#include "engine/Text.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Canvas.h"

namespace engine {
namespace {

// The enabled texts, so that an atlas that grew can send its texts to be
// rebuilt.
std::vector<Text*>& Texts() {
    // Never freed, so a text destroyed during program exit can still unregister.
    static auto* texts = new std::vector<Text*>();
    return *texts;
}

}  // namespace

Text::Text() { set_color(Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f)); }

// The registry index is deliberately not copied: it starts at -1 and the clone registers itself
// when enabled. With a copied index, destroying the clone would remove the original's slot.
Text::Text(const Text& other)
    : MaskableGraphic(other), text_(other.text_), font_(other.font_), settings_(other.settings_) {}

Text::~Text() { Unregister(); }

void Text::set_text(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::set_font(Font* font) {
    if (font_ == font) return;
    font_ = font;
    SetAllDirty();
}

void Text::set_fontSize(int size) {
    if (size == settings_.fontSize) return;
    settings_.fontSize = size;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::set_alignment(TextAnchor anchor) {
    if (anchor == settings_.alignment) return;
    settings_.alignment = anchor;
    // Alignment moves glyphs but changes neither preferred size, so the layout is not marked.
    SetVerticesDirty();
}

void Text::set_horizontalOverflow(HorizontalWrapMode mode) {
    if (mode == settings_.horizontalOverflow) return;
    settings_.horizontalOverflow = mode;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::set_verticalOverflow(VerticalWrapMode mode) {
    if (mode == settings_.verticalOverflow) return;
    settings_.verticalOverflow = mode;
    // Layout is left alone here too, as the preferred height counts truncated lines as well.
    SetVerticesDirty();
}

void Text::set_lineSpacing(float spacing) {
    if (spacing == settings_.lineSpacing) return;
    settings_.lineSpacing = spacing;
    SetVerticesDirty();
    SetLayoutDirty();
}

float Text::pixelsPerUnit() const {
    const Canvas* c = canvas();
    if (c == nullptr) return 1.0f;
    const Canvas* root = c->rootCanvas();
    return root != nullptr ? root->scaleFactor() : c->scaleFactor();
}

TextGenerationSettings Text::PixelSettings(Vector2 extents, float scale) const {
    TextGenerationSettings s = settings_;
    // Rounded to a whole size, since glyphs are rasterised at integer sizes: 14 at scale 1.25 is
    // 17.5 and becomes 18. The floor of 1 covers tiny scales.
    s.fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(settings_.fontSize) * scale)));
    s.extents = Vector2(extents.x * scale, extents.y * scale);
    return s;
}

float Text::preferredWidth() const {
    Font* f = font_.Get();
    if (f == nullptr) return 0.0f;
    const float scale = pixelsPerUnit();
    const RectTransform* rt = rectTransform();
    const Vector2 size = rt != nullptr ? rt->rect().size() : Vector2::zero();
    measure_.Populate(text_, *f, PixelSettings(size, scale));
    return measure_.preferredWidth() / scale;
}

float Text::preferredHeight() const {
    Font* f = font_.Get();
    if (f == nullptr) return 0.0f;
    const float scale = pixelsPerUnit();
    const RectTransform* rt = rectTransform();
    const Vector2 size = rt != nullptr ? rt->rect().size() : Vector2::zero();
    // When wrapping, the height depends on the rectangle's current width, so the width must be
    // settled before this is asked.
    measure_.Populate(text_, *f, PixelSettings(size, scale));
    return measure_.preferredHeight() / scale;
}

Texture* Text::mainTexture() const {
    if (const Font* f = font_.Get()) return f->texture();
    return whiteTexture();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    // Cleared before the font test, so a text that lost its font ends up with an empty mesh.
    vh.Clear();
    Font* f = font_.Get();
    if (f == nullptr) return;
    const Rect r = rectTransform()->rect();
    const float scale = pixelsPerUnit();
    const float unit = 1.0f / scale;
    const TextGenerationSettings s = PixelSettings(r.size(), scale);
    generator_.Populate(text_, *f, s);
    const Color32 c = color();
    const bool grew = ForEachGlyphQuad(
        generator_, *f, s.fontSize, [&vh] { vh.Clear(); },
        [&](const GlyphQuad& q) {
            // Glyph boxes count from the rectangle's lower-left corner in pixels: with xMin -50
            // and scale 2, a glyph edge at 10 lands at -45.
            const float x0 = r.xMin() + q.xMin * unit;
            const float x1 = r.xMin() + q.xMax * unit;
            const float y0 = r.yMin() + q.yMin * unit;
            const float y1 = r.yMin() + q.yMax * unit;
            // Triangle indices are absolute in the mesh, so each quad starts from the vertices
            // already there. The corners run lower left, upper left, upper right, lower right, and
            // both triangles share the diagonal.
            const int first = vh.currentVertCount();
            vh.AddVert(Vector3(x0, y0), c, {q.uvMin.x, q.uvMin.y});
            vh.AddVert(Vector3(x0, y1), c, {q.uvMin.x, q.uvMax.y});
            vh.AddVert(Vector3(x1, y1), c, {q.uvMax.x, q.uvMax.y});
            vh.AddVert(Vector3(x1, y0), c, {q.uvMax.x, q.uvMin.y});
            vh.AddTriangle(first, first + 1, first + 2);
            vh.AddTriangle(first + 2, first + 3, first);
        });
    // This text is left out because its mesh already has the coordinates of the grown atlas.
    if (grew) RebuildTextsOf(f, this);
}

void Text::RebuildTextsOf(const Font* font, const Text* except) {
    for (Text* other : Texts()) {
        if (other != except && other->font_.Get() == font) other->SetVerticesDirty();
    }
}

void Text::OnGraphicEnabled() {
    // Guards against a second registration, which would leave a stale pointer behind after
    // Unregister.
    if (registryIndex_ < 0) {
        registryIndex_ = static_cast<int>(Texts().size());
        Texts().push_back(this);
    }
    MaskableGraphic::OnGraphicEnabled();
}

void Text::OnGraphicDisabled() {
    Unregister();
    MaskableGraphic::OnGraphicDisabled();
}

void Text::Unregister() {
    if (registryIndex_ < 0) return;
    auto& texts = Texts();
    const auto i = static_cast<std::size_t>(registryIndex_);
    // The last text fills the gap, so removal needs no shifting: taking index 0 out of three moves
    // the text at 2 to 0. When this text is itself the last, it is the one moved, so its index may
    // be set to -1 only at the end.
    texts[i] = texts.back();
    texts[i]->registryIndex_ = registryIndex_;
    texts.pop_back();
    registryIndex_ = -1;
}

}  // namespace engine
