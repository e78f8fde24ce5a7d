// Base of every UI graphic: a colour, a material and a rect transform, and a
// mesh it builds in its OnPopulateMesh callback. Changes mark the graphic
// dirty (vertices, material, layout); dirty graphics are rebuilt once, in the
// frame loop's canvas update before anything is drawn, and hand their mesh,
// material and texture to the object's CanvasRenderer. A graphic that is
// disabled or on an inactive object ignores rebuild requests: whatever code
// puts on its canvas renderer stays there; enabling it marks it all dirty.
// Adding a graphic gives its object a CanvasRenderer and a RectTransform when
// it has none.
#pragma once

#include <vector>

#include "engine/CanvasRenderer.h"
#include "engine/Color.h"
#include "engine/Material.h"
#include "engine/MonoBehaviour.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/Texture2D.h"
#include "engine/VertexHelper.h"

namespace engine {

class Camera;
class Canvas;

// A component that changes the material a graphic on its object draws with
// (masks, maskable graphics); they apply in component order.
class IMaterialModifier {
public:
    virtual Material* GetModifiedMaterial(Material* baseMaterial) = 0;

protected:
    ~IMaterialModifier() = default;
};

// A component that changes a graphic's mesh after OnPopulateMesh.
class IMeshModifier {
public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;

protected:
    ~IMeshModifier() = default;
};

// A component that decides whether a raycast at a screen point may hit the
// graphics at or below its object (a mask takes only points inside its
// rectangle). Behaviours take part only while enabled and active.
class ICanvasRaycastFilter {
public:
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;

protected:
    ~ICanvasRaycastFilter() = default;
};

class Graphic : public MonoBehaviour {
public:
    ~Graphic() override;

    Color color() const { return color_; }
    virtual void set_color(Color color);
    // The material set on the graphic, or defaultMaterial() when none is.
    Material* material() const;
    virtual void set_material(Material* material);
    virtual Material* defaultMaterial() const { return defaultGraphicMaterial(); }
    // What is drawn: material() after every material modifier on the object.
    Material* materialForRendering() const;
    // The texture the material draws; the shared white texture by default.
    virtual Texture* mainTexture() const;
    bool raycastTarget() const { return raycastTarget_; }
    void set_raycastTarget(bool value) { raycastTarget_ = value; }

    // Whether every raycast filter from the graphic's object up to its root
    // canvas accepts the screen point (the rectangle test is the
    // raycaster's).
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    // Tweens the canvas renderer's tint (not color()) to target over
    // duration seconds, unscaled when ignoreTimeScale; useAlpha and useRGB
    // choose which channels change. A duration of 0, or a graphic that is not
    // enabled and active, takes the target at once. A new cross-fade
    // replaces a running one.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    RectTransform* rectTransform() const;
    CanvasRenderer* canvasRenderer() const;
    // The nearest enabled canvas above (or on) the graphic's object.
    Canvas* canvas() const;

    virtual void SetAllDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    // There is no layout system yet; kept so that layout code has its hook.
    virtual void SetLayoutDirty() {}
    bool IsVerticesDirty() const { return verticesDirty_; }
    bool IsMaterialDirty() const { return materialDirty_; }

    // What the canvas update runs for a dirty graphic: the mesh, then the
    // material, each only when dirty.
    virtual void Rebuild();

    // "UI/Default", shared by every graphic without a material of its own.
    static Material* defaultGraphicMaterial();
    // 4 x 4 white pixels, the texture of graphics without one.
    static Texture2D* whiteTexture();
    // Every graphic that is enabled and active (in no fixed order).
    static const std::vector<Graphic*>& enabledGraphics();

protected:
    Graphic() = default;
    // For clones: colour, material and raycast flag.
    Graphic(const Graphic& other);

    // Fills vh with the graphic's mesh, in the rect transform's local space.
    // The default is one quad over the rect in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    virtual void UpdateGeometry();
    virtual void UpdateMaterial();
    // When the graphic starts and stops being enabled and active.
    virtual void OnGraphicEnabled();
    virtual void OnGraphicDisabled();

    void HandleActivation() override;
    void HandleDeactivation() override;
    void HandleEnabledChanged() override;
    void OnDestroyObject() override;
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }

private:
    IEnumerator CrossFadeRoutine(Color from, Color to, float duration, bool ignoreTimeScale);
    Coroutine crossFade_;
    friend class CanvasUpdateRegistry;
    // Enabled, active and not being destroyed.
    bool AcceptsRebuild() const;
    void EnsureRequiredComponents();
    void UpdateEnabledState();
    void Enqueue();
    // Marks vertices dirty when the rect differs from the one last built for
    // (a pivot moved, say); the canvas update calls it for every enabled
    // graphic.
    void CheckRect();

    Color color_ = Color::white();
    Ref<Material> material_;
    bool raycastTarget_ = true;
    bool verticesDirty_ = false;
    bool materialDirty_ = false;
    bool queued_ = false;
    bool enabledState_ = false;
    bool destroying_ = false;
    int registryIndex_ = -1;
    Rect builtRect_;
    Ref<Mesh> mesh_;
};

}  // namespace engine
