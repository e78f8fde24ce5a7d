// Fits the play area to the screen in either orientation and zooms panels in
// and out. Every frame it places the main view (its own rect transform,
// 2 x 350 units on the screen's short side, holding the board) and the zoom
// layer (a 350-unit square scaled to the rest of the long side) side by
// side. Zooming in lifts the views of the chosen panels out of the board
// into the game manager's layout root at a fixed magnification, moves the
// board into the zoom layer and animates both over 0.2 s; zooming out plays
// the animations back and, when they end, returns every view to its place.
//
// Expected in the scene: the main view's first child (a backdrop shown only
// while zoomed), the game manager's layout root and zoom marker (the marker
// shown only while zoomed), and the zoom layer assigned with SetZoomLayer.
// Every child of the main view, the zoom layer and the layout root is a rect
// transform. Main thread only.
#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/Transform.h"
#include "engine/Vector3.h"
#include "foundation/CellCoord.h"

namespace game {

class IViewedPanel;

// The local placement the zoom animations interpolate.
struct TransformSnapshot {
    engine::Vector3 localPosition;
    engine::Vector3 localScale;

    TransformSnapshot() = default;
    TransformSnapshot(engine::Vector3 position, engine::Vector3 scale) : localPosition(position), localScale(scale) {}

    void Capture(const engine::Transform& transform);
    // Position first, then scale.
    void Apply(engine::Transform& transform) const;
};

// Moves every child of one parent from its captured placement to a common
// target over 0.2 s of the game manager's frame time (or back, reversed).
// Children are addressed by index: the parent keeps the children it had at
// capture while a run lasts; children beyond the captured ones are left
// alone.
class ChildTransformAnimator {
public:
    static constexpr float Duration = 0.2f;

    void Capture(engine::Transform* parent, const TransformSnapshot& target);
    // True when the run is finished. With hold, the current state is
    // applied again without advancing.
    bool Update(bool hold);
    // The motion continues backwards from where it is.
    void Reverse();
    void OverrideCaptured(engine::Vector3 position, engine::Vector3 scale);
    void OverrideCapturedPosition(engine::Vector3 position);
    bool IsRunning() const { return m_time < Duration; }
    // Ends the run where it stands, without touching the children.
    void Finish() { m_time = Duration; }

    float GetTime() const { return m_time; }
    bool IsReversed() const { return m_reversed; }
    const std::vector<TransformSnapshot>& GetCaptured() const { return m_captured; }

private:
    std::vector<TransformSnapshot> m_captured;
    TransformSnapshot m_target;
    engine::Ref<engine::Transform> m_parent;
    float m_time = Duration;
    bool m_reversed = false;
};

class ScreenLayout : public engine::MonoBehaviour {
public:
    // The magnification of a zoomed panel's view (1024 / 350).
    static constexpr float ZoomScale = 2.9257143f;

    // The scene's references.
    void SetZoomLayer(engine::Transform* layer) { m_zoomLayer = layer; }
    engine::Transform* GetZoomLayer() const { return m_zoomLayer.Get(); }

    // The per-frame placement; nothing on a paused frame.
    void Layout();
    // True when a zoom-in started. Refused while animating, with nothing to
    // zoom, or while something is zoomed (which starts the zoom-out
    // instead).
    bool ZoomIn(const std::vector<IViewedPanel*>& nodes, engine::Transform* board, CellCoord cell);
    // Starts the zoom-out when something is zoomed and none runs.
    void ZoomOut();
    // Puts everything back once a zoom-out has run.
    void FinishZoomOut();
    // Ends any zoom at once.
    void Refresh();
    bool IsAnimating() const;
    // Points the zoom at a rectangle of the board (top-down coordinates);
    // needs a zoomed board, nothing otherwise.
    void FocusRect(engine::Rect r);

    bool IsZoomed() const { return m_board != nullptr; }
    bool IsZoomingOut() const { return m_zoomingOut; }
    engine::Vector3 GetZoomOutOffset() const { return m_zoomOutOffset; }
    const ChildTransformAnimator& GetContentAnimator() const { return m_contentAnimator; }
    const ChildTransformAnimator& GetZoomAnimator() const { return m_zoomAnimator; }

protected:
    void Start() override;
    void Update() override { Layout(); }

private:
    struct SavedPlacement {
        engine::Ref<engine::GameObject> object;
        TransformSnapshot placement;
    };

    void Save(engine::Transform& transform);
    SavedPlacement* FindSaved(const engine::GameObject* object);
    engine::Transform* Backdrop() const { return m_backdrop.Get(); }
    static void SetActive(engine::GameObject* object, bool active);

    engine::Ref<engine::GameObject> m_parentObject;
    engine::Ref<engine::Transform> m_layoutRoot;
    engine::Ref<engine::RectTransform> m_rectTransform;
    engine::Ref<engine::RectTransform> m_parentRectTransform;
    engine::Ref<engine::Transform> m_zoomLayer;
    engine::Rect m_focusRect;
    bool m_hasFocusRect = false;
    engine::Vector3 m_zoomOutOffset;
    engine::Ref<engine::Transform> m_board;
    ChildTransformAnimator m_contentAnimator;
    ChildTransformAnimator m_zoomAnimator;
    TransformSnapshot m_contentTarget;
    TransformSnapshot m_zoomTarget;
    bool m_zoomingOut = false;
    bool m_hold = false;
    std::vector<SavedPlacement> m_savedPlacements;
    engine::Vector3 m_extraStart;
    // The main view's first child at start: the backdrop stays the same
    // object however zooms reorder the main view's children.
    engine::Ref<engine::Transform> m_backdrop;
};

}  // namespace game
