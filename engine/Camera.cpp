/*
 * Maps points between world, viewport and screen, and keeps the list of active cameras. A world
 * point goes through the camera's own axes to viewport fractions and from there to pixels of the
 * target; the inverse methods run the same steps backwards, with z carrying the distance in front
 * of the camera. With screenIdentity_ set, world and screen points are the same and the projection
 * is skipped. Activation, enabling and destruction all update the one list that main() and
 * GetRenderOrder read.
 */
#include "engine/Camera.h"

#include <algorithm>

#include "engine/ActiveComponentList.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Mathf.h"
#include "engine/Screen.h"
#include "engine/Transform.h"

namespace engine {
namespace {

ActiveComponentList<Camera>& Registry() {
    // Allocated once and never deleted, so a camera destroyed during static destruction at exit
    // can still take itself off the list.
    static ActiveComponentList<Camera>* cameras = new ActiveComponentList<Camera>();
    return *cameras;
}

}  // namespace

// registered_ is not copied and starts false: a clone is not in the list until its own activation
// adds it.
Camera::Camera(const Camera& other)
    : Behaviour(other),
      depth_(other.depth_),
      orthographic_(other.orthographic_),
      orthographicSize_(other.orthographicSize_),
      fieldOfView_(other.fieldOfView_),
      nearClipPlane_(other.nearClipPlane_),
      farClipPlane_(other.farClipPlane_),
      cullingMask_(other.cullingMask_),
      useOcclusionCulling_(other.useOcclusionCulling_),
      depthTextureMode_(other.depthTextureMode_),
      targetTexture_(other.targetTexture_),
      clearFlags_(other.clearFlags_),
      backgroundColor_(other.backgroundColor_),
      rect_(other.rect_),
      isMainCamera_(other.isMainCamera_),
      screenIdentity_(other.screenIdentity_) {}

Camera::~Camera() { Registry().Remove(this, registered_); }

Component* Camera::CreateClone() const { return Object::New<Camera>(*this); }

void Camera::OnDestroyObject() {
    Registry().Remove(this, registered_);
    Behaviour::OnDestroyObject();
}

void Camera::UpdateRegistration() {
    Registry().Update(this, registered_, IsAlive() && isActiveAndEnabled());
}

void Camera::set_targetTexture(RenderTexture* texture) {
    if (targetTexture_ == texture) return;
    targetTexture_ = texture;
    Canvas::RefreshCanvasesOf(this);
}

Rect Camera::pixelRect() const {
    const RenderTexture* target = targetTexture_.Get();
    const float w = static_cast<float>(target != nullptr ? target->width() : Screen::width());
    const float h = static_cast<float>(target != nullptr ? target->height() : Screen::height());
    return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }

float Camera::aspect() const {
    const Rect r = pixelRect();
    // A rect of zero height counts as square, which keeps infinity and NaN out of the half widths
    // computed from this ratio.
    return r.height != 0.0f ? r.width / r.height : 1.0f;
}

Vector3 Camera::ToView(Vector3 world) const {
    const Transform* t = transform();
    if (t == nullptr) return world;
    // The position is subtracted before the inverse rotation is applied; scale is left out. For an
    // unrotated camera at (0, 0, -10), the world origin becomes (0, 0, 10).
    return Quaternion::Inverse(t->rotation()) * (world - t->position());
}

Vector3 Camera::FromView(Vector3 view) const {
    const Transform* t = transform();
    if (t == nullptr) return view;
    return t->position() + t->rotation() * view;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    if (screenIdentity_) return ScreenToViewportPoint(world);
    const Vector3 v = ToView(world);
    // A perspective view grows with distance: at 60 degrees and z = 10 the half height is 10 *
    // tan(30 degrees), about 5.77. An orthographic one is constant: with size 5, a view y of 2.5
    // lands at 2.5 / 10 + 0.5 = 0.75.
    const float halfHeight =
        orthographic_ ? orthographicSize_ : v.z * Mathf::Tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    const float halfWidth = halfHeight * aspect();
    // Float division by zero gives infinities here, never a trap.
    return {v.x / (2.0f * halfWidth) + 0.5f, v.y / (2.0f * halfHeight) + 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    if (screenIdentity_) return ViewportToScreenPoint(viewport);
    // viewport.z must hold the distance in front of the camera; in perspective a z of 0 folds
    // every x and y onto the camera's position.
    const float halfHeight =
        orthographic_ ? orthographicSize_ : viewport.z * Mathf::Tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    const float halfWidth = halfHeight * aspect();
    return FromView({(viewport.x - 0.5f) * 2.0f * halfWidth, (viewport.y - 0.5f) * 2.0f * halfHeight, viewport.z});
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Rect r = pixelRect();
    return {(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    if (screenIdentity_) return world;
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// A change to the projection in the single-point methods has to be made here too, or points mapped
// in bulk land elsewhere than points mapped singly.
void Camera::WorldToScreenPoints(std::span<Vector3> points) const {
    if (screenIdentity_) return;
    // WorldToViewportPoint then ViewportToScreenPoint, step for step, with
    // what does not change from point to point taken out of the loop.
    const Transform* t = transform();
    const Vector3 position = t != nullptr ? t->position() : Vector3::zero();
    const Quaternion inverse = t != nullptr ? Quaternion::Inverse(t->rotation()) : Quaternion::identity();
    const float tangent = orthographic_ ? 0.0f : Mathf::Tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    const float ratio = aspect();
    const Rect r = pixelRect();
    for (Vector3& p : points) {
        const Vector3 v = t != nullptr ? inverse * (p - position) : p;
        const float halfHeight = orthographic_ ? orthographicSize_ : v.z * tangent;
        const float halfWidth = halfHeight * ratio;
        const Vector3 viewport{v.x / (2.0f * halfWidth) + 0.5f, v.y / (2.0f * halfHeight) + 0.5f, v.z};
        p = {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
    }
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    if (screenIdentity_) return screen;
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Camera* Camera::main() {
    for (Camera* c : Registry().items()) {
        if (c->isMainCamera_) return c;
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return Registry().items(); }

void Camera::GetRenderOrder(std::vector<Camera*>& out) {
    const std::vector<Camera*>& cameras = Registry().items();
    // Sorting works on a copy, so the list keeps its activation order, on which main() bases its
    // choice.
    out.assign(cameras.begin(), cameras.end());
    // Insertion sort: stable, and unlike std::stable_sort it allocates
    // nothing (this runs every frame).
    for (std::size_t i = 1; i < out.size(); ++i) {
        Camera* c = out[i];
        std::size_t j = i;
        // The strict comparison stops at an equal depth: depths 1, 0, 1 become 0, 1, 1 with the
        // first 1 still ahead of the last.
        for (; j > 0 && out[j - 1]->depth_ > c->depth_; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

}  // namespace engine
