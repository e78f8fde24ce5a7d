// The on-screen view of one panel of the board (SceneNode). It is two
// sibling objects under the scene controller's object:
//   - the view object, named after the node, with this component, a mask
//     that clips everything below it to the view's rectangle (its image is
//     not shown), the panel's frame graphic and, each frame, the pooled items
//     of the node's draw records;
//   - the content object, the node's name and ContentSuffix, just below the
//     view object: a rect transform 1/0.9 the view's size about the same
//     centre, holding the node's own nested image (its lifted shadow) and,
//     between nested renders, the frame mirror.
// Both are made hidden; the scene logic shows them when the node is placed.
// Items are placed in view coordinates: x to the right and y down from the
// top-left corner, 350 by 350.
//
// The view takes a listener on the scene's interval ticker and gives it back
// when it is disposed or destroyed, so a view that is gone is never ticked;
// the ticker must outlive the view's registration.
//
// The view keeps the hotspots its node offers now, answers where they lie
// and which one a point hits, and draws an indicator for each: a pulse for
// tap hotspots after a nudge, markers for the others while a focus point is
// set (fading out 750 ms after it is cleared). Indicators are pooled images
// their hotspots own; one not drawn again goes back by itself.
//
// Once per frame, while active, the view turns its node's draw records into
// pooled items (sprites, meshes, shapes and the images of nested views, which
// pooled cameras render into textures first) and fades the frame's highlight.
// Objects are reused in build order within each kind; what a frame did not
// use goes back to its kind's shared free stack. A view never holds more
// than PoolCapacity objects of one kind: records past that are skipped, with
// one warning line per kind.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/DrawRecord.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Mask.h"
#include "engine/Matrix4x4.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"
#include "engine/RenderTexture.h"
#include "engine/Vector2.h"
#include "foundation/IntervalTicker.h"
#include "foundation/ObjectPool.h"
#include "foundation/RectD.h"
#include "presentation/FrameGraphic.h"
#include "presentation/FrameMirrorGraphic.h"
#include "presentation/IViewedPanel.h"
#include "presentation/NodeViewBase.h"
#include "presentation/PolygonGraphic.h"
#include "presentation/StencilGraphics.h"

namespace game {

class HotspotElement;
class NodeView;

namespace NodeViewNames {
inline constexpr std::string_view ContentSuffix = " content";
inline constexpr std::string_view FrameObject = "frame";
inline constexpr std::string_view FrameMirrorObject = "frame mirror";
inline constexpr std::string_view ShapeObject = "shape";
// An item without label whose record has no sprite.
inline constexpr std::string_view UnnamedItem = "no sprite";
// The view cameras' render textures, and nested images without a name.
inline constexpr std::string_view ViewTexture = "view texture";
inline constexpr std::string_view ViewCanvas = "view canvas";
inline constexpr std::string_view ViewRoot = "view root";
// Prefix of the line for a record refused for its depth scale.
inline constexpr std::string_view RefusedRecord = "NodeView: not drawn, depth scale is not 1: ";
}  // namespace NodeViewNames

// Forwards the scene's ticks to its view.
class NodeViewTickListener final : public ITickListener {
public:
    explicit NodeViewTickListener(NodeView* view) : m_view(view) {}
    // The count is not used.
    void OnTick(std::int32_t tickCount, std::int64_t elapsedMs) override;

private:
    NodeView* m_view;
};

class NodeView final : public NodeViewBase {
public:
    // The scale of the content layer: 1 / 0.9.
    static constexpr float ContentScale = 1.1111112f;
    // Objects a view keeps of one kind.
    static constexpr int PoolCapacity = ObjectPool<engine::Camera>::Capacity;

    NodeView();
    ~NodeView() override;

