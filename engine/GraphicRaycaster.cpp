/*
 * Finds which enabled graphics of one canvas lie under a pointer and ranks them by draw order.
 * Raycast builds the ray, passes each enabled graphic to TestGraphic, which appends the hits, and
 * RankByDrawOrder then sorts just those and numbers their depth. The two priority methods give
 * overlay canvases values for comparison with other raycasters; canvases with an event camera
 * report INT_MIN.
 */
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
    // The position in the list is the priority: the second canvas gives 1. A root that is not in
    // the list gives the list's size, above every listed one.
    return static_cast<int>(it - all.begin());
}

namespace {

// Whether the canvas draws a before b: depth-first in sibling order, an
// object before its children.
bool DrawnBefore(const Transform* a, const Transform* b) {
    if (a == b) return false;
    int da = 0;
    int db = 0;
    for (const Transform* t = a; t->parent() != nullptr; t = t->parent()) ++da;
    for (const Transform* t = b; t->parent() != nullptr; t = t->parent()) ++db;
    const Transform* ta = a;
    const Transform* tb = b;
    // Lifts the deeper transform until both are level: with depths 3 and 1, a climbs two parents.
    while (da > db) {
        ta = ta->parent();
        --da;
    }
    while (db > da) {
        tb = tb->parent();
        --db;
    }
    if (ta == tb) return ta == a;  // one is the other's ancestor: it comes first
    // Climbs in step until the two are siblings, whose order decides. Transforms under different
    // roots end with null parents on both sides, so the roots' sibling indices are compared.
    while (ta->parent() != tb->parent()) {
        ta = ta->parent();
        tb = tb->parent();
    }
    return ta->GetSiblingIndex() < tb->GetSiblingIndex();
}

}  // namespace

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    const Canvas* canvas = GetComponent<Canvas>();
    if (canvas == nullptr || !canvas->isActiveAndEnabled()) return;
    Camera* camera = eventCamera();
    if (camera != nullptr && !camera->pixelRect().Contains(eventData.position)) return;
    // Without a camera the ray starts at the screen point and runs along +z; with one it runs from
    // the near to the far plane through the pointer.
    Ray ray{{eventData.position.x, eventData.position.y, 0.0f}, {0.0f, 0.0f, 1.0f}};
    if (camera != nullptr) {
        const Vector2 p = eventData.position;
        ray.origin = camera->ScreenToWorldPoint({p.x, p.y, camera->nearClipPlane()});
        ray.direction = (camera->ScreenToWorldPoint({p.x, p.y, camera->farClipPlane()}) - ray.origin).normalized();
    }
    // Hits already in the list stay untouched: indexing and sorting start from here.
    const std::size_t first = results.size();
    // This walks the live registry, so a raycast filter must not enable, disable or destroy
    // graphics.
    for (Graphic* graphic : Graphic::enabledGraphics()) {
        TestGraphic(graphic, canvas, ray, eventData, camera, results, static_cast<int>(first));
    }
    RankByDrawOrder(results, first);
}

void GraphicRaycaster::TestGraphic(Graphic* graphic, const Canvas* canvas, const Ray& ray,
                                   const PointerEventData& eventData, Camera* camera,
                                   std::vector<RaycastResult>& results, int firstIndex) {
    if (!graphic->raycastTarget()) return;
    const RectTransform* rect = graphic->rectTransform();
    if (rect == nullptr) return;
    Vector3 world;
    if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, eventData.position, camera, world)) return;
    const Vector3 local = rect->InverseTransformPoint(world);
    if (!rect->rect().Contains(Vector2(local.x, local.y))) return;
    // A graphic of a nested canvas answers through that canvas's raycaster.
    if (graphic->canvas() != canvas) return;
    const CanvasRenderer* renderer = graphic->canvasRenderer();
    if (renderer != nullptr && renderer->cull()) return;
    const Vector3 facing = graphic->transform()->rotation() * Vector3::forward();
    // An unrotated graphic on an overlay canvas gives a dot of 1, one turned 180 degrees about y
    // gives -1; edge-on, at 0, is rejected as well.
    if (ignoreReversedGraphics_ && Vector3::Dot(ray.direction, facing) <= 0.0f) return;
    // Left until last, as it walks the parents and their components.
    if (!graphic->Raycast(eventData.position, camera)) return;

    RaycastResult hit;
    hit.gameObject = graphic->gameObject();
    hit.module = this;
    hit.distance = camera != nullptr ? (world - ray.origin).magnitude() : 0.0f;
    // Counts this raycaster's hits from 0 in test order: with 3 earlier results and 5 now, the
    // index is 2. Sorting does not change it.
    hit.index = static_cast<int>(results.size()) - firstIndex;
    hit.sortingOrder = canvas->sortingOrder();
    hit.worldPosition = world;
    hit.screenPosition = eventData.position;
    results.push_back(hit);
}

void GraphicRaycaster::RankByDrawOrder(std::vector<RaycastResult>& results, std::size_t first) {
    // Insertion sort: the hits are few, and it allocates nothing.
    for (std::size_t i = first + 1; i < results.size(); ++i) {
        RaycastResult hit = results[i];
        std::size_t j = i;
        for (; j > first && DrawnBefore(hit.gameObject->transform(), results[j - 1].gameObject->transform()); --j) {
            results[j] = results[j - 1];
        }
        results[j] = hit;
    }
    // Depth 0 is the hit drawn first, at the bottom; the topmost comes last with the highest
    // depth.
    for (std::size_t i = first; i < results.size(); ++i) results[i].depth = static_cast<int>(i - first);
}

}  // namespace engine
