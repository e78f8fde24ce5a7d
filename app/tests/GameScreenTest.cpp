// The game's screen as its layout composes it: the scene and the menu drawn by
// their slot cameras, shown on the pages of the book, turned by dragging a
// bottom corner through the UI event system and by the menu's key.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/GameInputModule.h"
#include "app/GameScreenLayout.h"
#include "app/PageBook.h"
#include "app/tests/GameSceneFixture.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/RenderTexture.h"
#include "engine/Screen.h"
#include "engine/RenderFrame.h"
#include "engine/tests/AllocationCounter.h"
#include "engine/tests/support/RenderTestSupport.h"
#include "presentation/CameraTargetSlot.h"
#include "scene/SceneController.h"

namespace game {
namespace {

using engine::Color;
using engine::Vector2;

// A 400 x 300 screen whose play area (300 square, the fixture's, standing in
// for the board) is a light square with a dark mark at its top left; the
// menu a green panel with a light bar. The game manager runs without content.
class GameScreenTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // Opening the headless context sets the screen to its window's size:
        // before the screen's own size, for the render tests.
        engine::testing::HeadlessGl::Get();
        engine::Screen::SetSize(400, 300);
        Build({"title/picture-1"}, withContent);
        parts = BuildGameScreen(300.0f, {Color(0.95f, 0.95f, 0.94f, 1.0f), Color(0.93f, 0.9f, 0.82f, 1.0f)});
        playArea->transform()->SetParent(parts.sceneParent, false);
        Block("Board", playArea->transform(), {0.0f, 0.0f}, {280.0f, 280.0f}, Color(0.75f, 0.7f, 0.6f, 1.0f));
        Block("Mark", playArea->transform(), {-110.0f, 110.0f}, {40.0f, 40.0f}, Color(0.25f, 0.2f, 0.3f, 1.0f));
        menu->transform()->SetParent(parts.menuParent, false);
        Block("Panel", menu->transform(), {0.0f, 0.0f}, {260.0f, 260.0f}, Color(0.3f, 0.6f, 0.4f, 1.0f));
        Block("Bar", menu->transform(), {0.0f, -80.0f}, {200.0f, 30.0f}, Color(0.9f, 0.9f, 0.7f, 1.0f));
        ConnectGameScreen(parts, manager, menu);
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<GameInputModule>();
        engine::Input::SetMousePosition({200.0f, 150.0f});
        engine::Player::RunFrames(5);
    }
    void TearDown() override {
        engine::Input::SetMouseButton(0, false);
        GameSceneFixture::TearDown();
    }

    static void Block(const char* name, engine::Transform* parent, Vector2 centre, Vector2 size, Color colour) {
        engine::GameObject* object = engine::GameObject::CreateWithRect(name, parent);
        auto* rect = static_cast<engine::RectTransform*>(object->transform());
        rect->set_anchoredPosition(centre);
        rect->set_sizeDelta(size);
        auto* image = object->AddComponent<engine::Image>();
        image->set_color(colour);
        image->set_raycastTarget(false);
    }

    // A press at one screen point, a drag to another in even steps, and the
    // release, a frame each; then the book's release tween runs out.
    void Drag(Vector2 from, Vector2 to) {
        Press(from);
        MoveTo(from, to);
        Release();
    }
    static void Press(Vector2 at) {
        engine::Input::SetMousePosition(at);
        engine::Input::SetMouseButton(0, true);
        engine::Player::RunFrame();
    }
    static void MoveTo(Vector2 from, Vector2 to) {
        constexpr int kSteps = 30;
        for (int i = 1; i <= kSteps; ++i) {
            const float t = static_cast<float>(i) / kSteps;
            engine::Input::SetMousePosition(from + (to - from) * t);
            engine::Player::RunFrame();
        }
    }
    static void Release() {
        engine::Input::SetMouseButton(0, false);
        engine::Player::RunFrames(20);
    }
    static void Click(Vector2 at) {
        Press(at);
        engine::Input::SetMouseButton(0, false);
        engine::Player::RunFrame();
    }
    // The menu's spread shows what the menu's camera draws, and only the open
    // menu has its camera on.
    void ExpectBookAndMenuAgree() const {
        const bool onMenu = parts.book->CurrentIndex() == 2;
        EXPECT_EQ(menu->IsOpen(), onMenu);
        EXPECT_EQ(GameManager::IsMenuOpen(), onMenu);
        EXPECT_EQ(CameraTargetSlot::CameraAt(CameraTargetSlot::Menu)->gameObject()->activeSelf(), onMenu);
    }