    // Makes the content object (under parent, keeping its world position),
    // then the view object (under parent, at its origin) with its mask image,
    // mask and this component, and initialises it. parent, ticker and the
    // sizes are the scene controller's; the node is needed from the first
    // redraw on.
    static NodeView* Create(engine::Component* parent, const std::string& name, IViewedPanel* node,
                            IntervalTicker* ticker, float width, float height);
    // The second half of Create, for a view object already carrying its
    // mask: hides the view, takes the next camera row, places the view at
    // (0, 0, width, height), makes the content layer, the frame and the frame
    // mirror, and registers with the ticker. A null ticker or content object
    // raises std::invalid_argument.
    void Init(const std::string& name, IViewedPanel* node, IntervalTicker* ticker,
              engine::GameObject* content, float width, float height);
    // Every pooled object of the view goes back to its class's shared free
    // stack (detached from the view's objects, so it outlives them), the
    // content object is destroyed, the ticker forgets the view and the view
    // its node. The caller destroys the view object.
    void Dispose();

    // --- the frame of the panel (stored, then forwarded to the frame)
    void SetFrameStyle(bool style);
    bool GetFrameStyle() const { return m_frameStyle; }
    // Whether the node is shown in a cell (indicators show only then), a
    // second flag of the node, and its board position.
    void SetFrameGeometry(bool inCell, bool flag, float x, float y);
    void HideFrameSide(int side);
    void ShowFrameSide(int side);
    void MarkFrameSide(int side);
    void UnmarkFrameSide(int side);
    void SetNodeFlag4(bool value);
    void SetNodeFlag5(bool value);
    void SetNodeFlag6(bool value);
    const std::set<int>& GetHiddenFrameSides() const;
    const std::set<int>& GetMarkedFrameSides() const;
    FrameGraphic* GetFrameGraphic() const { return m_frameGraphic.Get(); }
    FrameMirrorGraphic* GetFrameMirror() const { return m_frameMirror.Get(); }

    // --- visibility and order
    // The content object, then the view object.
    void SetVisible(bool visible);
    // The content object, then the view object, become the last siblings:
    // the view last, its content just below it.
    void BringToFront();
    engine::RectTransform* GetContentTransform() const { return m_contentTransform.Get(); }

    // --- nudge and focus
    // With the game's option on, remembers the game time: the next tick's
    // indicator update pulses the kind-1 hotspots. The point is not kept.
    void StartNudge(float x, float y);
    // (NaN, NaN) clears the focus; clearing starts the 750 ms fade-out of the
    // markers, setting one while none is set and no fade runs restarts their
    // fade-in. Passed on to the frame.
    void SetFocusPoint(float x, float y);
    engine::Vector2 GetFocusPoint() const { return m_focusPoint; }

    // --- ticks
    // Every tick of the scene's ticker, shown or not: the indicators' fade
    // moves on with the unpaused frame time and the focus fade-out counts
    // down by the game time since the last tick.
    void Tick(std::int64_t nowMs);

    // --- hotspots offered on the view; every change restarts the
    // indicators' fade-in.
    void ClearHotspots();
    // Appends, also a hotspot already there.
    void AddHotspot(HotspotElement* hotspot);
    // Hides its indicator and takes out its first entry.
    void RemoveHotspot(HotspotElement* hotspot);
    std::vector<HotspotElement*>& GetHotspots() { return m_hotspots; }
    bool HasHotspots() const { return !m_hotspots.empty(); }
    // The first hotspot of that kind in list order, or null.
    HotspotElement* FindHotspot(int kind) const;
    void HideAllIndicators();

    // --- where hotspots lie. Areas are normalised to the view: (0, 0) its
    // top-left corner, (1, 1) its bottom-right; points are view pixels.

    // The touch area in placement mode 2, the marker rect otherwise; a
    // marker kind stands on the anchor its mode names.
    RectD PlaceHotspot(const HotspotElement* hotspot) const;
    // The centre of the hotspot's area in view pixels.
    engine::Vector2 GetHotspotArea(const HotspotElement* hotspot) const;
    // The centre of every hotspot's area, truncated to whole pixels; a
    // point shared by several hotspots comes once. In list order.
    std::vector<engine::Vector2> GetHotspotPoints() const;
    // The hotspot whose area centre is nearest to (x, y): among those whose
    // area holds the point when maximumDistance is 0, among those within
    // maximumDistance above 0; none below 0. Marker areas count twice
    // TuningValues::HotspotScale their size, and markers count only with
    // TuningValues::MarkerHitTest.
    HotspotElement* HitTestHotspot(float x, float y, double maximumDistance) const;

