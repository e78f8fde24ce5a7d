/*
 * Turns a panel's draw records into pooled UI graphics and runs the indicators of its hotspots.
 * Create and Init build the objects and join the ticker. Redraw asks the node for records and
 * passes each to BuildItem, which recurses into masked children and, through CreateViewCamera,
 * into blurred nested lists rendered to textures; pool items left over are then released. Ticks
 * run apart from redraws: they advance one progress value shared by all indicators and redraw
 * these. Dispose drops the node and the ticker, after which Redraw builds nothing.
 */
#include "presentation/NodeView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "content/DocumentElement.h"
#include "content/HotspotElement.h"
#include "drawing/PolygonShape.h"
#include "drawing/SpriteNameResolver.h"
#include "engine/CameraBlur.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/FloatConvert.h"
#include "engine/Image.h"
#include "engine/Mathf.h"
#include "engine/MeshFilter.h"
#include "engine/Quaternion.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "foundation/GameClock.h"
#include "foundation/MathUtil.h"
#include "foundation/ShellServices.h"
#include "foundation/TuningValues.h"
#include "presentation/ShellServices.h"
#include "presentation/ViewServices.h"

namespace game {

using engine::GameObject;
using engine::Matrix4x4;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Marks the absence of a focus point. It is tested with isnan, since a NaN does not compare equal
// even to itself.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kPi = 3.14159265358979323846f;

// Fills the parent's rectangle: the frame and its mirror.
void Stretch(RectTransform& rt) {
    rt.set_anchorMin({0.0f, 0.0f});
    rt.set_anchorMax({1.0f, 1.0f});
    rt.set_pivot({0.5f, 0.5f});
    rt.set_sizeDelta({0.0f, 0.0f});
    rt.set_localScale({1.0f, 1.0f, 1.0f});
    rt.set_anchoredPosition3D({0.0f, 0.0f, 0.0f});
}

// A new object with a rect transform, put under parent keeping its world
// placement.
GameObject* CreateUnder(std::string_view name, engine::Transform* parent) {
    GameObject* go = GameObject::CreateWithRect(std::string(name));
    go->transform()->SetParent(parent, true);
    return go;
}

// A material of the view's own, copied from one the shell provides; the
// engine's UI default when the shell provides none.
engine::Material* CopyOf(engine::Material* source) {
    if (source != nullptr) return engine::Object::New<engine::Material>(*source);
    return engine::Object::New<engine::Material>(*engine::Graphic::defaultGraphicMaterial());
}

Vector3 Xyz(engine::Vector4 v) { return Vector3(v.x, v.y, v.z); }

// Applied to a matrix column this gives the scale along that axis: a column (0, 2, 0, 0) has
// length 2.
float Length4(engine::Vector4 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w); }

// The name of a mesh or sprite item, and of a refused record: its own
// name, else the texture of its sprite.
const std::string& ItemName(const std::string& own, const engine::Sprite* sprite) {
    // Static because a reference to it is returned; a local string would be gone by then.
    static const std::string unnamed(NodeViewNames::UnnamedItem);
    if (!own.empty()) return own;
    if (sprite == nullptr || sprite->texture() == nullptr) return unnamed;
    return sprite->texture()->name();
}

// Names a reused object only when its name changes: a steady frame copies
// no strings.
void Rename(engine::Object& object, const std::string& name) {
    if (object.name() != name) object.set_name(name);
}

// The view's document height: items are placed with y downward from the
// top of a 350-high view.
constexpr float kViewHeight = static_cast<float>(DocumentElement::ViewSize);

// Indexes poolFullReported_, so that each pool gives its own warning.
enum PoolKind { ImageKind = 0, MeshKind, NestedKind, ShapeKind, CameraKind };

}  // namespace

void NodeViewTickListener::OnTick(std::int32_t tickCount, std::int64_t elapsedMs) {
    (void)tickCount;
    // The value is passed on as a running time: Tick subtracts the previous one from it to get the
    // step.
    m_view->Tick(elapsedMs);
}

NodeView::NodeView()
    : m_imagePool(std::make_unique<ObjectPool<StencilGraphicA>>()),
      m_meshPool(std::make_unique<ObjectPool<StencilMeshGraphic>>()),
      m_nestedPool(std::make_unique<ObjectPool<StencilGraphicB>>()),
      m_shapePool(std::make_unique<ObjectPool<PolygonGraphic>>()),
      m_cameraPool(std::make_unique<ObjectPool<engine::Camera>>()) {}

NodeView::~NodeView() {
    // A view that never woke gets no OnDestroy.
    LeaveTicker();
}

// The content object is a sibling of the view, not a child, so the view's mask does not clip it.
// It therefore has to be shown, raised, moved and destroyed separately, as SetVisible,
// BringToFront, Redraw and Dispose do. It is made first, which puts it below the view in drawing
// order.
NodeView* NodeView::Create(engine::Component* parent, const std::string& name, IViewedPanel* node,
                           IntervalTicker* ticker, float width, float height) {
    if (parent == nullptr)
        throw std::invalid_argument("NodeView::Create needs a parent");
    engine::Transform* parentTransform = parent->transform();

    GameObject* content = GameObject::Create(name + std::string(NodeViewNames::ContentSuffix));
    content->transform()->SetParent(parentTransform, true);

    GameObject* viewObject = GameObject::CreateWithRect(name, parentTransform);
    // The mask clips the items to the view's rectangle; its image only
    // marks the stencil.
    viewObject->AddComponent<engine::Image>();
    viewObject->AddComponent<engine::Mask>();
    NodeView* view = viewObject->AddComponent<NodeView>();
    view->Init(name, node, ticker, content, width, height);
    return view;
}