    engine::testing::Picture Screenshot() {
        engine::Player::RunFrame();
        auto* target = engine::Object::New<engine::RenderTexture>(400, 300, 24);
        engine::testing::RenderScene(target);
        return engine::testing::ReadTarget(target);
    }

    GameScreenParts parts;
    bool withContent = false;
};

TEST_F(GameScreenTest, AtRestThePagesShowTheSceneAsItsCameraDrawsIt) {
    GAME_REQUIRE_GL();
    const engine::testing::Picture screen = Screenshot();
    const engine::testing::Picture scene = engine::testing::ReadTarget(CameraTargetSlot::RenderTextureAt(0));
    ASSERT_EQ(scene.width, 400);
    ASSERT_EQ(scene.height, 300);
    // Everywhere but the bottom right, where the idle hint lifts the corner.
    int differing = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            if (x >= 320 && y < 60) continue;
            const engine::Color32 a = screen.At(x, y);
            const engine::Color32 b = scene.At(x, y);
            if (std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2) ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(engine::testing::MatchesReference(screen, engine::testing::ReferenceFile("app", "game-screen-at-rest"), 3));
}

TEST_F(GameScreenTest, HalfTurnedTheSceneFoldsOverTheMenu) {
    GAME_REQUIRE_GL();
    parts.book->PressRightPage({150.0f, -120.0f, 0.0f});
    parts.book->FoldRightPage({20.0f, -60.0f, 0.0f});
    parts.book->set_interactable(false);  // holds the fold where it is
    const engine::testing::Picture screen = Screenshot();
    EXPECT_TRUE(
        engine::testing::MatchesReference(screen, engine::testing::ReferenceFile("app", "game-screen-half-turned"), 3));
}

TEST_F(GameScreenTest, HalfTurnedBackTheMenuFoldsOverTheScene) {
    GAME_REQUIRE_GL();
    Drag({395.0f, 5.0f}, {5.0f, 5.0f});
    ASSERT_EQ(parts.book->CurrentIndex(), 2);
    parts.book->PressLeftPage({-150.0f, -120.0f, 0.0f});
    parts.book->FoldLeftPage({-20.0f, -60.0f, 0.0f});
    parts.book->set_interactable(false);
    const engine::testing::Picture screen = Screenshot();
    EXPECT_TRUE(engine::testing::MatchesReference(
        screen, engine::testing::ReferenceFile("app", "game-screen-half-turned-back"), 3));
}

TEST_F(GameScreenTest, DraggingTheCornersTurnsToTheMenuAndBack) {
    Drag({395.0f, 5.0f}, {5.0f, 5.0f});
    EXPECT_EQ(parts.book->CurrentIndex(), 2);
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_TRUE(GameManager::IsMenuOpen());

    // A drag that goes back where it began lets the page fall back.
    Drag({5.0f, 5.0f}, {60.0f, 20.0f});
    EXPECT_EQ(parts.book->CurrentIndex(), 2);
    EXPECT_TRUE(menu->IsOpen());

    Drag({5.0f, 5.0f}, {395.0f, 5.0f});
    EXPECT_EQ(parts.book->CurrentIndex(), 0);
    EXPECT_FALSE(menu->IsOpen());
}

