#include "presentation/NodeView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "engine/Image.h"
#include "engine/Transform.h"

namespace game {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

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
    if (!GameSettings::GetOption())
        return;
    m_nudgeTime = GameManager::GameTime();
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
            std::clamp(m_indicatorProgress + GameManager::FrameDeltaTime() * 5.0f, 0.0f, 1.0f);
    }
    if (m_focusCountdownMs >= 1) {
        m_focusCountdownMs = std::max<std::int64_t>(m_focusCountdownMs - (nowMs - m_lastTickMs), 0);
        const double progress =
            static_cast<double>(m_focusCountdownMs) / (static_cast<double>(m_focusFadeMs) * 0.25);
        m_indicatorProgress = static_cast<float>(std::clamp(progress, 0.0, 1.0));
    }
    m_lastTickMs = nowMs;
    // The indicator update joins here with the hotspot indicators.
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

std::string NodeView::ToString() const {
    return "NodeView(" + m_viewName + ")";
}

}  // namespace game
