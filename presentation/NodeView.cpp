#include "presentation/NodeView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "content/DocumentElement.h"
#include "content/HotspotElement.h"
#include "engine/FloatConvert.h"
#include "engine/Image.h"
#include "engine/Transform.h"
#include "foundation/GameClock.h"
#include "foundation/MathUtil.h"
#include "foundation/ShellServices.h"
#include "foundation/TuningValues.h"
#include "presentation/ShellServices.h"
#include "scene/SceneNode.h"

namespace game {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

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

}  // namespace

void NodeViewTickListener::OnTick(std::int32_t tickCount, std::int64_t elapsedMs) {
    (void)tickCount;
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

NodeView* NodeView::Create(engine::Component* parent, const std::string& name, SceneNode* node,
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

void NodeView::Init(const std::string& name, SceneNode* node, IntervalTicker* ticker,
                    GameObject* content, float width, float height) {
    if (ticker == nullptr || content == nullptr) {
        throw std::invalid_argument("NodeView::Init needs a ticker and a content object");
    }
    gameObject()->SetActive(false);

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
    m_frameMirror->m_source = m_frameGraphic;
    Stretch(*static_cast<RectTransform*>(mirrorObject->transform()));
    mirrorObject->SetActive(false);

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
    m_highlight = 0.25f;
}

void NodeView::OnDestroy() {
    LeaveTicker();
}

void NodeView::LeaveTicker() {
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
    m_nestedPool->ReclaimFrom(viewRoot, contentRoot);
    if (RectTransform* content = m_contentTransform.Get())
        engine::Object::Destroy(content->gameObject());
    LeaveTicker();
}

// --- frame

void NodeView::SetFrameStyle(bool style) {
    m_frameStyle = style;
    m_frameGraphic->SetAccent(style);
}

void NodeView::SetFrameGeometry(bool inCell, bool flag, float x, float y) {
    m_frameGraphic->SetBoardPosition({x, y}, inCell, flag);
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
    if (RectTransform* content = m_contentTransform.Get())
        content->SetAsLastSibling();
    transform()->SetAsLastSibling();
}

// --- nudge, focus and ticks

void NodeView::StartNudge(float x, float y) {
    (void)x;
    (void)y;
    if (!SettingsValues::GetOption())
        return;
    m_nudgeTime = GameClock::GameTime();
}

void NodeView::SetFocusPoint(float x, float y) {
    // A NaN never equals: clearing twice restarts the fade-out.
    if (x == m_focusPoint.x && y == m_focusPoint.y)
        return;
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
        m_indicatorProgress =
            std::clamp(m_indicatorProgress + GameClock::FrameDeltaTime() * 5.0f, 0.0f, 1.0f);
    }
    if (m_focusCountdownMs >= 1) {
        m_focusCountdownMs = std::max<std::int64_t>(m_focusCountdownMs - (nowMs - m_lastTickMs), 0);
        const double progress =
            static_cast<double>(m_focusCountdownMs) / (static_cast<double>(m_focusFadeMs) * 0.25);
        m_indicatorProgress = static_cast<float>(std::clamp(progress, 0.0, 1.0));
    }
    m_lastTickMs = nowMs;
    UpdateIndicators();
}

// --- hotspots

void NodeView::ClearHotspots() {
    m_hotspots.clear();
    m_indicatorProgress = 0.0f;
}

void NodeView::AddHotspot(HotspotElement* hotspot) {
    m_hotspots.push_back(hotspot);
    m_indicatorProgress = 0.0f;
}

void NodeView::RemoveHotspot(HotspotElement* hotspot) {
    if (hotspot != nullptr) hotspot->HideIndicator();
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

int NodeView::NearestAnchor(const RectD& r) {
    const Vector2 corner = r.Position();
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    bool first = true;
    for (int anchor : s_anchorOrder) {
        const float distance = Vector2::Distance(AnchorRect(anchor).Position(), corner);
        if (first || distance < bestDistance) {
            best = anchor;
            bestDistance = distance;
            first = false;
        }
    }
    return best;
}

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
        const Vector2 point(static_cast<float>(engine::TruncToInt(centre.x)),
                            static_cast<float>(engine::TruncToInt(centre.y)));
        const bool known = std::any_of(points.begin(), points.end(),
                                       [&](Vector2 p) { return p.x == point.x && p.y == point.y; });
        if (!known) points.push_back(point);
    }
    return points;
}

HotspotElement* NodeView::HitTestHotspot(float x, float y, double maximumDistance) const {
    const Vector2 p(x, y);
    const RectD view = ViewRect();
    HotspotElement* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (HotspotElement* hotspot : m_hotspots) {
        const bool marker = hotspot->IsMarkerKind();
        if (marker && !TuningValues::MarkerHitTest) continue;
        RectD r = view.LerpRect(PlaceHotspot(hotspot));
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
        if (nodeSettled) {
            DrawHotspotIndicator(hotspot, view);
        } else {
            hotspot->HideIndicator();
        }
    }
}

void NodeView::DrawHotspotIndicator(HotspotElement* hotspot, const RectD& view) {
    const int previousMode = m_placementMode;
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
    if (kind == static_cast<int>(HotspotKind::MarkerQuarterTurn)) angle = kPi / 2.0f;
    if (kind == static_cast<int>(HotspotKind::MarkerBackQuarterTurn)) angle = -kPi / 2.0f;
    if (kind == static_cast<int>(HotspotKind::MarkerHalfTurn)) angle = kPi;
    const bool isFocused = m_placementMode == 1 && !std::isnan(m_focusPoint.x) && r.ToRect().Contains(m_focusPoint);
    const float opacity = MathUtil::Lerp(m_indicatorProgress, 0.5f, 1.0f);
    const float q = static_cast<float>(HotspotElement::MarkerSidePixels) / normal.Width();
    const float scale = MathUtil::Lerp(m_indicatorProgress, 0.5f * q, q);
    const SpriteHandle& sprite = isFocused ? focused : normal;
    hotspot->DrawIndicator(GetRectTransform(), sprite.GetSprite().Get(), c.x, c.y, opacity, scale, angle);
}

std::string NodeView::ToString() const {
    return "NodeView(" + m_viewName + ")";
}

}  // namespace game
