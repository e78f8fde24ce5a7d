/*
 * Puts a moved, recoloured copy of a graphic's triangles beneath it. Setters that change a value
 * mark the graphic's vertices dirty, and ModifyMesh doubles the triangle list it is given.
 */
#include "engine/Shadow.h"

#include <cstdint>

namespace engine {

void Shadow::set_effectColor(Color color) {
    if (effectColor_.Equals(color)) return;
    effectColor_ = color;
    RebuildGraphic();
}

void Shadow::set_effectDistance(Vector2 distance) {
    if (effectDistance_ == distance) return;
    effectDistance_ = distance;
    RebuildGraphic();
}

void Shadow::set_useGraphicAlpha(bool value) {
    if (useGraphicAlpha_ == value) return;
    useGraphicAlpha_ = value;
    RebuildGraphic();
}

void Shadow::RebuildGraphic() {
    if (Graphic* g = GetComponent<Graphic>()) g->SetVerticesDirty();
}

void Shadow::ModifyMesh(VertexHelper& vh) {
    if (!isActiveAndEnabled()) return;
    vh.GetUIVertexStream(stream_);
    const std::size_t count = stream_.size();
    if (count == 0) return;
    // The shadow's copies first, so they draw below the originals.
    stream_.resize(count * 2);
    const Color32 shade = effectColor_;
    // Each original is copied to the upper half before its own slot is overwritten: of 6 vertices,
    // 0 to 5 become the shadow and 6 to 11 the graphic.
    for (std::size_t i = 0; i < count; ++i) {
        UIVertex v = stream_[i];
        stream_[count + i] = v;
        v.position.x += effectDistance_.x;
        v.position.y += effectDistance_.y;
        Color32 c = shade;
        // Alphas multiply as fractions of 255, rounded down: 128 x 128 / 255 = 64.
        if (useGraphicAlpha_) c.a = static_cast<std::uint8_t>((static_cast<int>(c.a) * v.color.a) / 255);
        v.color = c;
        stream_[i] = v;
    }
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream_);
}

}  // namespace engine
