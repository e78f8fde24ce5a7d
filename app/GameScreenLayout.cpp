#include "app/GameScreenLayout.h"

#include <algorithm>

#include "app/GameManager.h"
#include "app/GameMenu.h"
#include "app/InvisibleGraphic.h"
#include "app/PageBook.h"
#include "app/PageBookLayout.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/GraphicRaycaster.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "presentation/CameraTargetSlot.h"

namespace game {

using engine::Vector2;

namespace {

// Seen only where no page covers the screen: never at rest.
const engine::Color kBackdrop(0.16f, 0.15f, 0.14f, 1.0f);
// A corner handle's share of the book's width and height.
constexpr float kHandleWidth = 0.1f;
constexpr float kHandleHeight = 0.16f;

engine::RectTransform* RectOf(engine::GameObject* object) {
    return static_cast<engine::RectTransform*>(object->transform());
}

// A camera whose world units are screen pixels, drawing into its slot's
// screen-sized texture, cleared to its page's colour.
engine::Camera* SlotCamera(const char* name, engine::Transform* root, CameraTargetSlot::Slot slot,
                           engine::Color page) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->transform()->SetParent(root, false);
    auto* camera = object->AddComponent<engine::Camera>();
    camera->set_screenIdentity(true);
    camera->set_clearFlags(engine::CameraClearFlags::SolidColor);
    camera->set_backgroundColor(page);
    object->AddComponent<CameraTargetSlot>()->SetSlot(slot);
    return camera;
}

engine::Canvas* CameraCanvas(const char* name, engine::Transform* root, engine::Camera* camera) {
    engine::GameObject* object = engine::GameObject::CreateWithRect(name, root);
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->set_renderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas->set_worldCamera(camera);
    return canvas;
}

void CornerHandle(const char* name, PageBook* book, engine::Transform* panel, PageCornerHandle::Side side) {
    engine::GameObject* object = engine::GameObject::CreateWithRect(name, panel);
    engine::RectTransform* rect = RectOf(object);
    const bool left = side == PageCornerHandle::Side::Left;
    rect->set_anchorMin({left ? 0.0f : 1.0f - kHandleWidth, 0.0f});
    rect->set_anchorMax({left ? kHandleWidth : 1.0f, kHandleHeight});
    rect->set_sizeDelta({0.0f, 0.0f});
    rect->set_anchoredPosition({0.0f, 0.0f});
    object->AddComponent<InvisibleGraphic>();
    object->AddComponent<PageCornerHandle>()->Set(book, side);
}

}  // namespace

// ---- GameScreen ---------------------------------------------------------------------

void GameScreen::SetParts(engine::Canvas* sceneCanvas, engine::Canvas* menuCanvas, engine::RectTransform* bookPanel,
                          float playAreaSize) {
    sceneCanvas_ = sceneCanvas;
    menuCanvas_ = menuCanvas;
    bookPanel_ = bookPanel;
    playAreaSize_ = playAreaSize;
}

void GameScreen::Fit() {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    if (w <= 0.0f || h <= 0.0f) return;
    const float factor = std::min(w, h) / playAreaSize_;
    for (engine::Canvas* canvas : {sceneCanvas_.Get(), menuCanvas_.Get()}) {
        if (canvas != nullptr && canvas->scaleFactor() != factor) canvas->set_scaleFactor(factor);
    }
    // The book's canvas keeps scale 1 and its lower-left corner at the
    // screen's, so the panel is placed in pixels at once, before the canvas
    // itself follows the screen later in the frame.
    if (engine::RectTransform* panel = bookPanel_.Get()) {
        const Vector2 size(w, h);
        if (panel->sizeDelta() != size) panel->set_sizeDelta(size);
        if (panel->anchoredPosition() != size * 0.5f) panel->set_anchoredPosition(size * 0.5f);
    }
}

void GameScreen::Update() {
    Fit();
    FollowMenu();
}

