/*
 * Finds where a screen point falls on a rectangle by intersecting a line with the rectangle's
 * plane. The queries build on one another: the world point is found first, then brought into local
 * space, then tested against rect().
 */
#include "engine/RectTransformUtility.h"

#include <cmath>

namespace engine {

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
    if (camera == nullptr) return {world.x, world.y};
    const Vector3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& world) {
    if (rect == nullptr) return false;
    // A camera whose world points are screen pixels sees a screen point on
    // every plane, as an overlay does: no plane lies behind it.
    if (camera != nullptr && camera->screenIdentity()) camera = nullptr;
    Vector3 origin(screenPoint.x, screenPoint.y, 0.0f);
    Vector3 direction(0.0f, 0.0f, 1.0f);
    if (camera != nullptr) {
        // The ray starts on the near plane, so the distance worked out below counts from there and
        // not from the camera itself.
        origin = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, camera->nearClipPlane()});
        const Vector3 far = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, camera->farClipPlane()});
        direction = (far - origin).normalized();
    }
    const Vector3 normal = rect->rotation() * Vector3::forward();
    const float facing = Vector3::Dot(normal, direction);
    if (std::fabs(facing) < 1e-6f) return false;
    // Solves for the distance that puts the point on the plane: for an unrotated rectangle at z
    // 100 and a line from z 0 along +z, facing is 1 and along is 100.
    const float along = Vector3::Dot(normal, rect->position() - origin) / facing;
    // Without a camera a negative distance still counts, as an overlay rectangle may have a
    // negative z.
    if (camera != nullptr && along < 0.0f) return false;
    world = origin + direction * along;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    const Vector3 p = rect->InverseTransformPoint(world);
    local = {p.x, p.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    // Both sides are relative to the pivot. The conversion must come first, since it sets local
    // only when it succeeds.
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect->rect().Contains(local);
}

}  // namespace engine
