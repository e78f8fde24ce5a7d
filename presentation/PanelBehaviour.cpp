/*
 * Caches the rect transforms at Awake and converts between rectangles measured from the parent's
 * top edge and the engine's y-up space. The measuring and placing methods need the own rect
 * transform, so Awake must have run on an object that has one; ParentHeight covers a missing
 * parent.
 */
#include "presentation/PanelBehaviour.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Transform.h"

namespace game {

void PanelBehaviour::Awake() {
    m_rectTransform = GetComponent<engine::RectTransform>();
    // A panel without a parent transform measures against the screen, like
    // one whose parent has no rect transform.
    engine::Transform* parent = transform() != nullptr ? transform()->parent() : nullptr;
    m_parentRectTransform =
        parent != nullptr ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

float PanelBehaviour::ParentHeight() const {
    if (const engine::RectTransform* parent = m_parentRectTransform.Get())
        return parent->rect().height;
    return static_cast<float>(engine::Screen::height());
}

engine::Vector2 PanelBehaviour::GetSizeAndPosition() const {
    engine::Rect r = m_rectTransform->rect();
    return {r.width, r.height};
}

int PanelBehaviour::GetWidth() const {
    return static_cast<int>(m_rectTransform->rect().width);
}

int PanelBehaviour::GetHeight() const {
    return static_cast<int>(m_rectTransform->rect().height);
}

void PanelBehaviour::SetScreenRect(engine::Rect r) {
    const float parentHeight = ParentHeight();
    engine::RectTransform& rt = *m_rectTransform;
    rt.set_anchorMin({0.0f, 0.0f});
    rt.set_anchorMax({0.0f, 0.0f});
    rt.set_pivot({0.0f, 0.0f});
    // In a parent 600 high, (10, 20, 100, 50) gets y 600 - 50 - 20 = 530. With pivot (0, 0) that
    // is the bottom edge, so the top edge at 580 lies 20 below the parent's.
    rt.set_anchoredPosition({r.x, parentHeight - r.height - r.y});
    rt.set_sizeDelta({r.width, r.height});
    rt.set_localScale({1.0f, 1.0f, 1.0f});
}

void PanelBehaviour::SetPixelRect(int x, int y, int width, int height) {
    engine::RectTransform& rt = *m_rectTransform;
    rt.set_anchorMin({0.0f, 0.0f});
    rt.set_anchorMax({0.0f, 0.0f});
    // The pivot is left alone, so (x, y) is where the pivot lands, not necessarily a corner.
    rt.set_anchoredPosition({static_cast<float>(x), static_cast<float>(y)});
    rt.set_sizeDelta({static_cast<float>(width), static_cast<float>(height)});
}

engine::Rect PanelBehaviour::GetScreenRect() const {
    engine::Rect r = m_rectTransform->rect();
    // With pivot (0, 0), height 50 and a parent 600 high, y is 550 wherever the panel stands.
    return {r.x, ParentHeight() - r.yMax(), r.width, r.height};
}

}  // namespace game