void NodeView::Init(const std::string& name, IViewedPanel* node, IntervalTicker* ticker,
                    GameObject* content, float width, float height) {
    if (ticker == nullptr || content == nullptr) {
        throw std::invalid_argument("NodeView::Init needs a ticker and a content object");
    }
    // The view stays inactive after Init until SetVisible(true) turns it on.
    gameObject()->SetActive(false);

    // Each view takes a row of its own for its offscreen cameras. They have an orthographic size
    // of 1 and so see two units of height: if one view has row 0 the next gets row 2, and neither
    // sees the other's canvases.
    m_cameraRow = s_nextCameraRow;
    s_nextCameraRow += 2.0f;

    m_viewName = name;
    m_node = node;
    m_size = Vector2(width, height);
    m_hotspots.clear();
    m_placementMode = 1;
    m_focusPoint = Vector2(kNaN, kNaN);

    SetPixelRect(0, 0, static_cast<int>(width), static_cast<int>(height));

    RectTransform* contentTransform = content->AddComponent<RectTransform>();
    m_contentTransform = contentTransform;
    // Anchors and pivot sit at the lower left, so the enlargement by ContentScale grows up and to
    // the right; Redraw shifts the object back by half of that growth.
    contentTransform->set_anchorMin({0.0f, 0.0f});
    contentTransform->set_anchorMax({0.0f, 0.0f});
    contentTransform->set_pivot({0.0f, 0.0f});
    contentTransform->set_sizeDelta({width, height});
    contentTransform->set_localScale({ContentScale, ContentScale, 1.0f});
    content->SetActive(false);

    GameObject* frameObject = CreateUnder(NodeViewNames::FrameObject, transform());
    m_frameGraphic = frameObject->AddComponent<FrameGraphic>();
    Stretch(*static_cast<RectTransform*>(frameObject->transform()));
    m_frameGraphic->SetReferenceSize({width, height});
    m_frameGraphic->SetAccentEnabled(false);

    GameObject* mirrorObject = CreateUnder(NodeViewNames::FrameMirrorObject, contentTransform);
    m_frameMirror = mirrorObject->AddComponent<FrameMirrorGraphic>();
    // The mirror reads the open sides, colour and thickness from the frame graphic at each
    // rebuild, so it needs no setters of its own. It stays hidden until CreateViewCamera puts it
    // into a content-layer render.
    m_frameMirror->m_source = m_frameGraphic;
    Stretch(*static_cast<RectTransform*>(mirrorObject->transform()));
    mirrorObject->SetActive(false);

    // The ticker holds a bare pointer to the listener. A second Init must therefore leave the old
    // ticker before the listener it points to is replaced.
    LeaveTicker();
    m_tickListener = std::make_unique<NodeViewTickListener>(this);
    ticker->AddListener(m_tickListener.get());
    m_ticker = ticker;
}

void NodeView::Start() {
    m_mask = GetComponent<engine::Mask>();
    if (engine::Mask* mask = m_mask.Get())
        mask->set_showMaskGraphic(false);
    m_highlightOn = true;
    // This is the top of the range Redraw moves the value in. Multiplied by 4 it gives 1, the
    // highlight a new frame graphic starts with, so the two agree without a call.
    m_highlight = 0.25f;
}

void NodeView::OnDestroy() {
    LeaveTicker();
}

void NodeView::LeaveTicker() {
    // May be called repeatedly: Init, OnDestroy, Dispose and the destructor all come here, and
    // once m_ticker is null nothing more is removed.
    if (m_ticker != nullptr)
        m_ticker->RemoveListener(m_tickListener.get());
    m_ticker = nullptr;
}

void NodeView::Dispose() {
    const engine::Transform* viewRoot = transform();
    const engine::Transform* contentRoot = m_contentTransform.Get();
    m_imagePool->ReclaimFrom(viewRoot);
    m_meshPool->ReclaimFrom(viewRoot);
    m_shapePool->ReclaimFrom(viewRoot);
    m_cameraPool->ReclaimFrom(viewRoot);
    // Nested items of the content layer hang under the content object instead of the view, so this
    // pool is given both roots. The pools are reclaimed before the content object is destroyed.
    m_nestedPool->ReclaimFrom(viewRoot, contentRoot);
    if (RectTransform* content = m_contentTransform.Get())
        engine::Object::Destroy(content->gameObject());
    LeaveTicker();
    // The node goes with the view, before the view object's destruction at
    // the end of the frame: no redraw in between may ask it for records.
    m_node = nullptr;
}

// --- frame

void NodeView::SetFrameStyle(bool style) {
    // The accent is passed on, but Init switched accent-enabled off and FrameColor needs both, so
    // the frame stays white while that switch is off.
    m_frameStyle = style;
    m_frameGraphic->SetAccent(style);
}

void NodeView::SetFrameGeometry(bool inCell, bool flag, float x, float y) {
    m_frameGraphic->SetBoardPosition({x, y}, inCell, flag);
    // A copy for UpdateIndicators, which hides the indicators while the panel is not in a cell.
    m_inCell = inCell;
}

void NodeView::HideFrameSide(int side) {
    m_frameGraphic->HideSide(side);
}
void NodeView::ShowFrameSide(int side) {
    m_frameGraphic->ShowSide(side);
}
void NodeView::MarkFrameSide(int side) {
    m_frameGraphic->MarkSide(side);
}
void NodeView::UnmarkFrameSide(int side) {
    m_frameGraphic->UnmarkSide(side);
}
void NodeView::SetNodeFlag4(bool value) {
    m_frameGraphic->SetNodeFlag4(value);
}
void NodeView::SetNodeFlag5(bool value) {
    m_frameGraphic->SetNodeFlag5(value);
}
void NodeView::SetNodeFlag6(bool value) {
    m_frameGraphic->SetNodeFlag6(value);
}
const std::set<int>& NodeView::GetHiddenFrameSides() const {
    return m_frameGraphic->GetHiddenSides();
}
const std::set<int>& NodeView::GetMarkedFrameSides() const {
    return m_frameGraphic->GetMarkedSides();
}

// --- visibility and order

void NodeView::SetVisible(bool visible) {
    if (RectTransform* content = m_contentTransform.Get())
        content->gameObject()->SetActive(visible);
    gameObject()->SetActive(visible);
}

void NodeView::BringToFront() {
    // The order matters: the view is raised last and so ends up above its content object.
    if (RectTransform* content = m_contentTransform.Get())
        content->SetAsLastSibling();
    transform()->SetAsLastSibling();
}

// --- nudge, focus and ticks

