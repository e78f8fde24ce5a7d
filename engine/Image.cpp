/*
 * Draws a sprite as one tinted quad and marks the graphic dirty when what it shows changes. A new
 * sprite dirties everything, a new type only the vertices, and setting the current value again
 * costs no rebuild.
 */
#include "engine/Image.h"

namespace engine {

Image::Image(const Image& other)
    : MaskableGraphic(other), sprite_(other.sprite_), type_(other.type_), preserveAspect_(other.preserveAspect_) {}

void Image::set_sprite(Sprite* sprite) {
    if (sprite_ == sprite) return;
    sprite_ = sprite;
    SetAllDirty();
}

void Image::set_type(Type type) {
    if (type_ == type) return;
    type_ = type;
    SetVerticesDirty();
}

Texture* Image::mainTexture() const {
    if (const Sprite* s = sprite_.Get()) {
        if (Texture2D* t = s->texture()) return t;
    } else if (const Material* m = material()) {
        if (Texture* t = m->mainTexture()) return t;
    }
    return whiteTexture();
}

void Image::SetNativeSize() {
    const Sprite* s = sprite_.Get();
    RectTransform* rt = rectTransform();
    if (s == nullptr || rt == nullptr) return;
    // With both anchors at one point, the size delta alone is the rectangle's size; stretched
    // anchors would add their own span to it.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta(s->rect().size());
    SetAllDirty();
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    const Sprite* s = sprite_.Get();
    if (s == nullptr) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    const Rect r = rectTransform()->rect();
    // x, y hold the lower-left texture coordinate and z, w the upper-right one.
    const Vector4 uv = s->outerUV();
    const Color32 c = color();
    vh.Clear();
    vh.AddVert(Vector3(r.xMin(), r.yMin()), c, {uv.x, uv.y});
    vh.AddVert(Vector3(r.xMin(), r.yMax()), c, {uv.x, uv.w});
    vh.AddVert(Vector3(r.xMax(), r.yMax()), c, {uv.z, uv.w});
    vh.AddVert(Vector3(r.xMax(), r.yMin()), c, {uv.z, uv.y});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace engine