TEST_F(GameScreenTest, TheMenusControlsTakeThePointerOnItsPage) {
    engine::GameObject* object = engine::GameObject::CreateWithRect("Resume", menu->transform());
    static_cast<engine::RectTransform*>(object->transform())->set_sizeDelta({100.0f, 40.0f});
    object->AddComponent<engine::Image>();
    int clicks = 0;
    object->AddComponent<engine::Button>()->onClick().AddListener([&clicks] { ++clicks; });
    Drag({395.0f, 5.0f}, {5.0f, 5.0f});
    ASSERT_EQ(parts.book->CurrentIndex(), 2);
    engine::Input::SetMousePosition({200.0f, 150.0f});
    engine::Input::SetMouseButton(0, true);
    engine::Player::RunFrame();
    engine::Input::SetMouseButton(0, false);
    engine::Player::RunFrame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(GameScreenTest, APressAwayFromTheCornersTurnsNothing) {
    Drag({200.0f, 150.0f}, {5.0f, 5.0f});
    EXPECT_EQ(parts.book->CurrentIndex(), 0);
    EXPECT_FALSE(menu->IsOpen());
}

TEST_F(GameScreenTest, TheMenuKeyTurnsTheBookBothWays) {
    manager->ToggleMenu();
    engine::Player::RunFrames(40);
    EXPECT_EQ(parts.book->CurrentIndex(), 2);
    EXPECT_TRUE(menu->IsOpen());

    manager->ToggleMenu();
    engine::Player::RunFrames(40);
    EXPECT_EQ(parts.book->CurrentIndex(), 0);
    EXPECT_FALSE(menu->IsOpen());
}

TEST_F(GameScreenTest, SteadyFramesWithTheCornerLiftedOrHeldAllocateNothing) {
    if (!engine::testing::AllocationCounter::Sanitized()) {
        GTEST_SKIP() << "allocations are counted in the sanitized build only";
    }
    ASSERT_TRUE(engine::testing::AllocationCounter::Available());
    engine::RenderFrame frame;
    // Every frame folds the page again and builds the screen's three passes.
    auto run = [&frame](int frames) {
        for (int i = 0; i < frames; ++i) {
            engine::Player::RunFrame();
            frame.Build();
        }
    };
    run(30);  // the idle hint has lifted the corner
    engine::testing::AllocationCounter::Start();
    run(30);
    EXPECT_EQ(engine::testing::AllocationCounter::Stop(), 0);

    engine::Input::SetMousePosition({395.0f, 5.0f});
    engine::Input::SetMouseButton(0, true);
    run(1);
    auto drag = [&run](int i) {
        engine::Input::SetMousePosition({i % 2 == 0 ? 250.0f : 150.0f, 40.0f});
        run(1);
    };
    for (int i = 0; i < 30; ++i) drag(i);
    ASSERT_TRUE(parts.book->IsDragging());
    engine::testing::AllocationCounter::Start();
    for (int i = 0; i < 30; ++i) drag(i);
    EXPECT_EQ(engine::testing::AllocationCounter::Stop(), 0);
    EXPECT_EQ(frame.passCount(), 3);
}

TEST_F(GameScreenTest, TheBookFollowsTheScreenSize) {
    engine::Screen::SetSize(600, 300);
    engine::Player::RunFrames(2);
    const engine::Rect panel = static_cast<engine::RectTransform*>(parts.book->transform())->rect();
    EXPECT_EQ(panel.width, 600.0f);
    EXPECT_EQ(panel.height, 300.0f);
    EXPECT_NEAR(parts.book->RightCorner().x, 300.0f, 1.0f);
    EXPECT_NEAR(parts.book->LeftCorner().x, -300.0f, 1.0f);
    EXPECT_EQ(CameraTargetSlot::RenderTextureAt(0)->width(), 600);
    // The board keeps its square: the play area's canvas is scaled by the
    // screen's shorter side.
    EXPECT_EQ(parts.sceneParent->GetComponent<engine::Canvas>()->scaleFactor(), 1.0f);
    engine::Screen::SetSize(600, 600);
    engine::Player::RunFrames(2);
    EXPECT_EQ(parts.sceneParent->GetComponent<engine::Canvas>()->scaleFactor(), 2.0f);
}

// The menu closed while a page is held, or while the released page is still
// falling: wherever the page comes to rest, the menu is open exactly when
// the book shows its spread.
TEST_F(GameScreenTest, AMenuClosedDuringATurnAgreesWithTheSpreadTheBookRestsOn) {
    constexpr Vector2 kRight(395.0f, 5.0f);
    constexpr Vector2 kLeft(5.0f, 5.0f);
    struct Case {
        const char* name;
        bool startOnMenu;
        Vector2 heldAt;      // where the page is when the menu closes
        Vector2 releasedAt;  // where it is let go
        bool whileFalling;   // the menu closes after the release instead
        int index;           // the spread it rests on
    };
    const Case cases[] = {
        {"right page taken past the spine", false, {200.0f, 5.0f}, kLeft, false, 2},
        {"right page let fall back", false, {300.0f, 20.0f}, {370.0f, 10.0f}, false, 0},
        {"right page falling onto the menu", false, kLeft, kLeft, true, 2},
        {"left page taken past the spine", true, {200.0f, 5.0f}, kRight, false, 0},
        {"left page let fall back", true, {100.0f, 20.0f}, {30.0f, 10.0f}, false, 0},
        {"left page falling back onto the menu", true, {30.0f, 10.0f}, {30.0f, 10.0f}, true, 2},
    };
    // In play, so that the title's end does not mark the menu closed midway.
    manager->EnterPlay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(parts.book->CurrentIndex(), 0);
        if (c.startOnMenu) Drag(kRight, kLeft);
        ASSERT_EQ(parts.book->CurrentIndex(), c.startOnMenu ? 2 : 0);
        const Vector2 from = c.startOnMenu ? kLeft : kRight;
        Press(from);
        MoveTo(from, c.heldAt);
        ASSERT_TRUE(parts.book->IsDragging());
        if (c.whileFalling) {
            engine::Input::SetMouseButton(0, false);
            engine::Player::RunFrame();
            ASSERT_FALSE(parts.book->IsDragging());
        }
        ASSERT_TRUE(menu->IsOpen());
        manager->ToggleMenu();
        ASSERT_FALSE(menu->IsOpen());
        if (!c.whileFalling) {
            MoveTo(c.heldAt, c.releasedAt);
            engine::Input::SetMouseButton(0, false);
        }
        engine::Player::RunFrames(60);
        EXPECT_EQ(parts.book->CurrentIndex(), c.index);
        ExpectBookAndMenuAgree();
        // Back to the board for the next case.
        if (parts.book->CurrentIndex() == 2) manager->ShowMenu(false);
        engine::Player::RunFrames(60);
        EXPECT_EQ(parts.book->CurrentIndex(), 0);
        ExpectBookAndMenuAgree();
    }
}