void NodeView::StartNudge(float x, float y) {
    (void)x;
    (void)y;
    // The position is ignored. Just the moment is kept, and UpdateIndicators compares it with the
    // current game time to start a pulse.
    if (!SettingsValues::GetOption())
        return;
    m_nudgeTime = GameClock::GameTime();
}

void NodeView::SetFocusPoint(float x, float y) {
    // A NaN never equals: clearing twice restarts the fade-out.
    if (x == m_focusPoint.x && y == m_focusPoint.y)
        return;
    // With no point set and no fade-out running, the indicators start from nothing and Tick grows
    // them. Clearing a set point starts the countdown instead. Moving from one point to another
    // keeps the progress, and a point set during a fade-out leaves the countdown running, so the
    // indicators grow again once it has ended.
    if (std::isnan(m_focusPoint.x) && m_focusCountdownMs == 0) {
        m_indicatorProgress = 0.0f;
    } else if (std::isnan(x)) {
        m_focusCountdownMs = m_focusFadeMs;
    }
    m_focusPoint = Vector2(x, y);
    m_frameGraphic->SetFocusPoint(x, y);
}

void NodeView::Tick(std::int64_t nowMs) {
    if (m_indicatorProgress < 1.0f) {
        // Grows by five times the frame delta: a delta of 0.02 adds 0.1, so ten such ticks go from
        // 0 to 1.
        m_indicatorProgress =
            std::clamp(m_indicatorProgress + GameClock::FrameDeltaTime() * 5.0f, 0.0f, 1.0f);
    }
    if (m_focusCountdownMs >= 1) {
        // While the countdown runs it overrides the growth above, so it has to come second. The
        // indicators stay full for the first three quarters and shrink in the last. With a fade of
        // 400 ms the divisor is 100: at 250 ms left the ratio 2.5 is clamped to 1, at 50 ms it is
        // 0.5.
        m_focusCountdownMs = std::max<std::int64_t>(m_focusCountdownMs - (nowMs - m_lastTickMs), 0);
        const double progress =
            static_cast<double>(m_focusCountdownMs) / (static_cast<double>(m_focusFadeMs) * 0.25);
        m_indicatorProgress = static_cast<float>(std::clamp(progress, 0.0, 1.0));
    }
    // Recorded on each tick, even with no countdown running, so that a new countdown's first step
    // covers one tick and not the whole time before it.
    m_lastTickMs = nowMs;
    UpdateIndicators();
}

// --- hotspots

void NodeView::ClearHotspots() {
    // Nothing is hidden here. HideAllIndicators walks this list, so it can reach these hotspots
    // only before the list is emptied.
    m_hotspots.clear();
    m_indicatorProgress = 0.0f;
}

void NodeView::AddHotspot(HotspotElement* hotspot) {
    // The pointer is stored without a check for duplicates, and the view does not own the hotspot.
    // The restart of the shared progress makes the other hotspots' indicators grow anew as well.
    m_hotspots.push_back(hotspot);
    m_indicatorProgress = 0.0f;
}

void NodeView::RemoveHotspot(HotspotElement* hotspot) {
    if (hotspot != nullptr) hotspot->HideIndicator();
    // Erases the first match alone. A hotspot that is not in the list is still hidden, and the
    // shared progress restarts either way.
    const auto found = std::find(m_hotspots.begin(), m_hotspots.end(), hotspot);
    if (found != m_hotspots.end()) m_hotspots.erase(found);
    m_indicatorProgress = 0.0f;
    if (hotspot != nullptr) hotspot->HideIndicator();
}

HotspotElement* NodeView::FindHotspot(int kind) const {
    for (HotspotElement* hotspot : m_hotspots) {
        if (hotspot->GetKind() == kind) return hotspot;
    }
    return nullptr;
}

void NodeView::HideAllIndicators() {
    for (HotspotElement* hotspot : m_hotspots) hotspot->HideIndicator();
}

// --- where hotspots lie

RectD NodeView::ViewRect() const {
    return RectD(0.0, 0.0, static_cast<double>(m_size.x), static_cast<double>(m_size.y));
}

// Gives a marker's square in fractions of the view: 0 to 3 are the middles of the sides, 4 to 7
// the corners, each 0.05 away from its edges. If the marker side were a tenth of the view, s would
// be 0.1 and anchor 2 would lie at x = 1 - 0.1 - 0.05 = 0.85 and y = 0.5 - 0.05 = 0.45. Another
// index leaves the square at the origin.
RectD NodeView::AnchorRect(int anchor) {
    const double s = HotspotElement::MarkerSidePixels / static_cast<double>(DocumentElement::ViewSize);
    constexpr double m = 0.05;
    double x = 0.0;
    double y = 0.0;
    switch (anchor) {
        case 0: x = 0.5 - s / 2.0; y = m; break;
        case 1: x = 0.5 - s / 2.0; y = 1.0 - s - m; break;
        case 2: x = 1.0 - s - m; y = 0.5 - s / 2.0; break;
        case 3: x = m; y = 0.5 - s / 2.0; break;
        case 4: x = 1.0 - s - m; y = m; break;
        case 5: x = m; y = m; break;
        case 6: x = 1.0 - s - m; y = 1.0 - s - m; break;
        case 7: x = m; y = 1.0 - s - m; break;
        default: break;
    }
    return RectD(x, y, s, s);
}

// Compares the position corners, not the centres, so r must be in fractions of the view as
// AnchorRect's result is. On equal distances the anchor that comes earlier in s_anchorOrder wins.
int NodeView::NearestAnchor(const RectD& r) {
    const Vector2 corner = r.Position();
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    bool first = true;
    for (int anchor : s_anchorOrder) {
        const float distance = Vector2::Distance(AnchorRect(anchor).Position(), corner);
        // The first candidate is taken whatever its distance, even a NaN, so the result then comes
        // from the order list.
        if (first || distance < bestDistance) {
            best = anchor;
            bestDistance = distance;
            first = false;
        }
    }
    return best;
}

