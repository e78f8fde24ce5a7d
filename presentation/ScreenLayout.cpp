/*
 * Zooms chosen panel views out of the board and back, and places the main and zoom layers to suit
 * the screen's shape. Start caches the scene objects. ZoomIn saves local placements, moves the
 * views under the layout root and the board under the zoom layer, then captures two animators,
 * which Layout steps on each call. ZoomOut reverses them, and once both have ended Layout calls
 * FinishZoomOut to put the saved placements back. Children under the layout root are the sign that
 * a zoom is in progress.
 */
#include "presentation/ScreenLayout.h"

#include <algorithm>
#include <cmath>

#include "content/DocumentElement.h"
#include "engine/Screen.h"
#include "foundation/GameClock.h"
#include "foundation/ShellServices.h"
#include "presentation/IViewedPanel.h"
#include "presentation/NodeView.h"

namespace game {
namespace {

// The reciprocal per axis, used to cancel a parent's scale: (0.5, 0.5, 1) gives (2, 2, 1). No axis
// may be 0.
engine::Vector3 Inverse(engine::Vector3 k) { return {1.0f / k.x, 1.0f / k.y, 1.0f / k.z}; }

}  // namespace

// ---- TransformSnapshot ------------------------------------------------------

void TransformSnapshot::Capture(const engine::Transform& transform) {
    localPosition = transform.localPosition();
    localScale = transform.localScale();
}

void TransformSnapshot::Apply(engine::Transform& transform) const {
    transform.set_localPosition(localPosition);
    transform.set_localScale(localScale);
}

// ---- ChildTransformAnimator -------------------------------------------------

void ChildTransformAnimator::Capture(engine::Transform* parent, const TransformSnapshot& target) {
    m_parent = parent;
    // Placements are paired with children by index, so the children must be in place before the
    // capture and keep their order afterwards.
    m_captured.clear();
    if (parent != nullptr) {
        for (int i = 0; i < parent->childCount(); ++i) {
            TransformSnapshot s;
            s.Capture(*parent->GetChild(i));
            m_captured.push_back(s);
        }
    }
    m_target = target;
    m_time = 0.0f;
    m_reversed = false;
}

// Returns true once the end is reached. Under hold the time stands still but the children are
// placed again on each call, so captured placements overridden meanwhile still show.
bool ChildTransformAnimator::Update(bool hold) {
    if (m_time >= Duration && !hold) return true;
    if (!hold) m_time += GameClock::FrameDeltaTime();
    engine::Transform* parent = m_parent.Get();
    // The child count may have changed since the capture, so the loops stop at the smaller count.
    const int count = parent != nullptr ? std::min(parent->childCount(), static_cast<int>(m_captured.size())) : 0;
    if (m_time >= Duration) {
        m_time = Duration;
        for (int i = 0; i < count; ++i) (m_reversed ? m_captured[i] : m_target).Apply(*parent->GetChild(i));
        return true;
    }
    const float u = m_time / Duration;
    for (int i = 0; i < count; ++i) {
        const TransformSnapshot& from = m_reversed ? m_target : m_captured[i];
        const TransformSnapshot& to = m_reversed ? m_captured[i] : m_target;
        engine::Transform* child = parent->GetChild(i);
        child->set_localPosition(from.localPosition + (to.localPosition - from.localPosition) * u);
        child->set_localScale(from.localScale + (to.localScale - from.localScale) * u);
    }
    return false;
}

// Mirroring the time avoids a jump: a quarter of Duration becomes three quarters, which blends the
// swapped ends to the same placement. A finished run starts again at 0 and travels the whole way
// back.
void ChildTransformAnimator::Reverse() {
    m_reversed = !m_reversed;
    m_time = Duration - m_time;
}

// Replaces the captured end: the start of a forward run, the destination of a reversed one.
void ChildTransformAnimator::OverrideCaptured(engine::Vector3 position, engine::Vector3 scale) {
    engine::Transform* parent = m_parent.Get();
    const int count = parent != nullptr ? std::min(parent->childCount(), static_cast<int>(m_captured.size())) : 0;
    for (int i = 0; i < count; ++i) m_captured[i] = TransformSnapshot(position, scale);
}

void ChildTransformAnimator::OverrideCapturedPosition(engine::Vector3 position) {
    engine::Transform* parent = m_parent.Get();
    const int count = parent != nullptr ? std::min(parent->childCount(), static_cast<int>(m_captured.size())) : 0;
    for (int i = 0; i < count; ++i) m_captured[i].localPosition = position;
}

// ---- ScreenLayout -----------------------------------------------------------

void ScreenLayout::SetActive(engine::GameObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

void ScreenLayout::Start() {
    const engine::Vector2 view = DocumentElement::ViewSizeVector;
    m_contentTarget = TransformSnapshot({-view.x / 2.0f, -view.y / 2.0f, 0.0f}, engine::Vector3::one());
    m_zoomTarget = TransformSnapshot(engine::Vector3::zero(), engine::Vector3::one());
    engine::Transform* own = transform();
    engine::Transform* parent = own->parent();
    m_parentObject = parent != nullptr ? parent->gameObject() : nullptr;
    m_rectTransform = dynamic_cast<engine::RectTransform*>(own);
    m_parentRectTransform = dynamic_cast<engine::RectTransform*>(parent);
    m_layoutRoot = SceneObjects::LayoutRoot();
    m_savedPlacements.clear();
    // The backdrop is known only by being the first child, so the sibling order must hold when
    // Start runs.
    m_backdrop = own->childCount() > 0 ? own->GetChild(0) : nullptr;
    if (engine::Transform* backdrop = Backdrop()) SetActive(backdrop->gameObject(), false);
    if (engine::Transform* marker = SceneObjects::LayoutExtra()) SetActive(marker->gameObject(), false);
}

void ScreenLayout::Layout() {
    if (GameClock::IsPausedFrame()) return;
    engine::RectTransform* own = m_rectTransform.Get();
    engine::Transform* zoomLayer = m_zoomLayer.Get();
    if (own == nullptr) return;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const engine::Vector2 view = DocumentElement::ViewSizeVector;
    engine::Vector3 mainPosition;
    engine::Vector3 layerPosition;
    float s;
    // Were view.y 300, a 600 by 900 screen with own scale 1 and height 400 would give longSide 900
    // * 600 / 600 = 900 and a = 900. Main y is then min(500, 400) = 400, s is 500 / 300 and the
    // layer's y is 500 - 450 = 50. The other branch works along x with the signs turned.
    if (w < h) {
        const float longSide = h * ((view.y + view.y) / w);
        const float a = longSide / own->localScale().y;
        const float height = own->rect().height;
        mainPosition = {0.0f, std::min(a - height, height), 0.0f};
        s = (a - height) / view.y;
        layerPosition = {0.0f, view.y * s - longSide / 2.0f, 0.0f};
    } else {
        const float longSide = w * ((view.x + view.x) / h);
        const float a = longSide / own->localScale().x;
        const float width = own->rect().width;
        mainPosition = {std::max(width - a, -width), 0.0f, 0.0f};
        s = (a - width) / view.x;
        layerPosition = {longSide / 2.0f - view.x * s, 0.0f, 0.0f};
    }
    own->set_localPosition(mainPosition);
    if (zoomLayer != nullptr) {
        zoomLayer->set_localPosition(layerPosition);
        const float k = std::min(s, 1.0f);
        zoomLayer->set_localScale({k, k, 1.0f});
    }
    // The conversion goes through transforms just moved above, so it is repeated here, before the
    // animators read the captured positions.
    if (m_hasFocusRect) FocusRect(m_focusRect);
    // Both results are stored first; calling Update inside the condition would skip the second
    // animator while the first still runs.
    const bool contentDone = m_contentAnimator.Update(m_hold);
    const bool zoomDone = m_zoomAnimator.Update(m_hold);
    if (contentDone && zoomDone && m_zoomingOut) {
        FinishZoomOut();
        m_zoomingOut = false;
    }
}

bool ScreenLayout::IsAnimating() const { return m_contentAnimator.IsRunning() || m_zoomAnimator.IsRunning(); }

void ScreenLayout::Save(engine::Transform& transform) {
    TransformSnapshot placement;
    placement.Capture(transform);
    if (SavedPlacement* saved = FindSaved(transform.gameObject())) {
        saved->placement = placement;
        return;
    }
    m_savedPlacements.push_back({transform.gameObject(), placement});
}

ScreenLayout::SavedPlacement* ScreenLayout::FindSaved(const engine::GameObject* object) {
    for (SavedPlacement& saved : m_savedPlacements) {
        // Entries whose object is gone read as null, so a null search must not match them.
        if (saved.object.Get() == object && object != nullptr) return &saved;
    }
    return nullptr;
}

// Works as a toggle: with views already under the root, the call starts the zoom out instead. True
// means that a new zoom in began; calls during an animation do nothing.
bool ScreenLayout::ZoomIn(const std::vector<IViewedPanel*>& nodes, engine::Transform* board, CellCoord cell) {
    if (IsAnimating()) return false;
    engine::Transform* root = m_layoutRoot.Get();
    if (root != nullptr && root->childCount() > 0) {
        ZoomOut();
        return false;
    }
    if (nodes.empty() || nodes.front() == nullptr || root == nullptr || board == nullptr) return false;
    engine::RectTransform* own = m_rectTransform.Get();
    if (own == nullptr) return false;

    IViewedPanel& first = *nodes.front();
    if (first.GetBoardColumns() >= 2) {
        // The axes are crossed: cell (2, 1) gives x -350 + 350 * 1 = 0 and y -350 * 2 = -700.
        // ZoomOut sends the content to this point in the space of the zoom layer's parent.
        m_zoomOutOffset = {-350.0f + 350.0f * std::floor(cell.y), -350.0f * std::floor(cell.x), 0.0f};
    } else {
        m_zoomOutOffset = {-175.0f, -175.0f, 0.0f};
    }

    engine::Transform* backdrop = Backdrop();
    if (backdrop != nullptr) SetActive(backdrop->gameObject(), true);
    m_board = board;
    engine::Transform* marker = SceneObjects::LayoutExtra();
    if (marker != nullptr) SetActive(marker->gameObject(), true);

    // The backdrop lines up with the first view.
    NodeView* firstView = first.GetView();
    engine::RectTransform* v = firstView != nullptr ? firstView->GetRectTransform() : nullptr;
    if (v != nullptr) {
        // Joining the view briefly at zero offset gives the backdrop the view's placement, which
        // the move back under own keeps in world space. This must precede the loop that moves the
        // view away.
        if (backdrop != nullptr) {
            backdrop->SetParent(v, false);
            backdrop->set_localPosition(engine::Vector3::zero());
            backdrop->set_localScale(engine::Vector3::one());
            backdrop->SetParent(own, true);
        }
        if (marker != nullptr) marker->set_localPosition(v->localPosition());
        m_extraStart = v->localPosition();
    }

    for (IViewedPanel* node : nodes) {
        NodeView* view = node != nullptr ? node->GetView() : nullptr;
        engine::RectTransform* rt = view != nullptr ? view->GetRectTransform() : nullptr;
        if (rt == nullptr) continue;
        engine::RectTransform* c = view->GetContentTransform();
        // Local values are saved before the change of parent, since they hold only under the old
        // one.
        Save(*rt);
        if (c != nullptr) {
            Save(*c);
            // Attached to the view, the content gets the same shift and scale; it is then detached
            // in world space.
            c->SetParent(rt, true);
        }
        rt->SetParent(root, false);
        rt->set_anchoredPosition({0.0f, 0.0f});
        rt->set_localScale(engine::Vector3::one() * ZoomScale);
        if (c != nullptr) {
            // Behind the views.
            c->SetParent(root, true);
            c->SetAsFirstSibling();
        }
    }

    m_contentAnimator.Capture(own, m_contentTarget);
    engine::Transform* zoomLayer = m_zoomLayer.Get();
    // The board joins the layer before the capture, so that it gets a start placement; keeping its
    // world placement avoids a jump.
    if (zoomLayer != nullptr) board->SetParent(zoomLayer, true);
    m_zoomAnimator.Capture(zoomLayer, m_zoomTarget);
    return true;
}

void ScreenLayout::ZoomOut() {
    engine::Transform* root = m_layoutRoot.Get();
    // With the way back already begun, a second Reverse would send the views in again.
    if (root == nullptr || root->childCount() == 0 || m_zoomingOut) return;
    engine::RectTransform* own = m_rectTransform.Get();
    engine::Transform* zoomLayer = m_zoomLayer.Get();
    m_contentAnimator.Reverse();
    if (zoomLayer != nullptr && zoomLayer->parent() != nullptr) {
        // The board returns to the origin of the zoom layer's parent, at that
        // parent's scale.
        const engine::Vector3 p = zoomLayer->InverseTransformPoint(zoomLayer->parent()->TransformPoint(engine::Vector3::zero()));
        // p is the origin of the layer's parent seen from inside the layer. The inverse scale
        // cancels the layer's own: at layer scale 0.5 the board ends at 2, so 1 in the parent's
        // space.
        m_zoomAnimator.OverrideCaptured(p, Inverse(zoomLayer->localScale()));
        if (own != nullptr) {
            const engine::Vector3 q = own->InverseTransformPoint(zoomLayer->parent()->TransformPoint(m_zoomOutOffset));
            m_contentAnimator.OverrideCaptured(q, Inverse(own->localScale()));
        }
    }
    m_zoomAnimator.Reverse();
    m_zoomingOut = true;
    // A held animator would not advance, and a remaining focus rectangle would make Layout
    // overwrite the content position just set.
    m_hold = false;
    m_hasFocusRect = false;
}

void ScreenLayout::FinishZoomOut() {
    engine::Transform* root = m_layoutRoot.Get();
    if (root == nullptr || root->childCount() == 0 || !m_zoomingOut) return;
    engine::Transform* board = m_board.Get();
    if (board != nullptr) {
        board->SetParent(m_parentRectTransform.Get(), true);
        board->set_localPosition(engine::Vector3::zero());
        board->set_localScale(engine::Vector3::one());
        board->SetAsFirstSibling();
    }
    // Each move takes a child off the root, so child 0 is the next one. Saved values are local, so
    // they are applied after the change of parent.
    while (root->childCount() > 0) {
        engine::Transform* c = root->GetChild(0);
        c->SetParent(board, true);
        if (SavedPlacement* saved = FindSaved(c->gameObject())) {
            saved->placement.Apply(*c);
            saved->object.Reset();
        }
    }
    m_savedPlacements.clear();
    m_board.Reset();
    m_zoomingOut = false;
    m_hasFocusRect = false;
    if (engine::Transform* backdrop = Backdrop()) SetActive(backdrop->gameObject(), false);
    if (engine::Transform* marker = SceneObjects::LayoutExtra()) SetActive(marker->gameObject(), false);
}

void ScreenLayout::Refresh() {
    if (m_board == nullptr) return;
    // Ends the zoom at once, without animation. FinishZoomOut does nothing unless this flag is
    // set; it is cleared below in case that call returned early.
    m_zoomingOut = true;
    FinishZoomOut();
    m_contentAnimator.Finish();
    m_zoomAnimator.Finish();
    m_zoomingOut = false;
}

// Makes r, measured down from the board's top edge, the place the content zooms from and returns
// to. It is stored first, so Layout can repeat the request.
void ScreenLayout::FocusRect(engine::Rect r) {
    m_focusRect = r;
    m_hasFocusRect = true;
    engine::RectTransform* b = dynamic_cast<engine::RectTransform*>(m_board.Get());
    engine::RectTransform* own = m_rectTransform.Get();
    if (b == nullptr || own == nullptr) return;
    // For a 400 by 300 board with pivot (0.5, 0.5), r (50, 20, 100, 60) gives p.x = 50 - 200 =
    // -150 and p.y = (300 - 60 - 20) - 150 = 70.
    const engine::Rect br = b->rect();
    // The rectangle's lower-left corner in the board's local space.
    const engine::Vector3 p{r.x - b->pivot().x * br.width, (br.height - r.height - r.y) - b->pivot().y * br.height,
                            0.0f};
    m_contentAnimator.OverrideCapturedPosition(own->InverseTransformPoint(b->TransformPoint(p)));
    if (engine::Transform* marker = SceneObjects::LayoutExtra()) {
        marker->set_localPosition(
            engine::Vector3::Lerp(m_extraStart, p, m_contentAnimator.GetTime() / ChildTransformAnimator::Duration));
    }
    engine::Transform* root = m_layoutRoot.Get();
    if (root == nullptr) return;
    for (int i = 0; i < root->childCount(); ++i) {
        // FinishZoomOut will restore these objects at p, with their saved scale, instead of where
        // they came from.
        if (SavedPlacement* saved = FindSaved(root->GetChild(i)->gameObject())) saved->placement.localPosition = p;
    }
}

}  // namespace game