    // A marker's square at an anchor: 40 view pixels of the document's view
    // size, 0.05 from the edges; an anchor of no place gives the top-left
    // corner.
    static RectD AnchorRect(int anchor);
    // The anchor whose square's corner lies nearest to r's corner; the first
    // in s_anchorOrder of equal ones.
    static int NearestAnchor(const RectD& r);
    // The order anchors are tried in: it decides ties only.
    static constexpr std::array<int, 8> s_anchorOrder{0, 1, 2, 3, 4, 5, 6, 7};

    // --- indicators
    // Shows, pulses or hides every hotspot's indicator by the node's state;
    // the end of every tick. A view without node draws none.
    void UpdateIndicators();
    // The same for a node in that state: busy hides them all, a node not
    // settled draws none.
    void UpdateIndicators(bool nodeBusy, bool nodeSettled);

    // --- state
    const std::string& GetViewName() const { return m_viewName; }
    IViewedPanel* GetNode() const { return m_node; }
    engine::Vector2 GetSize() const { return m_size; }
    bool IsInCell() const { return m_inCell; }
    float GetIndicatorProgress() const { return m_indicatorProgress; }
    std::int64_t GetFocusCountdownMs() const { return m_focusCountdownMs; }
    int GetPlacementMode() const { return m_placementMode; }
    // The indicator mode the node gives: 2 places hotspot areas on their
    // touch squares (1 after Init).
    void SetPlacementMode(int mode) { m_placementMode = mode; }
    float GetNudgeTime() const { return m_nudgeTime; }
    float GetCameraRow() const { return m_cameraRow; }
    float GetCameraCounter() const { return m_cameraCounter; }
    int GetFrameMirrorFrame() const { return m_frameMirrorFrame; }
    std::int64_t GetFocusFadeMs() const { return m_focusFadeMs; }
    float GetPulseHold() const { return m_pulseHold; }
    float GetPulseFade() const { return m_pulseFade; }
    float GetHighlight() const { return m_highlight; }
    bool IsHighlightOn() const { return m_highlightOn; }
    engine::Mask* GetMask() const { return m_mask.Get(); }
    bool IsRegisteredForTicks() const { return m_ticker != nullptr; }
    // "NodeView(<name>)".
    std::string ToString() const;

    ObjectPool<StencilGraphicA>& ImagePool() { return *m_imagePool; }
    ObjectPool<StencilMeshGraphic>& MeshPool() { return *m_meshPool; }
    ObjectPool<StencilGraphicB>& NestedPool() { return *m_nestedPool; }
    ObjectPool<PolygonGraphic>& ShapePool() { return *m_shapePool; }
    ObjectPool<engine::Camera>& CameraPool() { return *m_cameraPool; }

    // The row the next initialised view's cameras take: -2 for the first
    // view of the run, then 0, 2, 4, ...
    static float NextCameraRow() { return s_nextCameraRow; }