// The result is in fractions of the view; callers scale it with ViewRect().LerpRect. Placement
// mode 2 selects the touch area, other modes the marker's rectangle. Kinds 2 to 6 override both
// with the anchor stored as the hotspot's mode.
RectD NodeView::PlaceHotspot(const HotspotElement* hotspot) const {
    RectD area = m_placementMode == 2 ? hotspot->GetTouchArea() : hotspot->GetMarkerRect();
    const int kind = hotspot->GetKind();
    if (kind >= 2 && kind <= 6) area = AnchorRect(hotspot->GetMode());
    return area;
}

Vector2 NodeView::GetHotspotArea(const HotspotElement* hotspot) const {
    return ViewRect().LerpRect(PlaceHotspot(hotspot)).Center();
}

std::vector<Vector2> NodeView::GetHotspotPoints() const {
    std::vector<Vector2> points;
    for (const HotspotElement* hotspot : m_hotspots) {
        const Vector2 centre = GetHotspotArea(hotspot);
        // Cutting to whole pixels lets nearly equal centres count as one point: 174.2 and 174.9
        // both become 174. The points keep the order in which the hotspots were added.
        const Vector2 point(static_cast<float>(engine::TruncToInt(centre.x)),
                            static_cast<float>(engine::TruncToInt(centre.y)));
        const bool known = std::any_of(points.begin(), points.end(),
                                       [&](Vector2 p) { return p.x == point.x && p.y == point.y; });
        if (!known) points.push_back(point);
    }
    return points;
}

// The maximum distance selects the test. Zero asks for the point to lie inside the hotspot's
// rectangle, a positive value asks for the centre to be that near, and a negative one finds
// nothing. The nearest centre wins, and on a tie the hotspot added first.
HotspotElement* NodeView::HitTestHotspot(float x, float y, double maximumDistance) const {
    const Vector2 p(x, y);
    const RectD view = ViewRect();
    HotspotElement* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (HotspotElement* hotspot : m_hotspots) {
        const bool marker = hotspot->IsMarkerKind();
        if (marker && !TuningValues::MarkerHitTest) continue;
        RectD r = view.LerpRect(PlaceHotspot(hotspot));
        // Widens the target about its own centre: a HotspotScale of 1 gives a factor of 2. The
        // centre stays put, so this affects the inside test and not the distance test.
        if (marker) r = r.ScaleAboutCenter(2.0 * static_cast<double>(TuningValues::HotspotScale));
        const float distance = Vector2::Distance(r.Center(), p);
        if (maximumDistance == 0.0) {
            if (r.ToRect().Contains(p) && distance < bestDistance) {
                best = hotspot;
                bestDistance = distance;
            }
        } else if (maximumDistance > 0.0) {
            if (distance < bestDistance && static_cast<double>(distance) <= maximumDistance) {
                best = hotspot;
                bestDistance = distance;
            }
        }
    }
    return best;
}

// --- indicators

void NodeView::UpdateIndicators() {
    // Without a node both values are false, which hides the indicators, since drawing them needs a
    // settled node.
    UpdateIndicators(m_node != nullptr && m_node->IsBusy(), m_node != nullptr && m_node->IsSettled());
}

void NodeView::UpdateIndicators(bool nodeBusy, bool nodeSettled) {
    const RectD view = ViewRect();
    if (nodeBusy) {
        HideAllIndicators();
        return;
    }
    for (HotspotElement* hotspot : m_hotspots) {
        if (!m_inCell) {
            hotspot->HideIndicator();
            continue;
        }
        // Tap indicators follow their own pulse and ignore the focus point. The other kinds need a
        // focus point or a fade-out still running.
        if (hotspot->GetKind() == static_cast<int>(HotspotKind::Tap)) {
            // A pulse starts only on the tick right after a nudge.
            if (GameClock::GameTime() - m_nudgeTime < 0.01f) hotspot->StartIndicator(m_pulseHold, m_pulseFade);
            if (!hotspot->IsIndicatorActive()) {
                hotspot->HideIndicator();
                continue;
            }
        } else if (m_focusCountdownMs <= 0 && std::isnan(m_focusPoint.x)) {
            // No focus point and no fade-out running.
            hotspot->HideIndicator();
            continue;
        }
        // The checks above only rule indicators out; one that passes them is still hidden until
        // the node has settled.
        if (nodeSettled) {
            DrawHotspotIndicator(hotspot, view);
        } else {
            hotspot->HideIndicator();
        }
    }
}

void NodeView::DrawHotspotIndicator(HotspotElement* hotspot, const RectD& view) {
    const int previousMode = m_placementMode;
    // The touch area is wanted here whatever the current mode. The mode is a member that
    // PlaceHotspot reads, so it is put back at once; the focus test below relies on the restored
    // value.
    m_placementMode = 2;
    const RectD area = PlaceHotspot(hotspot);
    m_placementMode = previousMode;
    const RectD r = view.LerpRect(area);
    const Vector2 c = r.Center();
    if (m_indicatorProgress == 0.0f) return;

    const int kind = hotspot->GetKind();
    if (kind == static_cast<int>(HotspotKind::Tap)) {
        const SpriteHandle& pulse = SharedSprites::Get(6);
        const double k = std::min(r.width, r.height);
        // The inset goes from a tenth of the shorter side to a twentieth as the progress rises, so
        // the pulse grows slightly: for a side of 100, from 10 to 5. Dividing by the sprite's
        // width then turns the remaining size into a scale.
        const double inset = MathUtil::Lerp(static_cast<double>(m_indicatorProgress), k / 10.0, k / 20.0);
        const RectD shrunk = r.Deflate(inset);
        const float scale = static_cast<float>(std::min(shrunk.width, shrunk.height)) / pulse.Width();
        hotspot->DrawPulsingIndicator(GetRectTransform(), pulse.GetSprite().Get(), c.x, c.y, 1.0f, scale, 0.0f);
        return;
    }

    const bool enter = kind == static_cast<int>(HotspotKind::EnterMarker);
    const SpriteHandle& normal = enter ? SharedSprites::Get(3) : SharedSprites::Get(2);
    const SpriteHandle& focused = enter ? SharedSprites::Get(4) : SharedSprites::Get(1);
    float angle = 0.0f;
    // Angles are in radians. Marker kinds not named here keep the sprite unturned.
    if (kind == static_cast<int>(HotspotKind::MarkerQuarterTurn)) angle = kPi / 2.0f;
    if (kind == static_cast<int>(HotspotKind::MarkerBackQuarterTurn)) angle = -kPi / 2.0f;
    if (kind == static_cast<int>(HotspotKind::MarkerHalfTurn)) angle = kPi;
    const bool isFocused = m_placementMode == 1 && !std::isnan(m_focusPoint.x) && r.ToRect().Contains(m_focusPoint);
    const float opacity = MathUtil::Lerp(m_indicatorProgress, 0.5f, 1.0f);
    // At scale q the sprite is as wide as a marker's side. A sprite twice that wide has q = 0.5,
    // so its scale runs from 0.25 to 0.5 while the opacity goes from 0.5 to 1.
    const float q = static_cast<float>(HotspotElement::MarkerSidePixels) / normal.Width();
    const float scale = MathUtil::Lerp(m_indicatorProgress, 0.5f * q, q);
    const SpriteHandle& sprite = isFocused ? focused : normal;
    hotspot->DrawIndicator(GetRectTransform(), sprite.GetSprite().Get(), c.x, c.y, opacity, scale, angle);
}

