#include "engine/GraphicRaycaster.h"

#include <algorithm>
#include <climits>

#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/RectTransformUtility.h"

namespace engine {

Camera* GraphicRaycaster::eventCamera() const {
    const Canvas* canvas = GetComponent<Canvas>();
    if (canvas == nullptr || canvas->renderMode() == RenderMode::ScreenSpaceOverlay) return nullptr;
    return canvas->renderCamera();
}

int GraphicRaycaster::sortOrderPriority() const {
    const Canvas* canvas = GetComponent<Canvas>();
    if (canvas == nullptr || eventCamera() != nullptr) return INT_MIN;
    return canvas->sortingOrder();
}

int GraphicRaycaster::renderOrderPriority() const {
    const Canvas* canvas = GetComponent<Canvas>();
    if (canvas == nullptr || eventCamera() != nullptr) return INT_MIN;
    // Overlay canvases of one sorting order are drawn in the order they were
    // enabled: the later one lies on top.
    const std::vector<Canvas*>& all = Canvas::allCanvases();
    const auto it = std::find(all.begin(), all.end(), canvas->rootCanvas());
    return static_cast<int>(it - all.begin());
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    const Canvas* canvas = GetComponent<Canvas>();
    if (canvas == nullptr || !canvas->isActiveAndEnabled()) return;
    Camera* camera = eventCamera();
    if (camera != nullptr && !camera->pixelRect().Contains(eventData.position)) return;
    Ray ray{{eventData.position.x, eventData.position.y, 0.0f}, {0.0f, 0.0f, 1.0f}};
    if (camera != nullptr) {
        const Vector2 p = eventData.position;
        ray.origin = camera->ScreenToWorldPoint({p.x, p.y, camera->nearClipPlane()});
        ray.direction = (camera->ScreenToWorldPoint({p.x, p.y, camera->farClipPlane()}) - ray.origin).normalized();
    }
    int depth = 0;
    const int firstIndex = static_cast<int>(results.size());
    Walk(canvas->transform(), canvas, ray, eventData, camera, depth, results, firstIndex);
}

// Depth-first in sibling order, which is the order the canvas draws in.
void GraphicRaycaster::Walk(Transform* t, const Canvas* canvas, const Ray& ray, const PointerEventData& eventData,
                            Camera* camera, int& depth, std::vector<RaycastResult>& results, int firstIndex) {
    GameObject* go = t->gameObject();
    if (go == nullptr || !go->activeInHierarchy()) return;
    if (go != canvas->gameObject()) {
        // A nested canvas answers through its own raycaster.
        if (const Canvas* nested = go->GetComponent<Canvas>(); nested != nullptr && nested->isActiveAndEnabled()) return;
    }
    if (Graphic* graphic = go->GetComponent<Graphic>(); graphic != nullptr && graphic->isActiveAndEnabled()) {
        TestGraphic(graphic, canvas, ray, eventData, camera, depth, results, firstIndex);
        ++depth;
    }
    for (int i = 0; i < t->childCount(); ++i) Walk(t->GetChild(i), canvas, ray, eventData, camera, depth, results, firstIndex);
}

void GraphicRaycaster::TestGraphic(Graphic* graphic, const Canvas* canvas, const Ray& ray,
                                   const PointerEventData& eventData, Camera* camera, int depth,
                                   std::vector<RaycastResult>& results, int firstIndex) {
    if (!graphic->raycastTarget()) return;
    const CanvasRenderer* renderer = graphic->canvasRenderer();
    if (renderer != nullptr && renderer->cull()) return;
    const RectTransform* rect = graphic->rectTransform();
    if (rect == nullptr) return;
    const Vector3 facing = graphic->transform()->rotation() * Vector3::forward();
    if (ignoreReversedGraphics_ && Vector3::Dot(ray.direction, facing) <= 0.0f) return;
    Vector3 world;
    if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, eventData.position, camera, world)) return;
    const Vector3 local = rect->InverseTransformPoint(world);
    if (!rect->rect().Contains(Vector2(local.x, local.y))) return;
    if (!graphic->Raycast(eventData.position, camera)) return;

    RaycastResult hit;
    hit.gameObject = graphic->gameObject();
    hit.module = this;
    hit.distance = camera != nullptr ? (world - ray.origin).magnitude() : 0.0f;
    hit.index = static_cast<int>(results.size()) - firstIndex;
    hit.depth = depth;
    hit.sortingOrder = canvas->sortingOrder();
    hit.worldPosition = world;
    hit.screenPosition = eventData.position;
    results.push_back(hit);
}

}  // namespace engine
