// The game's screen, laid out in code in one place. The scene camera (render
// target slot 0) draws the play area's canvas into its screen-sized texture,
// the menu's camera (slot 1) draws the menu's canvas into its own, and the
// page book on the screen's canvas shows those textures on its pages: the
// first spread is the scene, the second the menu. At rest the book's two
// pages together show the whole of the scene's texture, so the player sees
// the board exactly as its camera draws it, and the scene logic's screen
// points (through slot 0's camera, whose world units are screen pixels) are
// the pointer's.
//
// The book turns by dragging a bottom outer corner of the screen (two
// invisible handles take the presses) and on its own as the menu opens or
// closes: the menu opened by a key turns the book forward, the menu closing
// turns it back (the menu does that itself).
#pragma once

#include "app/GameMenu.h"
#include "app/PageBook.h"
#include "engine/Color.h"
#include "engine/EventHandlers.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
class Canvas;
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

class GameManager;

// The colours the player sees beside the play area and the menu: each
// camera's page is cleared to its own, so the margins read as paper.
struct GameScreenColours {
    engine::Color scenePage;
    engine::Color menuPage;
};

// Keeps the screen fitted: the two camera canvases scaled so the play area
// (a square of the play-area size in canvas units) fits the screen whole, and
// the book as large as the screen. It runs before the book in each frame, so
// a book that notices a new screen size measures the new panel.
class GameScreen : public engine::MonoBehaviour {
public:
    void SetParts(engine::Canvas* sceneCanvas, engine::Canvas* menuCanvas, engine::RectTransform* bookPanel,
                  float playAreaSize);
    void SetBook(PageBook* book) { book_ = book; }
    void SetMenu(GameMenu* menu) { menu_ = menu; }
    // Applies the screen's current size now (build time, and every frame).
    void Fit();

protected:
    void Update() override;

private:
    void FollowMenu();

    engine::Ref<engine::Canvas> sceneCanvas_;
    engine::Ref<engine::Canvas> menuCanvas_;
    engine::Ref<engine::RectTransform> bookPanel_;
    engine::Ref<PageBook> book_;
    engine::Ref<GameMenu> menu_;
    float playAreaSize_ = 1.0f;
};

// One of the book's two bottom corners as a pointer target: a press there
// presses that page, the release (wherever it happens) releases it.
class PageCornerHandle : public engine::MonoBehaviour,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler {
public:
    enum class Side { Left, Right };
    void Set(PageBook* book, Side side) {
        book_ = book;
        side_ = side;
    }
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    engine::Ref<PageBook> book_;
    Side side_ = Side::Right;
};

struct GameScreenParts {
    // Holds every object below, for the scene's end.
    engine::GameObject* root = nullptr;
    // Where the play area goes: the scene camera's canvas.
    engine::Transform* sceneParent = nullptr;
    // Where the menu's object goes: the menu camera's canvas, which the menu
    // shows and hides with its camera.
    engine::Transform* menuParent = nullptr;
    PageBook* book = nullptr;
    GameScreen* screen = nullptr;
};

// Builds the cameras, their canvases (each with a raycaster), and the book on
// an overlay canvas drawn beneath the other overlay canvases (sorting order
// -1), so what those show (the title, the credits) covers the book and takes
// the pointer first.
GameScreenParts BuildGameScreen(float playAreaSize, const GameScreenColours& colours);

// Joins the book to the game manager and the menu, once both exist.
void ConnectGameScreen(const GameScreenParts& parts, GameManager* manager, GameMenu* menu);

}  // namespace game