// --- redraw

void NodeView::Redraw() {
    // Comes before the new list is built; in the other order it could release records that list
    // has just taken.
    DrawRecord::ReleaseAllOncePerFrame();
    if (m_node == nullptr) return;
    const DrawRecordList* list = m_node->BuildDrawList(Matrix4x4::identity());
    static const DrawRecordList none;
    // A null list is drawn as an empty one, so that the items of the previous redraw are still
    // released.
    Redraw(list != nullptr ? *list : none, m_node->IsSettled(), m_node->IsBusy());
}

void NodeView::Redraw(const DrawRecordList& list, bool nodeSettled, bool nodeBusy) {
    RectTransform* view = GetRectTransform();
    if (RectTransform* content = m_contentTransform.Get()) {
        content->set_anchorMin(view->anchorMin());
        content->set_anchorMax(view->anchorMax());
        // The content object is 1/0.9 times the view's size and grows from its lower left corner.
        // Moving it back by half the growth centres it: 350 becomes about 388.9, and half of the
        // extra 38.9 is 19.4, which is 350 x 0.0556.
        content->set_anchoredPosition(view->anchoredPosition() - view->sizeDelta() * 0.05555557f);
        content->set_sizeDelta(view->sizeDelta());
    }

    // The offscreen cameras are laid out afresh in each redraw, so the columns start over.
    m_cameraCounter = 0.0f;
    int sibling = 0;
    // Stencil id 1 is the bit of the view's own mask. Depth 1 makes the first level of masked
    // children add the next bit.
    for (const DrawRecord* record : list) BuildItem(record, Matrix4x4::identity(), view, sibling, 1, 1, 1.0f);

    // Must follow the loop above: CreateViewCamera stamps the frame number when it uses the
    // mirror, and an older stamp means no content-layer render needed it this frame.
    if (m_frameMirrorFrame < engine::Time::frameCount()) {
        if (FrameMirrorGraphic* mirror = m_frameMirror.Get()) mirror->gameObject()->SetActive(false);
    }

    // Released only after all records are built, since nested lists and masked children take items
    // from the same pools.
    m_imagePool->ReleaseUnused();
    m_meshPool->ReleaseUnused();
    m_nestedPool->ReleaseUnused();
    m_shapePool->ReleaseUnused();
    m_cameraPool->ReleaseUnused();

    const float old = m_highlight;
    m_highlightOn = nodeSettled || nodeBusy;
    const float delta = engine::Time::deltaTime();
    // The value moves by the frame time between 0 and 0.25, so a full fade lasts a quarter of a
    // second. From 0.25, a delta of 0.1 while the node is neither settled nor busy leaves 0.15,
    // which reaches the frame as 0.6.
    m_highlight = m_highlightOn ? std::min(old + delta, 0.25f) : std::max(old - delta, 0.0f);
    // SetHighlight marks the frame dirty, so a steady value is not sent again.
    if (m_highlight != old) {
        if (FrameGraphic* frame = m_frameGraphic.Get()) frame->SetHighlight(m_highlight * 4.0f);
    }
}

void NodeView::ReportFullPool(int kind, std::string_view what) {
    // One warning for each kind in the life of the view, else a crowded panel would fill the log
    // on every redraw.
    if (poolFullReported_[static_cast<std::size_t>(kind)]) return;
    poolFullReported_[static_cast<std::size_t>(kind)] = true;
    engine::Debug::LogWarning("NodeView " + m_viewName + ": more than " + std::to_string(PoolCapacity) + " " +
                              std::string(what) + " in one frame; the rest are not drawn");
}

// Reuses a pooled item, else makes one while the pool has room. Null means the pool is full, and
// the caller then drops the record. Each new item gets its own copy of the material, because
// ApplyTintAndMask writes tint and mask texture into it and a shared one would colour other items
// too.
StencilGraphicA* NodeView::NextSpriteItem(const std::string& name, engine::Transform* parent) {
    StencilGraphicA* g = m_imagePool->Get();
    if (g != nullptr) {
        Rename(*g, name);
        g->gameObject()->SetActive(true);
        g->transform()->SetParent(parent, true);
        return g;
    }
    if (m_imagePool->Count() == PoolCapacity) {
        ReportFullPool(ImageKind, "sprite items");
        return nullptr;
    }
    g = CreateUnder(name, parent)->AddComponent<StencilGraphicA>();
    g->set_material(CopyOf(ViewServices::ViewMaterialB()));
    g->set_raycastTarget(false);
    m_imagePool->TryAdd(g);
    return g;
}

