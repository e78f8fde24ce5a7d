// Finds the UI graphics of a canvas under a screen point. It lives beside a
// Canvas and tests every graphic drawn by that canvas (not those of a nested
// canvas, which has its own raycaster): the graphic must be enabled, a
// raycast target and not culled, the point must lie inside its rectangle
// (seen through the canvas's camera, or in screen pixels for an overlay
// canvas) and every raycast filter up to the canvas must accept it, so that
// a mask clips the hits of what it clips on screen. A hit carries the
// graphic's draw order within the canvas as its depth (later drawn = higher)
// and the canvas's sorting order. With a camera, graphics facing away from
// it and those behind it are skipped. The cheap tests come first (the flag,
// then the rectangle), so a screen of graphics costs little more than its
// rectangle tests; only the hits are put in draw order.
#pragma once

#include "engine/BaseRaycaster.h"
#include "engine/Canvas.h"

namespace engine {

class Graphic;

class GraphicRaycaster : public BaseRaycaster {
public:
    bool ignoreReversedGraphics() const { return ignoreReversedGraphics_; }
    void set_ignoreReversedGraphics(bool value) { ignoreReversedGraphics_ = value; }

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    // The canvas's camera in camera mode; null for an overlay canvas (or a
    // camera-mode canvas without a camera).
    Camera* eventCamera() const override;
    // An overlay canvas's sorting order and draw position; camera canvases
    // rank below every overlay.
    int sortOrderPriority() const override;
    int renderOrderPriority() const override;

private:
    struct Ray {
        Vector3 origin;
        Vector3 direction;
    };
    // Appends a hit on the graphic, or nothing.
    void TestGraphic(Graphic* graphic, const Canvas* canvas, const Ray& ray, const PointerEventData& eventData,
                     Camera* camera, std::vector<RaycastResult>& results, int firstIndex);
    // Orders results [first, end) by draw order and numbers their depths.
    static void RankByDrawOrder(std::vector<RaycastResult>& results, std::size_t first);

    bool ignoreReversedGraphics_ = true;
};

}  // namespace engine
