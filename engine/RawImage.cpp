/*
 * Draws a texture as one tinted quad. The setters record the new value and mark what went stale;
 * OnPopulateMesh later makes the four vertices and two triangles again from the current fields.
 */
#include "engine/RawImage.h"

namespace engine {

void RawImage::set_texture(Texture* texture) {
    if (texture_ == texture) return;
    texture_ = texture;
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::set_uvRect(Rect rect) {
    if (uvRect_ == rect) return;
    uvRect_ = rect;
    SetVerticesDirty();
}

Texture* RawImage::mainTexture() const {
    if (Texture* t = texture_.Get()) return t;
    if (const Material* m = material()) {
        if (Texture* t = m->mainTexture()) return t;
    }
    return whiteTexture();
}

void RawImage::SetNativeSize() {
    const Texture* t = texture_.Get();
    RectTransform* rt = rectTransform();
    if (t == nullptr || rt == nullptr) return;
    // With both anchors at one point the parent adds nothing to the size, so the size delta is the
    // size: a 256x128 texture with a uv width of 0.5 and height of 1 gives 128x128.
    rt->set_anchorMax(rt->anchorMin());
    rt->set_sizeDelta({static_cast<float>(t->width()) * uvRect_.width, static_cast<float>(t->height()) * uvRect_.height});
    SetAllDirty();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    const Rect r = rectTransform()->rect();
    const Rect uv = uvRect_;
    const Color32 c = color();
    vh.Clear();
    vh.AddVert(Vector3(r.xMin(), r.yMin()), c, {uv.xMin(), uv.yMin()});
    vh.AddVert(Vector3(r.xMin(), r.yMax()), c, {uv.xMin(), uv.yMax()});
    vh.AddVert(Vector3(r.xMax(), r.yMax()), c, {uv.xMax(), uv.yMax()});
    vh.AddVert(Vector3(r.xMax(), r.yMin()), c, {uv.xMax(), uv.yMin()});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

}  // namespace engine
