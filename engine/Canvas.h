// The root of a UI: every active object below a canvas with a canvas
// renderer is drawn, depth-first in sibling order, nothing depth-tested. A
// root canvas in a screen-space mode drives its own rect transform: its size
// is the screen's (overlay, or camera mode without a camera) or the pixel size
// of its camera's target (camera mode), divided by the scale factor, and it is
// placed so that its pixels cover that screen or camera view (an overlay
// canvas's world units are screen pixels). Game code sets the mode and camera;
// whatever it writes to the transform is overwritten on the next canvas
// update. A canvas under another canvas is part of that canvas; world-space
// canvases keep their transform and are not drawn by the frame builder.
#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/RectTransform.h"
#include "engine/Vector2.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Behaviour {
public:
    Canvas() = default;
    // For clones: the settings; a camera inside the cloned hierarchy is
    // mapped to its clone.
    Canvas(const Canvas& other);
    ~Canvas() override;

    RenderMode renderMode() const { return renderMode_; }
    void set_renderMode(RenderMode mode);
    Camera* worldCamera() const { return worldCamera_.Get(); }
    void set_worldCamera(Camera* camera);
    // Canvases drawn onto the same target are drawn by ascending order.
    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int order) { sortingOrder_ = order; }
    // Distance in front of the camera in camera mode.
    float planeDistance() const { return planeDistance_; }
    void set_planeDistance(float distance);
    // Pixels per canvas unit (a canvas scaler sets it); values at or below 0
    // are refused.
    float scaleFactor() const { return scaleFactor_; }
    void set_scaleFactor(float factor);

    // No enabled canvas above it.
    bool isRootCanvas() const;
    // The topmost enabled canvas of its hierarchy (itself for a root).
    Canvas* rootCanvas() const;
    // Added on first use when the object has a plain transform.
    RectTransform* rectTransform();

    // The camera that draws this canvas: its live, enabled camera in camera
    // mode; null for an overlay (drawn onto the screen after every camera).
    Camera* renderCamera() const;
    // The pixel size the canvas covers.
    Vector2 pixelSize() const;

    // Applies size and placement now (a root screen-space canvas only).
    void UpdateRect();

    // Every enabled canvas on an active object, in the order they became so.
    static const std::vector<Canvas*>& allCanvases();
    // Updates the rects of the root canvases drawn by camera.
    static void RefreshCanvasesOf(const Camera* camera);
    // Runs the canvas update now: canvas rects, then every pending graphic
    // rebuild (the frame loop does it before rendering).
    static void ForceUpdateCanvases();

protected:
    Component* CreateClone() const override;
    void OnCloned(const CloneMap& map) override { worldCamera_ = map.Map(worldCamera_); }
    void HandleActivation() override;
    void HandleDeactivation() override { UpdateRegistration(); }
    void HandleEnabledChanged() override;
    void HandleTransformParentChanged() override;
    void OnDestroyObject() override;

private:
    void UpdateRegistration();

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    int sortingOrder_ = 0;
    float planeDistance_ = 100.0f;
    float scaleFactor_ = 1.0f;
    bool registered_ = false;
};

}  // namespace engine