StencilMeshGraphic* NodeView::NextMeshItem(const std::string& name, engine::Transform* parent,
                                           engine::Color meshColor) {
    // A pooled item that lost a component is logged and passed over by asking the pool again. The
    // loop ends with a usable item, a new one, or null once the pool is used up and full.
    for (;;) {
        StencilMeshGraphic* g = m_meshPool->Get();
        if (g == nullptr) {
            if (m_meshPool->Count() == PoolCapacity) {
                ReportFullPool(MeshKind, "mesh items");
                return nullptr;
            }
            GameObject* go = CreateUnder(name, parent);
            g = go->AddComponent<StencilMeshGraphic>();
            g->set_material(CopyOf(ViewServices::ViewMaterialB()));
            g->set_raycastTarget(false);
            // BuildItem hands the record's mesh straight to the canvas renderer. The graphic is
            // disabled so that it does not put a mesh of its own there.
            g->set_enabled(false);
            go->AddComponent<engine::MeshFilter>();
            engine::Material* flat = CopyOf(ViewServices::ViewMaterialA());
            flat->set_color(meshColor);
            g->canvasRenderer()->SetMaterial(flat, nullptr);
            m_meshPool->TryAdd(g);
            return g;
        }
        Rename(*g, name);
        g->gameObject()->SetActive(true);
        g->transform()->SetParent(parent, true);
        if (g->GetComponent<engine::MeshFilter>() == nullptr) {
            engine::Debug::LogError("NodeView: a pooled mesh item has lost its mesh filter");
            continue;
        }
        engine::CanvasRenderer* renderer = g->GetComponent<engine::CanvasRenderer>();
        if (renderer == nullptr) {
            engine::Debug::LogError("NodeView: a pooled mesh item has lost its canvas renderer");
            continue;
        }
        // A missing material can be replaced on the spot, so this item is repaired and used
        // instead of skipped.
        if (renderer->GetMaterial() == nullptr) {
            engine::Debug::LogError("NodeView: a pooled mesh item's canvas renderer has no material");
            engine::Material* flat = CopyOf(ViewServices::ViewMaterialA());
            flat->set_color(meshColor);
            renderer->SetMaterial(flat, nullptr);
        }
        return g;
    }
}

StencilGraphicB* NodeView::NextNestedItem(const std::string& name, engine::Transform* parent) {
    StencilGraphicB* g = m_nestedPool->Get();
    if (g != nullptr) {
        Rename(*g, name);
        g->gameObject()->SetActive(true);
        g->transform()->SetParent(parent, false);
        return g;
    }
    if (m_nestedPool->Count() == PoolCapacity) {
        ReportFullPool(NestedKind, "nested views");
        return nullptr;
    }
    GameObject* go = GameObject::CreateWithRect(name);
    go->transform()->SetParent(parent, false);
    g = go->AddComponent<StencilGraphicB>();
    g->set_material(CopyOf(ViewServices::ViewMaterialB()));
    g->set_raycastTarget(false);
    m_nestedPool->TryAdd(g);
    return g;
}

PolygonGraphic* NodeView::NextShapeItem(engine::Transform* parent) {
    PolygonGraphic* g = m_shapePool->Get();
    if (g != nullptr) {
        static const std::string shapeName(NodeViewNames::ShapeObject);
        Rename(*g, shapeName);
        g->gameObject()->SetActive(true);
        g->transform()->SetParent(parent, true);
        return g;
    }
    if (m_shapePool->Count() == PoolCapacity) {
        ReportFullPool(ShapeKind, "shape items");
        return nullptr;
    }
    g = CreateUnder(NodeViewNames::ShapeObject, parent)->AddComponent<PolygonGraphic>();
    g->set_material(CopyOf(ViewServices::ViewMaterialB()));
    g->set_raycastTarget(false);
    m_shapePool->TryAdd(g);
    return g;
}

