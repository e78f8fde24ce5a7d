/*
 * Sizes and places root canvases so that their rect covers the screen or their camera's view.
 * Setters, activation, enabling and reparenting all end in UpdateRect, which derives size, scale,
 * rotation and position afresh from the current settings. Nested and world-space canvases are left
 * as they are. Active canvases are kept in a list, through which a camera whose target changes has
 * its canvases laid out again.
 */
#include "engine/Canvas.h"

#include <algorithm>

#include "engine/ActiveComponentList.h"
#include "engine/CanvasUpdateRegistry.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Mathf.h"
#include "engine/Screen.h"

namespace engine {
namespace {

ActiveComponentList<Canvas>& Registry() {
    // Never deleted, so canvases destroyed at program exit still find the list.
    static ActiveComponentList<Canvas>* canvases = new ActiveComponentList<Canvas>();
    return *canvases;
}

// A parent scaled to 0 on an axis gives a local scale of 0 there instead of infinity or NaN.
Vector3 DivideOrZero(Vector3 a, Vector3 b) {
    return {b.x != 0.0f ? a.x / b.x : 0.0f, b.y != 0.0f ? a.y / b.y : 0.0f, b.z != 0.0f ? a.z / b.z : 0.0f};
}

}  // namespace

Canvas::Canvas(const Canvas& other)
    : Behaviour(other),
      renderMode_(other.renderMode_),
      worldCamera_(other.worldCamera_),
      sortingOrder_(other.sortingOrder_),
      planeDistance_(other.planeDistance_),
      scaleFactor_(other.scaleFactor_) {}

Canvas::~Canvas() { Registry().Remove(this, registered_); }

Component* Canvas::CreateClone() const { return Object::New<Canvas>(*this); }

void Canvas::OnDestroyObject() {
    Registry().Remove(this, registered_);
    Behaviour::OnDestroyObject();
}

void Canvas::UpdateRegistration() {
    Registry().Update(this, registered_, IsAlive() && isActiveAndEnabled());
}

void Canvas::HandleActivation() {
    CanvasUpdateRegistry::Install();
    // Called for its side effect: it gives the object a RectTransform if it has none.
    rectTransform();
    UpdateRegistration();
    UpdateRect();
}

void Canvas::HandleEnabledChanged() {
    UpdateRegistration();
    UpdateRect();
}

// A new parent can turn a root canvas into a nested one or back, and changes the parent scale that
// UpdateRect divides out.
void Canvas::HandleTransformParentChanged() { UpdateRect(); }

void Canvas::set_renderMode(RenderMode mode) {
    renderMode_ = mode;
    UpdateRect();
}

void Canvas::set_worldCamera(Camera* camera) {
    worldCamera_ = camera;
    UpdateRect();
}

void Canvas::set_planeDistance(float distance) {
    planeDistance_ = distance;
    UpdateRect();
}

void Canvas::set_scaleFactor(float factor) {
    // The negated test refuses NaN as well as 0 and negatives; UpdateRect divides by this factor.
    if (!(factor > 0.0f)) {
        Debug::LogError("Canvas \"" + name() + "\": the scale factor must be above 0");
        return;
    }
    scaleFactor_ = factor;
    UpdateRect();
}

RectTransform* Canvas::rectTransform() {
    GameObject* go = gameObject();
    if (go == nullptr) return nullptr;
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) return rt;
    return go->AddComponent<RectTransform>();
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

Canvas* Canvas::rootCanvas() const {
    const Transform* t = transform();
    Canvas* root = const_cast<Canvas*>(this);
    for (const Transform* p = t != nullptr ? t->parent() : nullptr; p != nullptr; p = p->parent()) {
        GameObject* go = p->gameObject();
        if (go == nullptr) continue;
        // The walk goes on to the top, so the outermost active canvas wins and disabled ones on
        // the way are passed over.
        if (auto* c = go->GetComponent<Canvas>(); c != nullptr && c->isActiveAndEnabled()) root = c;
    }
    return root;
}

Camera* Canvas::renderCamera() const {
    if (renderMode_ != RenderMode::ScreenSpaceCamera) return nullptr;
    Camera* camera = worldCamera_.Get();
    return camera != nullptr && camera->isActiveAndEnabled() ? camera : nullptr;
}

Vector2 Canvas::pixelSize() const {
    // A camera-mode canvas binds to its camera's size even while that camera
    // is disabled: it is drawn by it again once it is enabled.
    const Camera* camera = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera_.Get() : nullptr;
    if (camera != nullptr) {
        return {static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight())};
    }
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void Canvas::UpdateRect() {
    if (renderMode_ == RenderMode::WorldSpace || !IsAlive() || !isRootCanvas()) return;
    RectTransform* rt = rectTransform();
    if (rt == nullptr) return;
    const Vector2 size = pixelSize();
    const float s = scaleFactor_;
    rt->set_anchorMin(Vector2::zero());
    rt->set_anchorMax(Vector2::zero());
    rt->set_pivot({0.5f, 0.5f});
    // The rect is in canvas units: 1920 x 1080 pixels at a scale factor of 2 give 960 x 540.
    rt->set_sizeDelta({size.x / s, size.y / s});

    Vector3 position(size.x * 0.5f, size.y * 0.5f, 0.0f);
    Quaternion rotation = Quaternion::identity();
    float unitsPerPixel = 1.0f;
    const Camera* camera = renderMode_ == RenderMode::ScreenSpaceCamera ? worldCamera_.Get() : nullptr;
    if (camera != nullptr && !camera->screenIdentity() && camera->transform() != nullptr && size.y > 0.0f) {
        const Transform* ct = camera->transform();
        rotation = ct->rotation();
        position = ct->position() + rotation * Vector3(0.0f, 0.0f, planeDistance_);
        const float halfHeight = camera->orthographic()
                                     ? camera->orthographicSize()
                                     : planeDistance_ * Mathf::Tan(camera->fieldOfView() * 0.5f * Mathf::Deg2Rad);
        // The view's world height at the canvas plane is spread over its pixels: orthographic size
        // 5 and 1000 pixels give 0.01 units per pixel. At scale factor 2 the rect is 500 units
        // high and the world scale 0.02, which again makes 10 world units, the full view.
        unitsPerPixel = 2.0f * halfHeight / size.y;
    }
    const float worldScale = unitsPerPixel * s;
    const Transform* parent = rt->parent();
    const Vector3 parentScale = parent != nullptr ? parent->lossyScale() : Vector3::one();
    // Local scale is relative to the parent, so the parent's scale is divided out: a world scale
    // of 0.02 under a parent scaled by 2 is set as 0.01.
    rt->set_localScale(DivideOrZero(Vector3(worldScale, worldScale, worldScale), parentScale));
    rt->set_rotation(rotation);
    rt->set_position(position);
}

const std::vector<Canvas*>& Canvas::allCanvases() { return Registry().items(); }

void Canvas::RefreshCanvasesOf(const Camera* camera) {
    if (camera == nullptr) return;
    const auto& canvases = Registry().items();
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (c->renderMode_ == RenderMode::ScreenSpaceCamera && c->worldCamera_.Get() == camera) c->UpdateRect();
    }
}

void Canvas::ForceUpdateCanvases() { CanvasUpdateRegistry::PerformUpdate(); }

}  // namespace engine