void GameScreen::FollowMenu() {
    // The menu opened without a page held (its key): the book turns to it.
    // A press opens it with the page in hand, and the book closes it itself.
    GameMenu* menu = menu_.Get();
    PageBook* book = book_.Get();
    if (menu == nullptr || book == nullptr || !menu->IsOpen()) return;
    if (book->CurrentIndex() == 0 && !book->IsDragging() && book->CanInteract()) book->TurnForward();
}

// ---- PageCornerHandle ---------------------------------------------------------------

void PageCornerHandle::OnPointerDown(engine::PointerEventData& /*eventData*/) {
    PageBook* book = book_.Get();
    if (book == nullptr) return;
    if (side_ == Side::Left) {
        book->OnLeftPagePressed();
    } else {
        book->OnRightPagePressed();
    }
}

void PageCornerHandle::OnPointerUp(engine::PointerEventData& /*eventData*/) {
    if (PageBook* book = book_.Get()) book->OnPageReleased();
}

// ---- the layout ---------------------------------------------------------------------

GameScreenParts BuildGameScreen(float playAreaSize, const GameScreenColours& colours) {
    GameScreenParts parts;
    parts.root = engine::GameObject::Create("GameScreen");
    engine::Transform* root = parts.root->transform();

    engine::Camera* sceneCamera = SlotCamera("SceneCamera", root, CameraTargetSlot::Scene, colours.scenePage);
    engine::Canvas* sceneCanvas = CameraCanvas("SceneCanvas", root, sceneCamera);
    parts.sceneParent = sceneCanvas->transform();
    engine::Camera* menuCamera = SlotCamera("MenuCamera", root, CameraTargetSlot::Menu, colours.menuPage);
    engine::Canvas* menuCanvas = CameraCanvas("MenuCanvas", root, menuCamera);
    // Only the menu's canvas takes the pointer among the two: the board
    // reads the pointer itself.
    menuCanvas->gameObject()->AddComponent<engine::GraphicRaycaster>();
    parts.menuParent = menuCanvas->transform();

    engine::GameObject* bookObject = engine::GameObject::CreateWithRect("BookCanvas", root);
    auto* bookCanvas = bookObject->AddComponent<engine::Canvas>();
    bookCanvas->set_sortingOrder(-1);
    bookObject->AddComponent<engine::GraphicRaycaster>();
    // Added before the book, so it runs before the book every frame.
    parts.screen = bookObject->AddComponent<GameScreen>();

    engine::GameObject* backdrop = engine::GameObject::CreateWithRect("Backdrop", bookObject->transform());
    RectOf(backdrop)->set_anchorMin({0.0f, 0.0f});
    RectOf(backdrop)->set_anchorMax({1.0f, 1.0f});
    RectOf(backdrop)->set_sizeDelta({0.0f, 0.0f});
    auto* backdropImage = backdrop->AddComponent<engine::Image>();
    backdropImage->set_color(kBackdrop);
    backdropImage->set_raycastTarget(false);

    const Vector2 screen(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
    parts.book = BuildPageBook(bookObject->transform(), screen * 0.5f, screen, nullptr, bookCanvas);
    auto* panel = static_cast<engine::RectTransform*>(parts.book->transform());
    // Placed from the canvas's lower-left corner, which is the screen's.
    panel->set_anchorMin({0.0f, 0.0f});
    panel->set_anchorMax({0.0f, 0.0f});
    CornerHandle("LeftCorner", parts.book, panel, PageCornerHandle::Side::Left);
    CornerHandle("RightCorner", parts.book, panel, PageCornerHandle::Side::Right);

    parts.screen->SetParts(sceneCanvas, menuCanvas, panel, playAreaSize);
    parts.screen->SetBook(parts.book);
    parts.screen->Fit();
    return parts;
}

void ConnectGameScreen(const GameScreenParts& parts, GameManager* manager, GameMenu* menu) {
    if (parts.book != nullptr) parts.book->set_gameManager(manager);
    if (parts.screen != nullptr) parts.screen->SetMenu(menu);
}

}  // namespace game