// Places one record as a pooled graphic under parent. A shape takes precedence over a blurred
// nested list, and that over a mesh or sprite. P cancels what the parent object adds by itself and
// is the identity at the top level. The stencil id, depth and opacity factor are handed down to
// masked children. A record whose pool is full is dropped together with its children.
void NodeView::BuildItem(const DrawRecord* r, const Matrix4x4& P, RectTransform* parent, int& sibling, int stencil,
                         int depth, float factor) {
    if (r->m_isMarker || DrawRecord::IsEmpty(r)) return;
    const Matrix4x4 M = P * r->m_transform * r->m_innerTransform;
    Vector3 scale(Length4(M.GetColumn(0)), Length4(M.GetColumn(1)), Length4(M.GetColumn(2)));
    // The view is flat: a record that scales depth is logged by name and left out.
    if (!engine::Mathf::Approximately(scale.z, 1.0f)) {
        engine::Debug::Log(std::string(NodeViewNames::RefusedRecord) + ItemName(r->m_name, r->m_sprite.Get()));
        return;
    }
    const float x = M.m03;
    const float y = M.m13;
    const engine::Quaternion rotation =
        engine::Quaternion::Inverse(engine::Quaternion::LookRotation(Xyz(M.GetColumn(2)), Xyz(M.GetColumn(1))));
    // The rotation above is built from the second and third columns, so it cannot show a mirrored
    // x axis; this one looks along the first column to find out. For an unrotated record, x along
    // (1, 0, 0) gives an inverse yaw of 270 degrees and stays as it is, while (-1, 0, 0) gives 90,
    // and the x scale is negated.
    const engine::Quaternion mirror =
        engine::Quaternion::Inverse(engine::Quaternion::LookRotation(Xyz(M.GetColumn(0)), Xyz(M.GetColumn(1))));
    if (mirror.eulerAngles().y < 180.0f) scale.x = -scale.x;
    if (r->m_trace) engine::Debug::Log("NodeView " + m_viewName + ": building " + ItemName(r->m_name, r->m_sprite.Get()));
    const float opacity = r->m_alpha * factor;

    engine::Graphic* g = nullptr;
    MaterialSlot* slot = nullptr;
    RectTransform* itemParent = parent;
    if (r->m_shape != nullptr) {
        PolygonGraphic* shape = NextShapeItem(parent);
        if (shape == nullptr) return;
        shape->SetShape(r->m_shape->GetOutline(), r->m_shape->GetTriangles(), r->m_shapeRect);
        shape->SetAllDirty();
        // A shape is drawn at full alpha. The record's opacity still passes to its masked children
        // as their factor.
        shape->set_color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        g = shape;
        slot = &shape->GetMaterialSlot();
    } else if (r->m_nestedBlur > 0.0f) {
        // Builds the nested list into a texture before the item showing it is taken. This calls
        // BuildItem again, so blurred lists may nest. The blur is scaled by 0.7, so 10 becomes 7,
        // and content-layer records get two iterations instead of one.
        engine::RenderTexture* texture = CreateViewCamera(r->m_nested, true, r->m_inContentLayer ? 2 : 1,
                                                          r->m_inContentLayer, r->m_nestedBlur * 0.7f);
        static const std::string unnamed(NodeViewNames::ViewTexture);
        const std::string& name = r->m_name.empty() ? unnamed : r->m_name;
        if (r->m_inContentLayer && m_contentTransform.Get() != nullptr) itemParent = m_contentTransform.Get();
        StencilGraphicB* nested = NextNestedItem(name, itemParent);
        if (nested == nullptr) return;
        nested->m_stencilId = stencil;
        nested->set_texture(texture);
        nested->set_color(engine::Color(1.0f, 1.0f, 1.0f, opacity));
        g = nested;
        slot = &nested->GetMaterialSlot();
    } else {
        const std::string& name = ItemName(r->m_label, r->m_sprite.Get());
        StencilGraphicA* image = nullptr;
        if (r->m_mesh != nullptr) {
            StencilMeshGraphic* meshItem = NextMeshItem(name, parent, r->m_meshColor);
            if (meshItem == nullptr) return;
            engine::CanvasRenderer* renderer = meshItem->GetComponent<engine::CanvasRenderer>();
            // Set on each use, because a reused item still carries the colour of the record it
            // showed before.
            renderer->GetMaterial()->set_color(r->m_meshColor);
            meshItem->GetComponent<engine::MeshFilter>()->set_mesh(r->m_mesh.Get());
            renderer->SetMesh(r->m_mesh.Get());
            image = meshItem;
        } else {
            image = NextSpriteItem(name, parent);
            if (image == nullptr) return;
        }
        image->m_stencilId = stencil;
        engine::Sprite* sprite = r->m_sprite.Get();
        image->set_sprite(sprite != nullptr ? sprite : ViewServices::DefaultSprite());
        image->set_color(engine::Color(1.0f, 1.0f, 1.0f, opacity));
        g = image;
        slot = &image->GetMaterialSlot();
    }

    auto* rt = static_cast<RectTransform*>(g->transform());
    // Reused items keep an old place among their siblings, so the index is set anew to draw the
    // records in list order. Content-layer items have another parent and use up no index.
    if (!r->m_inContentLayer) rt->SetSiblingIndex(sibling++);
    rt->set_localScale(scale);
    rt->set_anchorMin({0.0f, 0.0f});
    rt->set_anchorMax({0.0f, 0.0f});
    rt->set_pivot({0.0f, 1.0f});
    // With both anchors at the lower left, these offsets give the item its parent's size. They
    // also move it, so the position has to be set after them.
    rt->set_offsetMin({0.0f, 0.0f});
    rt->set_offsetMax(itemParent->sizeDelta());
    // Records measure y downward, the UI upward from the bottom: y = 100 in the 350-high view
    // becomes 250. The pivot at the item's top left makes this the place of its upper corner.
    rt->set_anchoredPosition3D({x, kViewHeight - y, 0.0f});
    rt->set_localRotation(rotation);

    // An item with masked children serves as their stencil and its own graphic is not shown, so it
    // gets no tint or mask texture.
    if (r->m_masked != nullptr) {
        ApplyMaskedChildren(r, g, *slot, rt, stencil, depth, opacity);
    } else {
        ApplyTintAndMask(r, g, *slot);
    }
    g->SetAllDirty();
}

void NodeView::ApplyMaskedChildren(const DrawRecord* r, engine::Graphic* g, MaterialSlot& slot, RectTransform* rt,
                                   int stencil, int depth, float opacity) {
    // A mask already marked for destruction still exists for now but must not be taken up again,
    // so a new one is added in that case.
    if (engine::Mask* mask = slot.m_slotMask.Get(); mask != nullptr && !mask->IsDestroyRequested()) {
        mask->set_enabled(true);
    } else {
        mask = g->gameObject()->AddComponent<engine::Mask>();
        mask->set_showMaskGraphic(false);
        slot.m_slotMask = mask;
    }
    // The item's object carries the record's inner transform, which its children must not inherit.
    // The inverse takes it out again: an inner scale of 2 is met by 0.5 here.
    const Matrix4x4 inner = r->m_innerTransform.inverse();
    // Each level adds one bit: id 1 at depth 1 gives 1 | 2 = 3, and 3 at depth 2 gives 3 | 4 = 7.
    // The remainder keeps the shift within an int, so bits repeat from depth 32 on. Independent
    // children keep the parent's id and start with full opacity.
    const int childStencil = r->m_independentChildren ? stencil : (stencil | (1 << (depth % 32)));
    const float childFactor = r->m_independentChildren ? 1.0f : opacity;
    int childSibling = 0;
    for (const DrawRecord* child : *r->m_masked) {
        BuildItem(child, inner, rt, childSibling, childStencil, depth + 1, childFactor);
    }
    if (auto* maskable = dynamic_cast<engine::MaskableGraphic*>(g)) {
        maskable->RecalculateMasking();
        maskable->RecalculateClipping();
    }
}

void NodeView::ApplyTintAndMask(const DrawRecord* r, engine::Graphic* g, MaterialSlot& slot) {
    engine::Material* mat = g->material();
    const int tintId = ViewServices::ColorPropertyId();
    // Written on the item's own material only: its stencil variant reads it
    // from there when it is drawn, whichever variant the item has now.
    if (mat->GetColor(tintId) != r->m_tint) mat->SetColor(tintId, r->m_tint);
    // Set on every use, so that a reused item does not keep the mask texture of an earlier record.
    engine::Texture* maskTexture = SpriteNameResolver::GetSharedTexture();
    // The record's m_maskTexture is a list of records, rendered here without blur by a camera of
    // its own. Such a record thus takes two cameras from the pool.
    if (r->m_nestedBlur > 0.0f && r->m_maskTexture != nullptr) {
        maskTexture = CreateViewCamera(r->m_maskTexture, false, 0, false, 0.0f);
    }
    mat->SetTexture(ViewServices::MaskTexturePropertyId(), maskTexture);
    // Left over from a use with masked children. It hides the item's own graphic, so it has to go
    // before the item can show a plain record.
    if (engine::Mask* mask = slot.m_slotMask.Get(); mask != nullptr) {
        engine::Object::Destroy(mask);
        slot.m_slotMask.Reset();
    }
}