    // --- redraw
    // The frame's redraw: the draw records are rewound when no one did so in
    // this frame yet (a paused scene does not tick, and its views would grow
    // the chain every frame otherwise), then the node's list is built and
    // drawn as below. A view without node draws nothing.
    void Redraw();
    // The redraw of a given list, for a node in that state: the content layer
    // follows the view, every record becomes an item, the frame mirror hides
    // unless the node rendered itself nested in this frame, unused objects go
    // back, and the frame highlight rises over 0.25 s while the node is
    // settled or busy and falls otherwise.
    void Redraw(const DrawRecordList& list, bool nodeSettled, bool nodeBusy);
    // One record as an item under parent, placed by P x its transforms, with
    // that stencil reference, mask depth and opacity factor; sibling is the
    // next sibling index under parent. Markers and the empty record draw
    // nothing.
    void BuildItem(const DrawRecord* r, const engine::Matrix4x4& P, engine::RectTransform* parent, int& sibling,
                   int stencil, int depth, float factor);
    // Renders the records through the next pooled camera into its texture
    // (blurred when blurOn) and returns that texture. inContent: the node's
    // own render, with the frame mirror, shrunk to 0.9 about the centre.
    engine::RenderTexture* CreateViewCamera(const DrawRecordList* list, bool blurOn, int iterations,
                                            bool inContent, float blurSize);

protected:
    void Start() override;
    void Update() override { Redraw(); }
    // A view destroyed without Dispose still leaves the ticker.
    void OnDestroy() override;

private:
    void LeaveTicker();
    // The view rectangle (0, 0, width, height).
    RectD ViewRect() const;
    // One hotspot's indicator, at its touch area (anchored for markers).
    void DrawHotspotIndicator(HotspotElement* hotspot, const RectD& viewRect);
    // The items of each kind; null when the pool is full (reported once).
    StencilGraphicA* NextSpriteItem(const std::string& name, engine::Transform* parent);
    StencilMeshGraphic* NextMeshItem(const std::string& name, engine::Transform* parent, engine::Color meshColor);
    StencilGraphicB* NextNestedItem(const std::string& name, engine::Transform* parent);
    PolygonGraphic* NextShapeItem(engine::Transform* parent);
    engine::Camera* NextViewCamera();
    void ReportFullPool(int kind, std::string_view what);
    void ApplyMaskedChildren(const DrawRecord* r, engine::Graphic* g, MaterialSlot& slot,
                             engine::RectTransform* rt, int stencil, int depth, float opacity);
    void ApplyTintAndMask(const DrawRecord* r, engine::Graphic* g, MaterialSlot& slot);

    std::string m_viewName;
    IViewedPanel* m_node = nullptr;
    engine::Ref<FrameGraphic> m_frameGraphic;
    engine::Vector2 m_size;
    std::vector<HotspotElement*> m_hotspots;
    bool m_frameStyle = false;
    bool m_inCell = false;
    engine::Vector2 m_focusPoint;
    float m_indicatorProgress = 0.0f;
    std::int64_t m_lastTickMs = 0;
    std::int64_t m_focusCountdownMs = 0;
    int m_placementMode = 0;
    std::int64_t m_focusFadeMs = 750;
    float m_pulseHold = 0.5f;
    float m_pulseFade = 0.125f;
    engine::Ref<engine::RectTransform> m_contentTransform;
    engine::Ref<FrameMirrorGraphic> m_frameMirror;
    engine::Ref<engine::Mask> m_mask;
    float m_nudgeTime = -100.0f;
    bool m_highlightOn = false;
    float m_highlight = 0.0f;
    // Each pool is one block of PoolCapacity handles; kept apart from the
    // component so that the view stays small.
    std::unique_ptr<ObjectPool<StencilGraphicA>> m_imagePool;
    std::unique_ptr<ObjectPool<StencilMeshGraphic>> m_meshPool;
    std::unique_ptr<ObjectPool<StencilGraphicB>> m_nestedPool;
    std::unique_ptr<ObjectPool<PolygonGraphic>> m_shapePool;
    std::unique_ptr<ObjectPool<engine::Camera>> m_cameraPool;
    float m_cameraRow = 0.0f;
    float m_cameraCounter = 0.0f;
    int m_frameMirrorFrame = -1;
    // A full pool of a kind has been reported (image, mesh, nested, shape,
    // camera).
    std::array<bool, 5> poolFullReported_{};

    // The ticker the view is registered with, and its listener there.
    IntervalTicker* m_ticker = nullptr;
    std::unique_ptr<NodeViewTickListener> m_tickListener;

    static inline float s_nextCameraRow = -2.0f;
};

}  // namespace game