// In play Escape opens the menu and nothing else: a page held (which opened
// the menu) keeps it open, and its turn ends on an open menu.
TEST_F(GameScreenTest, EscapeWhileAPageIsHeldLeavesTheMenuToTheTurn) {
    manager->EnterPlay();
    engine::Player::RunFrame();
    Press({395.0f, 5.0f});
    MoveTo({395.0f, 5.0f}, {200.0f, 5.0f});
    engine::Input::SetKey(engine::KeyCode::Escape, true);
    engine::Player::RunFrame();
    engine::Input::SetKey(engine::KeyCode::Escape, false);
    EXPECT_TRUE(menu->IsOpen());
    MoveTo({200.0f, 5.0f}, {5.0f, 5.0f});
    Release();
    EXPECT_EQ(parts.book->CurrentIndex(), 2);
    ExpectBookAndMenuAgree();
}

class GameScreenPlayTest : public GameScreenTest {
protected:
    GameScreenPlayTest() { withContent = true; }
};

// The menu's Resume pressed on the menu's spread at rest: the book turns back
// to the board, and the scene runs again once the menu has stayed closed for
// its resume wait.
TEST_F(GameScreenPlayTest, ResumeOnTheMenuTurnsBackToTheBoardAndTheSceneRuns) {
    ASSERT_TRUE(RunToPlay());
    SceneController* controller = manager->GetSceneController();
    ASSERT_NE(controller, nullptr);
    engine::GameObject* object = engine::GameObject::CreateWithRect("Resume", menu->transform());
    static_cast<engine::RectTransform*>(object->transform())->set_sizeDelta({100.0f, 40.0f});
    object->AddComponent<engine::Image>();
    object->AddComponent<engine::Button>()->onClick().AddListener([this] { manager->ShowMenu(false); });
    Drag({395.0f, 5.0f}, {5.0f, 5.0f});
    ASSERT_EQ(parts.book->CurrentIndex(), 2);
    ASSERT_TRUE(controller->IsPaused());

    Click({200.0f, 150.0f});
    EXPECT_FALSE(GameManager::IsMenuOpen());
    EXPECT_TRUE(controller->IsPaused());
    engine::Player::RunFrames(40);
    EXPECT_EQ(parts.book->CurrentIndex(), 0);
    ExpectBookAndMenuAgree();
    engine::Player::RunFrames(30);
    EXPECT_FALSE(controller->IsPaused());
    EXPECT_EQ(parts.book->CurrentIndex(), 0);
}

}  // namespace
}  // namespace game