engine::Camera* NodeView::NextViewCamera() {
    if (engine::Camera* cam = m_cameraPool->Get()) {
        Rename(*cam->gameObject(), m_viewName);
        cam->gameObject()->SetActive(true);
        return cam;
    }
    if (m_cameraPool->Count() == PoolCapacity) {
        ReportFullPool(CameraKind, "view cameras");
        return nullptr;
    }
    GameObject* go = GameObject::Create(m_viewName);
    auto* cam = go->AddComponent<engine::Camera>();
    const engine::Camera* main = engine::Camera::main();
    // A depth below the main camera's makes the textures render before the picture that shows
    // them.
    cam->set_depth((main != nullptr ? main->depth() : 0.0f) - 10.0f);
    cam->set_orthographicSize(1.0f);
    cam->set_cullingMask(1);
    cam->set_useOcclusionCulling(false);
    go->AddComponent<engine::CameraBlur>();
    const int size = DocumentElement::ViewSize;
    // The masks inside the render work through the stencil, which comes with the 24-bit depth
    // buffer.
    auto* texture = engine::Object::New<engine::RenderTexture>(size, size, 24, engine::RenderTextureFormat::ARGB32);
    texture->set_name(std::string(NodeViewNames::ViewTexture));
    cam->set_targetTexture(texture);
    cam->set_orthographic(true);

    GameObject* canvasObject = GameObject::CreateWithRect(std::string(NodeViewNames::ViewCanvas));
    canvasObject->transform()->SetParent(go->transform(), true);
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->set_renderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas->set_worldCamera(cam);
    canvasObject->transform()->set_localPosition({0.0f, 0.0f, 1.0f});
    canvas->UpdateRect();

    GameObject* root = CreateUnder(NodeViewNames::ViewRoot, canvasObject->transform());
    root->AddComponent<engine::Image>()->set_raycastTarget(false);
    // Plays the part of the view's own mask inside the texture, so records can start with stencil
    // id 1 here too.
    root->AddComponent<engine::Mask>()->set_showMaskGraphic(false);
    m_cameraPool->TryAdd(cam);
    return cam;
}

// Renders a record list into a pooled camera's texture, which stays with that camera and is reused
// with it. Returns null when the camera pool is full. A null list gives a render without items.
engine::RenderTexture* NodeView::CreateViewCamera(const DrawRecordList* list, bool blurOn, int iterations,
                                                  bool inContent, float blurSize) {
    engine::Camera* cam = NextViewCamera();
    if (cam == nullptr) return nullptr;
    engine::RenderTexture* texture = cam->targetTexture();
    auto* canvas = cam->GetComponentInChildren<engine::Canvas>(true);
    auto* canvasRect = static_cast<RectTransform*>(canvas->transform());
    // Relies on the root made in NextViewCamera being the canvas's first child.
    auto* root = static_cast<RectTransform*>(canvasRect->GetChild(0));

    // A content-layer render leaves the root shrunk and centred, so a reused camera needs all of
    // this set back.
    root->set_localScale({1.0f, 1.0f, 1.0f});
    root->set_sizeDelta(canvasRect->sizeDelta());
    root->set_anchorMin({0.0f, 0.0f});
    root->set_anchorMax({0.0f, 0.0f});
    root->set_anchoredPosition3D({0.0f, 0.0f, 0.0f});
    root->set_pivot({0.0f, 0.0f});

    if (auto* blur = cam->GetComponent<engine::CameraBlur>()) {
        blur->set_blurShader(ViewServices::ViewCameraSetting());
        blur->set_blurSize(blurSize);
        blur->set_blurIterations(iterations);
        blur->set_enabled(blurOn);
    }

    // Two steps for each camera put them at x = 1, 3, 5 and so on. Each sees two units across its
    // square texture, 0 to 2 and then 2 to 4, so no camera shows its neighbour's canvas. The
    // canvas is the camera's child and moves with it.
    m_cameraCounter += 1.0f;
    cam->transform()->set_localPosition({m_cameraCounter, m_cameraRow, -10.0f});
    m_cameraCounter += 1.0f;

    int sibling = 0;
    if (inContent) {
        if (FrameMirrorGraphic* mirror = m_frameMirror.Get()) {
            auto* mt = static_cast<RectTransform*>(mirror->transform());
            // The items built below take sibling indices from 0 and push the mirror behind them in
            // the order, so the frame is drawn over them.
            mt->SetParent(root, true);
            mt->set_anchorMin({0.0f, 0.0f});
            mt->set_anchorMax({1.0f, 1.0f});
            mt->set_anchoredPosition3D({0.0f, 0.0f, 0.0f});
            mt->set_pivot({0.5f, 0.5f});
            mt->set_localScale({1.0f, 1.0f, 1.0f});
            mirror->gameObject()->SetActive(true);
            // Redraw compares this stamp with the current frame to decide whether the mirror stays
            // visible.
            m_frameMirrorFrame = engine::Time::frameCount();
        }
    }
    if (list != nullptr) {
        for (const DrawRecord* record : *list) BuildItem(record, Matrix4x4::identity(), root, sibling, 1, 1, 1.0f);
    }
    if (inContent) {
        // Shrunk to 0.9 about the texture's centre; the content layer's
        // 1/0.9 enlargement undoes it on screen.
        root->set_localScale({0.9f, 0.9f, 1.0f});
        // With the pivot in the middle, the root is placed at half the canvas size to stay
        // centred. On a canvas 350 wide that is 175, and the shrunk root spans 17.5 to 332.5.
        root->set_pivot({0.5f, 0.5f});
        const Vector2 half = canvasRect->sizeDelta() * 0.5f;
        root->set_anchoredPosition3D({half.x, half.y, 0.0f});
    }
    return texture;
}

std::string NodeView::ToString() const {
    return "NodeView(" + m_viewName + ")";
}

}  // namespace game
