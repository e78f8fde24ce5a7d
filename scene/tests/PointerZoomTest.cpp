// The pointer on the board as the scene camera shows it: screen points and
// board positions both ways (also through the zoom view), the panel and
// pointer kind under the pointer, the lift of locked panels, the zoom into
// and out of a cell's stack, and the hotspot under a screen point.
//
// The scene camera (render-target slot 0) draws a camera canvas of two
// pixels per unit on a 2048 x 2048 screen. The 766 x 766 board sits at
// canvas (100, 129), so board (x, y) is screen (200 + 2x, 1790 - 2y); the
// grid is (33, 33, 700, 700) with cells of 350. The screen layout's main
// view (700 x 700 at canvas (300, 200)) is screen (600, 400, 1400, 1400).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "app/tests/SaveFolderFixture.h"
#include "audio/AudioChannelManager.h"
#include "audio/SoundClips.h"
#include "audio/SoundVoice.h"
#include "content/ContentElement.h"
#include "content/DocumentElement.h"
#include "content/HotspotElement.h"
#include "content/NodeDefinition.h"
#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/XmlReader.h"
#include "foundation/GameClock.h"
#include "foundation/PlatformInfo.h"
#include "foundation/RelationKind.h"
#include "foundation/Tween.h"
#include "platform/HapticFeedback.h"
#include "presentation/CameraTargetSlot.h"
#include "presentation/NodeView.h"
#include "presentation/ScreenLayout.h"
#include "scene/BoardGestureSource.h"
#include "scene/ISceneListener.h"
#include "scene/InputEvent.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"
#include "scene/ViewTransition.h"
#include "scene/tests/SceneTestSupport.h"

namespace game {
namespace {

using engine::Vector2;

// Board position to screen pixel and back, as the fixture places the board.
Vector2 ToScreen(Vector2 board) { return {200.0f + 2.0f * board.x, 1790.0f - 2.0f * board.y}; }

// Unset cells are NaN and never compare equal.
::testing::AssertionResult SameCell(CellCoord got, CellCoord want) {
    if (got.IsUnset() && want.IsUnset()) return ::testing::AssertionSuccess();
    if (got.IsSet() && want.IsSet() && got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cell " << got.ToString() << ", expected " << want.ToString();
}

std::string Content(const std::string& id, const std::string& inner = "") {
    return "<content id=\"" + id + "\" format=\"1\" name=\"" + id + "\" linked=\"\" linked-layers=\"\">" + inner +
           "</content>";
}

std::string Hotspot(const std::string& id, const std::string& kind, const std::string& rect,
                    const std::string& target, int duration) {
    return "<hotspot id=\"" + id + "\" format=\"1\" name=\"" + id + "\" kind=\"" + kind +
           "\" mode=\"TopCentre\" rect=\"" + rect + "\" target=\"" + target + "\" duration=\"" +
           std::to_string(duration) + "\" ease=\"Linear\" curve-start=\"0\" reversed=\"false\"/>";
}

std::string Panel(const std::string& id, const std::string& contents) {
    return "<panel id=\"" + id + "\" format=\"1\" name=\"" + id + "\" content=\"" + id +
           "-plain\" animated=\"false\" flag-b=\"false\"><scenes><scene id=\"" + id + "-scene\" format=\"1\"><contents>" +
           contents + "</contents><variables></variables></scene></scenes></panel>";
}

// p and q are plain; lamp has a tap hotspot on its top-left quarter and a
// slow one on its bottom-right quarter that keeps it busy for a while.
std::string LevelText() {
    return "<level id=\"level\" format=\"1\" name=\"level\" text-a=\"Test\" text-b=\"Pointer\" start=\"p\" "
           "prologue-goal=\"\" board-goal=\"\"><panels>" +
           Panel("p", Content("p-plain")) + Panel("q", Content("q-plain")) +
           Panel("lamp", Content("lamp-plain", "<hotspots>" +
                                                   Hotspot("lamp-switch", "Tap", "0;0;0.5;0.5", "lamp-lit", 0) +
                                                   Hotspot("lamp-slow", "Quiet", "0.5;0.5;0.5;0.5", "lamp-lit", 600) +
                                                   "</hotspots>") +
                             Content("lamp-lit")) +
           "</panels></level>";
}

std::string SoundRulesText() {
    return "<sound-rules><sound id=\"land\" name=\"land\" format=\"1\" kind=\"placed\" volume=\"1\" pan=\"0.5\" "
           "clip=\"board/land.wav\"/></sound-rules>";
}

// Counts what the scene listeners hear of the hover.
class HoverRecorder : public ISceneListener {
public:
    void OnHoverChanged(SceneController& controller, SceneNode* node) override {
        (void)controller;
        heard.push_back(node);
    }
    std::vector<SceneNode*> heard;
};

// Lets a test set the zoom without the screen layout's help.
class ZoomController : public SceneController {
public:
    void ZoomForTest(std::vector<SceneNode*> nodes, CellCoord cell) {
        zoomedNodes_ = std::move(nodes);
        zoomCell_ = cell;
    }
};

class PointerTest : public SaveFolderFixture {
protected:
    void SetUp() override {
        SaveFolderFixture::SetUp();
        engine::Player::Reset();
        ContentElement::ClearRegistry();
        GameSettings::ResetForTesting();
        SoundVoice::ClearPool();
        platform::HapticManager::Shared().ClearRecord();
        // Taps come at once and nothing zooms, unless a test makes the
        // device the default one.
        PlatformInfo::SetDeviceGeneration("Phone 12");
        previousLoader_ = SoundClips::SetLoader([](std::string_view path) -> engine::Object* {
            return engine::AudioClip::Create(std::string(path), 4000, 1, 1000);
        });
        engine::Screen::SetSize(2048, 2048);

        engine::GameObject* shell = engine::GameObject::Create("GameManager");
        manager_ = shell->AddComponent<GameManager>();
        engine::AudioMixer* mixer = engine::AudioMixer::Create("mixer");
        manager_->SetMixerGroups({{"Scene", mixer->AddGroup("Scene"), true, true}});
        // The hotspot indicators' sprites.
        auto* texture = engine::Object::New<engine::Texture2D>(64, 64);
        std::array<engine::Sprite*, GameManager::SharedSpriteCount> sprites{};
        for (auto& sprite : sprites) sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 32, 32));
        manager_->SetSharedSprites(sprites);
        layoutRoot_ = engine::GameObject::CreateWithRect("LayoutRoot")->transform();
        manager_->SetLayoutRoot(layoutRoot_);
        manager_->SetLayoutExtra(engine::GameObject::CreateWithRect("ZoomMarker")->transform());

        // The scene camera: 16 world units over the screen's 2048 pixels.
        engine::GameObject* cameraObject = engine::GameObject::Create("SceneCamera");
        cameraObject->transform()->set_position({0.0f, 0.0f, -10.0f});
        camera_ = cameraObject->AddComponent<engine::Camera>();
        camera_->set_orthographic(true);
        camera_->set_orthographicSize(8.0f);
        cameraObject->AddComponent<CameraTargetSlot>()->SetSlot(CameraTargetSlot::Scene);
        auto* canvas = engine::GameObject::CreateWithRect("Canvas")->AddComponent<engine::Canvas>();
        canvas->set_renderMode(engine::RenderMode::ScreenSpaceCamera);
        canvas->set_worldCamera(camera_);
        canvas->set_scaleFactor(2.0f);

        engine::GameObject* area = engine::GameObject::CreateWithRect("PlayArea", canvas->transform());
        Anchor(area, {100.0f, 129.0f}, {766.0f, 766.0f});
        engine::GameObject* go = engine::GameObject::CreateWithRect("controller", area->transform());
        controller_ = go->AddComponent<ZoomController>();
        controller_->Init(350.0f, 350.0f);
        // The screen layout as the shell has it: the main view with its
        // backdrop, and the zoom layer, beside the board. It only lays out
        // in the zoom tests.
        engine::GameObject* main = engine::GameObject::CreateWithRect("MainView", area->transform());
        Anchor(main, {200.0f, 71.0f}, {700.0f, 700.0f});
        engine::GameObject::CreateWithRect("Backdrop", main->transform());
        // The zoom layer is the 350-unit square the screen layout scales to
        // fit beside the main view; the board keeps its own size in it.
        engine::GameObject* zoomLayer = engine::GameObject::CreateWithRect("ZoomLayer", area->transform());
        static_cast<engine::RectTransform*>(zoomLayer->transform())->set_sizeDelta({350.0f, 350.0f});
        zoomLayer_ = zoomLayer->transform();
        screenLayout_ = main->AddComponent<ScreenLayout>();
        screenLayout_->SetZoomLayer(zoomLayer_);
        screenLayout_->set_enabled(false);
        manager_->SetScreenLayout(screenLayout_);

        source_ = area->AddComponent<BoardGestureSource>();
        source_->Init(200, nullptr, 2.0);
        controller_->SetHost(source_);
        controller_->AddListener(&hover_);

        level_ = testing::ReadLevelWithSoundRules(LevelText(), "level.xml", SoundRulesText(), "rules.xml");
        ASSERT_NE(level_, nullptr);
        controller_->LoadLevel(level_.get());
        controller_->ApplyLevelSounds();
        controller_->StartPlay(false);  // p lands in (0, 0)
        source_->SetBoard(controller_);
        Settle();
        ASSERT_EQ(CameraTargetSlot::CameraAt(0), camera_);
        ASSERT_EQ(controller_->GetMode(), SceneMode::Board);
        ASSERT_EQ(controller_->GetCellOf(def("p")), CellCoord(0, 0));
        hover_.heard.clear();
    }

    void TearDown() override {
        if (controller_ != nullptr) controller_->RemoveListener(&hover_);
        engine::Player::Reset();
        level_.reset();
        ContentElement::ClearRegistry();
        SoundClips::SetLoader(std::move(previousLoader_));
        SoundVoice::ClearPool();
        GameClock::SetSource(nullptr);
        GameSettings::ResetForTesting();
        PlatformInfo::SetDeviceGeneration("Unknown");
        engine::Screen::Reset();
        SaveFolderFixture::TearDown();
    }

    // Lower-left anchored at a point of the parent, of the given size.
    static void Anchor(engine::GameObject* go, Vector2 position, Vector2 size) {
        auto* rt = static_cast<engine::RectTransform*>(go->transform());
        rt->set_anchorMin({0.0f, 0.0f});
        rt->set_anchorMax({0.0f, 0.0f});
        rt->set_pivot({0.0f, 0.0f});
        rt->set_anchoredPosition(position);
        rt->set_sizeDelta(size);
    }

    NodeDefinition* def(const char* id) {
        auto* definition = dynamic_cast<NodeDefinition*>(ContentElement::FindById(id));
        EXPECT_NE(definition, nullptr) << id;
        return definition;
    }
    SceneNode& node(const char* id) { return controller_->GetNode(def(id)); }
    void Place(const char* id, CellCoord cell) { controller_->PlaceNode(node(id), cell); }

    // One frame of the game with the pointer over a board position (the
    // button stays up).
    void Frame(Vector2 board) {
        engine::Input::SetMousePosition(ToScreen(board));
        engine::Player::RunFrame();
        Tween::UpdateAll();
    }
    void Settle(Vector2 pointer = {-50.0f, -50.0f}) {
        for (int i = 0; i < 300 && !controller_->GetPendingTransitions().empty(); ++i) Frame(pointer);
        Frame(pointer);
    }
    std::string BoardSound() const {
        const std::string_view channel = AudioChannelManager::ChannelTable[17];
        const std::string_view key = controller_->GetAudioChannels().GetCurrentKey(channel);
        return key.empty() ? std::string() : std::string(key.substr(channel.size() + 1));
    }
    void DoubleTap(Vector2 board) {
        controller_->HandleGesture(InputEvent(InputEventKind::DoubleTap, 0, board.x, board.y, 0.0f, 0.0f));
    }
    std::size_t HapticTicks() const { return platform::HapticManager::Shared().Recorded().size(); }
    // The screen layout at work on a 4:3 screen, where its zoom layer has
    // room beside the main view.
    void StartScreenLayout() {
        engine::Screen::SetSize(2048, 1536);
        screenLayout_->set_enabled(true);
        engine::Player::RunFrame();
        PlatformInfo::SetDeviceGeneration("Unknown");  // zooms need the default device
    }
    // Frames until the screen layout is still and nothing is zoomed.
    void WaitForZoomOut() {
        for (int i = 0; i < 60 && (screenLayout_->IsAnimating() || screenLayout_->IsZoomed()); ++i) {
            Frame({-50.0f, -50.0f});
        }
        ASSERT_FALSE(screenLayout_->IsZoomed());
    }
    void WaitForZoomIn() {
        for (int i = 0; i < 60 && screenLayout_->IsAnimating(); ++i) Frame({-50.0f, -50.0f});
        ASSERT_TRUE(screenLayout_->IsZoomed());
    }

    SoundClips::Loader previousLoader_;
    GameManager* manager_ = nullptr;
    engine::Camera* camera_ = nullptr;
    engine::Transform* layoutRoot_ = nullptr;
    engine::Transform* zoomLayer_ = nullptr;
    ScreenLayout* screenLayout_ = nullptr;
    ZoomController* controller_ = nullptr;
    BoardGestureSource* source_ = nullptr;
    HoverRecorder hover_;
    std::shared_ptr<DocumentElement> level_;
};

TEST_F(PointerTest, ScreenPointsMapToBoardPositionsAndCellsThroughTheSceneCamera) {
    const CellCoord unset = CellCoord::Unset;
    struct Case {
        Vector2 screen;
        Vector2 board;
        CellCoord cell;
    };
    const Case cases[] = {
        {{266.0f, 1724.0f}, {33.0f, 33.0f}, CellCoord(0, 0)},    // the grid's upper-left corner belongs to it
        {{265.0f, 1724.0f}, {32.5f, 33.0f}, unset},              // half a unit to its left does not
        {{266.0f, 1725.0f}, {33.0f, 32.5f}, unset},              // nor half a unit above it
        {{965.0f, 1025.0f}, {382.5f, 382.5f}, CellCoord(0, 0)},  // the last point of the first cell
        {{966.0f, 1024.0f}, {383.0f, 383.0f}, CellCoord(1, 1)},  // the next cell starts at its edge
        {{1100.0f, 1500.0f}, {450.0f, 145.0f}, CellCoord(0, 1)},  // row 0, column 1
        {{400.0f, 600.0f}, {100.0f, 595.0f}, CellCoord(1, 0)},    // row 1, column 0
        {{1665.0f, 325.0f}, {732.5f, 732.5f}, CellCoord(1, 1)},
        {{1666.0f, 324.0f}, {733.0f, 733.0f}, unset},  // the grid's far edges are outside
        {{200.0f, 1790.0f}, {0.0f, 0.0f}, unset},      // the board's corner, beside the grid
        {{100.0f, 1900.0f}, {-50.0f, -55.0f}, unset},  // off the board
        {{2000.0f, 10.0f}, {900.0f, 890.0f}, unset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "screen " << c.screen.x << ", " << c.screen.y);
        Vector2 board;
        EXPECT_FALSE(controller_->ScreenToBoard(c.screen, board));
        EXPECT_EQ(board.x, c.board.x);
        EXPECT_EQ(board.y, c.board.y);
        EXPECT_TRUE(SameCell(controller_->GetBoardLayout().CellAt(*controller_, board), c.cell));
        Vector2 back;
        EXPECT_FALSE(controller_->BoardToScreen(board, back));
        EXPECT_EQ(back.x, c.screen.x);
        EXPECT_EQ(back.y, c.screen.y);
        // The gesture source works in the same board positions.
        EXPECT_EQ(source_->MapPoint(c.screen).x, c.board.x);
        EXPECT_EQ(source_->MapPoint(c.screen).y, c.board.y);
    }

    // The canvas covers the camera's view however much of the world that
    // is: the board stays where it is on the screen.
    camera_->set_orthographicSize(32.0f);
    camera_->transform()->set_position({40.0f, -8.0f, -10.0f});
    engine::Player::RunFrame();  // the canvas follows its camera
    Vector2 board;
    controller_->ScreenToBoard({1100.0f, 1500.0f}, board);
    EXPECT_EQ(board.x, 450.0f);
    EXPECT_EQ(board.y, 145.0f);

    // Without a live play area the source maps into its own area.
    source_->SetBoard(nullptr);
    const Vector2 local = source_->MapPoint({1100.0f, 1500.0f});
    EXPECT_EQ(local.x, 450.0f);
    EXPECT_EQ(local.y, 145.0f);
}

TEST_F(PointerTest, WhileZoomedThePointsInTheZoomViewMapThroughTheZoomedCell) {
    // Cell (0, 1) is (383, 33, 350, 350) on the board; the zoom view is
    // (600, 400, 1400, 1400) on the screen, half-open.
    controller_->ZoomForTest({&node("p")}, CellCoord(0, 1));
    struct Case {
        Vector2 screen;
        bool inZoomView;
        Vector2 board;
    };
    const Case cases[] = {
        {{1300.0f, 1100.0f}, true, {558.0f, 208.0f}},    // the view's centre is the cell's
        {{600.0f, 1799.0f}, true, {383.0f, 33.25f}},     // its left and top edges
        {{1999.0f, 400.0f}, true, {732.75f, 383.0f}},    // its lower edge is the cell's lower edge
        {{599.0f, 1100.0f}, false, {199.5f, 345.0f}},    // beside it, as if there were no zoom
        {{2000.0f, 1100.0f}, false, {900.0f, 345.0f}},   // its right edge is outside
        {{1300.0f, 1800.0f}, false, {550.0f, -5.0f}},    // and so is its top edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "screen " << c.screen.x << ", " << c.screen.y);
        Vector2 board;
        EXPECT_EQ(controller_->ScreenToBoard(c.screen, board), c.inZoomView);
        EXPECT_EQ(board.x, c.board.x);
        EXPECT_EQ(board.y, c.board.y);
    }

    // Back again: board points in the zoomed cell land in the zoom view,
    // others on the board.
    Vector2 screen;
    EXPECT_TRUE(controller_->BoardToScreen({558.0f, 208.0f}, screen));
    EXPECT_EQ(screen, Vector2(1300.0f, 1100.0f));
    EXPECT_TRUE(controller_->BoardToScreen({383.0f, 33.0f}, screen));
    EXPECT_EQ(screen, Vector2(600.0f, 1800.0f));
    EXPECT_FALSE(controller_->BoardToScreen({733.0f, 208.0f}, screen)) << "the cell's right edge is outside it";
    EXPECT_EQ(screen, ToScreen({733.0f, 208.0f}));
    EXPECT_FALSE(controller_->BoardToScreen({100.0f, 100.0f}, screen));
    EXPECT_EQ(screen, Vector2(400.0f, 1590.0f));
}

TEST_F(PointerTest, BoardPositionsOfRectanglesCountInCellsOfTheGrid) {
    EXPECT_EQ(controller_->BoardPositionOfCell(1, 0), Vector2(1.0f, 0.0f));
    EXPECT_EQ(controller_->BoardPositionOfCell(0, 1), Vector2(0.0f, 1.0f));
    // Halfway between two cells of the second row.
    EXPECT_EQ(controller_->BoardPositionOfRect({208.0f, 383.0f, 350.0f, 350.0f}), Vector2(1.0f, 0.5f));
    // A view twice a cell's size counts in a grid twice the size about the
    // board's centre (-317, -317, 1400, 1400), whose cells it fills.
    EXPECT_EQ(controller_->BoardPositionOfRect({-317.0f, -317.0f, 700.0f, 700.0f}), Vector2(0.0f, 0.0f));
    EXPECT_EQ(controller_->BoardPositionOfRect({383.0f, -317.0f, 700.0f, 700.0f}), Vector2(0.0f, 1.0f));
    EXPECT_EQ(controller_->BoardPositionOfRect({383.0f, 383.0f, 700.0f, 700.0f}), Vector2(1.0f, 1.0f));
    EXPECT_EQ(controller_->BoardPositionOfRect({33.0f, 33.0f, 700.0f, 700.0f}), Vector2(0.5f, 0.5f));
}

TEST_F(PointerTest, HoverFollowsThePointerFrameByFrameWithItsPointerKind) {
    Place("lamp", CellCoord(0, 1));
    hover_.heard.clear();
    struct Step {
        const char* what;
        Vector2 board;
        CellCoord cell;
        const char* panel;
        int kind;
    };
    const Step steps[] = {
        {"over p", {208.0f, 208.0f}, CellCoord(0, 0), "p", SceneController::CursorGrab},
        {"still over p", {220.0f, 230.0f}, CellCoord(0, 0), "p", SceneController::CursorGrab},
        {"over the lamp's switch", {400.0f, 60.0f}, CellCoord(0, 1), "lamp", SceneController::CursorPoint},
        {"over the lamp beside its hotspots", {700.0f, 60.0f}, CellCoord(0, 1), "lamp", SceneController::CursorGrab},
        {"over an empty cell", {208.0f, 558.0f}, CellCoord(1, 0), nullptr, 0},
        {"off the board", {-50.0f, -50.0f}, CellCoord::Unset, nullptr, 0},
        {"over p again", {100.0f, 100.0f}, CellCoord(0, 0), "p", SceneController::CursorGrab},
    };
    std::vector<SceneNode*> heard;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Frame(s.board);
        SceneNode* want = s.panel != nullptr ? &node(s.panel) : nullptr;
        EXPECT_TRUE(SameCell(controller_->GetHoveredCell(), s.cell));
        EXPECT_EQ(controller_->GetHoveredNode(), want);
        EXPECT_EQ(controller_->IsHovered(def("p")), s.panel != nullptr && std::string(s.panel) == "p");
        EXPECT_EQ(controller_->GetPointerKind(), s.kind);
        if (heard.empty() || heard.back() != want) heard.push_back(want);
    }
    // Each change of the panel under the pointer was heard once; staying
    // over a panel, or over empty cells and beside the board, tells nobody.
    EXPECT_EQ(hover_.heard, heard);
    // The pointer point within the cell goes to the hovered panel's view;
    // the panel left behind loses it.
    EXPECT_EQ(node("p").GetView()->GetFocusPoint(), Vector2(67.0f, 67.0f));
    EXPECT_TRUE(std::isnan(node("lamp").GetView()->GetFocusPoint().x));
}

TEST_F(PointerTest, ThePointerKindOfBusyPanelsOfTheDragAndOutsideTheBoardMode) {
    Place("lamp", CellCoord(0, 1));
    // Outside the board mode a settled panel away from its hotspots gives
    // no kind; a hotspot still does.
    controller_->SetMode(SceneMode::Ending, false);
    Frame({208.0f, 208.0f});
    EXPECT_EQ(controller_->GetPointerKind(), 0);
    Frame({400.0f, 60.0f});
    EXPECT_EQ(controller_->GetPointerKind(), SceneController::CursorPoint);
    controller_->SetMode(SceneMode::Board, false);

    // The slow hotspot keeps the lamp busy.
    controller_->HandleGesture(InputEvent(InputEventKind::Tap, 0, 700.0f, 350.0f, 0.0f, 0.0f));
    ASSERT_TRUE(node("lamp").IsBusy());
    Frame({700.0f, 60.0f});
    EXPECT_EQ(controller_->GetPointerKind(), SceneController::CursorBusy);
    for (int i = 0; i < 60 && node("lamp").IsBusy(); ++i) Frame({700.0f, 60.0f});
    ASSERT_FALSE(node("lamp").IsBusy());
    Frame({710.0f, 60.0f});
    EXPECT_EQ(controller_->GetPointerKind(), SceneController::CursorGrab);

    // Dragging: grab, though nothing is hovered while the panel moves.
    engine::Input::SetMouseButton(0, true);
    Frame({208.0f, 208.0f});
    Frame({258.0f, 208.0f});
    ASSERT_TRUE(controller_->IsDragging());
    EXPECT_EQ(controller_->GetHoveredNode(), nullptr);
    EXPECT_TRUE(controller_->GetHoveredCell().IsUnset());
    EXPECT_EQ(controller_->GetPointerKind(), SceneController::CursorGrab);
    engine::Input::SetMouseButton(0, false);
    Frame({258.0f, 208.0f});
    // While p flies back, hover is off too.
    ASSERT_FALSE(controller_->GetPendingTransitions().empty());
    EXPECT_EQ(controller_->GetHoveredNode(), nullptr);
    EXPECT_EQ(controller_->GetPointerKind(), 0);
    Settle({208.0f, 208.0f});
    EXPECT_EQ(controller_->GetHoveredNode(), &node("p"));

    // Without a host there is no pointer kind.
    controller_->SetHost(nullptr);
    controller_->UpdateHover();
    EXPECT_EQ(controller_->GetPointerKind(), 0);
    controller_->SetHost(source_);
}

TEST_F(PointerTest, ALockedPanelUnderThePointerIsLiftedOnceUntilThePointerLeavesItsCell) {
    Place("q", CellCoord(0, 1));
    node("q").HideFrameSide(static_cast<int>(RelationKind::Contain));
    ASSERT_TRUE(node("q").IsLocked());

    // Without scene flag 7 hovering it does nothing.
    Frame({558.0f, 208.0f});
    EXPECT_EQ(controller_->GetHoveredNode(), &node("q"));
    EXPECT_EQ(controller_->GetLiftedNode(), nullptr);
    EXPECT_TRUE(controller_->GetPendingTransitions().empty());

    controller_->SetSceneFlag(7, true);  // runs the lift check at once
    EXPECT_EQ(controller_->GetLiftedNode(), &node("q"));
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 1u);
    const ViewTransition& lift = *controller_->GetPendingTransitions().front();
    EXPECT_EQ(lift.GetKind(), 1);
    EXPECT_EQ(lift.Duration(), 200);
    EXPECT_EQ(lift.GetFromRect(), engine::Rect(383.0f, 33.0f, 350.0f, 350.0f));
    EXPECT_EQ(lift.GetToRect(), lift.GetFromRect());
    EXPECT_FALSE(controller_->HasCell(def("q"))) << "off its cell while lifted";

    Settle({558.0f, 208.0f});
    EXPECT_EQ(controller_->GetLiftedNode(), nullptr);
    EXPECT_EQ(controller_->GetCellOf(def("q")), CellCoord(0, 1));
    EXPECT_EQ(BoardSound(), "land") << "it lands back with the landing sound";

    // Still over the same cell: no second lift.
    Frame({600.0f, 250.0f});
    EXPECT_EQ(controller_->GetHoveredNode(), &node("q"));
    EXPECT_TRUE(controller_->GetPendingTransitions().empty());
    // Away and back: lifted again.
    Frame({208.0f, 208.0f});
    EXPECT_TRUE(controller_->GetPendingTransitions().empty()) << "p is not locked";
    Frame({558.0f, 208.0f});
    EXPECT_EQ(controller_->GetLiftedNode(), &node("q"));
    Settle({558.0f, 208.0f});

    // An unlocked panel is not lifted.
    node("q").ShowFrameSide(static_cast<int>(RelationKind::Contain));
    Frame({208.0f, 558.0f});
    Frame({558.0f, 208.0f});
    EXPECT_EQ(controller_->GetLiftedNode(), nullptr);
}

TEST_F(PointerTest, ADoubleTapZoomsIntoACellsStackAndASecondOneZoomsOut) {
    Place("q", CellCoord(0, 1));
    Place("lamp", CellCoord(0, 1));  // q is beneath the lamp
    ASSERT_EQ(controller_->GetCellOccupantOf(def("lamp")), def("q"));
    auto* board = controller_->transform();
    engine::Transform* area = board->parent();

    // Not on the default device: nothing, no haptic tick.
    DoubleTap({558.0f, 208.0f});
    EXPECT_TRUE(controller_->GetZoomCell().IsUnset());
    EXPECT_EQ(HapticTicks(), 0u);

    StartScreenLayout();
    DoubleTap({10.0f, 10.0f});    // beside the grid: nothing
    DoubleTap({208.0f, 558.0f});  // an empty cell: nothing
    EXPECT_TRUE(controller_->GetZoomCell().IsUnset());
    EXPECT_EQ(HapticTicks(), 0u);

    DoubleTap({558.0f, 208.0f});
    EXPECT_EQ(controller_->GetZoomCell(), CellCoord(0, 1));
    EXPECT_EQ(controller_->GetZoomedNodes(), (std::vector<SceneNode*>{&node("lamp"), &node("q")}))
        << "the whole stack, top first";
    EXPECT_EQ(HapticTicks(), 1u);
    ASSERT_TRUE(screenLayout_->IsAnimating());
    EXPECT_EQ(node("lamp").GetView()->GetRectTransform()->parent(), layoutRoot_);
    EXPECT_EQ(node("q").GetView()->GetRectTransform()->parent(), layoutRoot_);
    EXPECT_EQ(board->parent(), zoomLayer_);

    // While the zoom runs, another cell's double tap is ignored, without a
    // haptic tick.
    DoubleTap({208.0f, 208.0f});
    EXPECT_EQ(controller_->GetZoomCell(), CellCoord(0, 1));
    EXPECT_EQ(HapticTicks(), 1u);
    WaitForZoomIn();

    // The zoom view is where the screen layout put its main view; its
    // centre is the zoomed cell's centre.
    engine::Vector3 corners[4];
    static_cast<engine::RectTransform*>(screenLayout_->transform())->GetWorldCorners(corners);
    const engine::Vector3 lower = camera_->WorldToScreenPoint(corners[0]);
    const engine::Vector3 upper = camera_->WorldToScreenPoint(corners[2]);
    Vector2 centre;
    EXPECT_TRUE(controller_->ScreenToBoard({(lower.x + upper.x) / 2.0f, (lower.y + upper.y) / 2.0f}, centre));
    EXPECT_NEAR(centre.x, 558.0f, 1e-3);
    EXPECT_NEAR(centre.y, 208.0f, 1e-3);

    // The same stack again: out of the zoom, everything back in its place.
    DoubleTap(centre);
    EXPECT_TRUE(controller_->GetZoomCell().IsUnset());
    EXPECT_TRUE(controller_->GetZoomedNodes().empty());
    EXPECT_EQ(HapticTicks(), 2u);
    WaitForZoomOut();
    EXPECT_EQ(layoutRoot_->childCount(), 0);
    EXPECT_EQ(board->parent(), area);
    EXPECT_EQ(node("lamp").GetView()->GetRectTransform()->parent(), board);
    EXPECT_EQ(node("q").GetView()->GetRectTransform()->parent(), board);
    EXPECT_EQ(controller_->GetCellOf(def("lamp")), CellCoord(0, 1)) << "zooming moves nothing on the board";
}

TEST_F(PointerTest, ADragStartOrAModeChangeLeavesTheZoom) {
    StartScreenLayout();
    DoubleTap({208.0f, 208.0f});
    ASSERT_EQ(controller_->GetZoomedNodes(), std::vector<SceneNode*>{&node("p")});
    WaitForZoomIn();

    controller_->HandleGesture(InputEvent(InputEventKind::DragStart, 0, 208.0f, 208.0f, 0.0f, 0.0f));
    EXPECT_TRUE(controller_->GetZoomCell().IsUnset());
    EXPECT_TRUE(screenLayout_->IsZoomingOut());
    controller_->HandleGesture(InputEvent(InputEventKind::DragEnd, 0, 208.0f, 208.0f, 0.0f, 0.0f));
    Settle();
    WaitForZoomOut();

    DoubleTap({208.0f, 208.0f});
    ASSERT_TRUE(controller_->GetZoomCell().IsSet());
    WaitForZoomIn();
    controller_->SetMode(SceneMode::Ending, false);
    EXPECT_TRUE(controller_->GetZoomCell().IsUnset());
    EXPECT_TRUE(screenLayout_->IsZoomingOut());

    // On a device that is not the default one the next tick leaves a zoom.
    WaitForZoomOut();
    controller_->SetMode(SceneMode::Board, false);
    DoubleTap({208.0f, 208.0f});
    ASSERT_TRUE(controller_->GetZoomCell().IsSet());
    PlatformInfo::SetDeviceGeneration("Phone 12");
    controller_->Tick();
    EXPECT_TRUE(controller_->GetZoomCell().IsUnset());
}

TEST_F(PointerTest, TheHotspotUnderAScreenPointAndWhereItsIndicatorStands) {
    Place("lamp", CellCoord(0, 1));
    Vector2 at{-1.0f, -1.0f};
    // The switch covers the lamp's top-left quarter: its area's centre is
    // a quarter of the cell in from the cell's corner.
    HotspotElement* hotspot = controller_->HotspotAt(ToScreen({400.0f, 60.0f}), 0.0, at);
    ASSERT_NE(hotspot, nullptr);
    EXPECT_EQ(hotspot, ContentElement::FindById("lamp-switch"));
    const Vector2 area = node("lamp").GetView()->GetHotspotArea(hotspot);
    EXPECT_EQ(at, ToScreen({383.0f + area.x, 33.0f + area.y}));
    EXPECT_EQ(SceneController::HotspotAtScreenPoint(ToScreen({400.0f, 60.0f}), 0.0, at), hotspot);

    // Beside every hotspot, on an empty cell, off the board: none, (0, 0).
    for (Vector2 board : {Vector2(700.0f, 60.0f), Vector2(208.0f, 558.0f), Vector2(-40.0f, 60.0f)}) {
        at = {-1.0f, -1.0f};
        EXPECT_EQ(controller_->HotspotAt(ToScreen(board), 0.0, at), nullptr) << board.x << ", " << board.y;
        EXPECT_EQ(at, Vector2(0.0f, 0.0f));
    }
    // Within a reach, the nearest.
    EXPECT_EQ(controller_->HotspotAt(ToScreen({700.0f, 60.0f}), 1000.0, at), ContentElement::FindById("lamp-switch"));

    // A busy panel answers nothing.
    controller_->HandleGesture(InputEvent(InputEventKind::Tap, 0, 700.0f, 350.0f, 0.0f, 0.0f));
    ASSERT_TRUE(node("lamp").IsBusy());
    EXPECT_EQ(controller_->HotspotAt(ToScreen({400.0f, 60.0f}), 0.0, at), nullptr);

    // Without a live controller: none.
    engine::Object::DestroyImmediate(controller_->gameObject());
    controller_ = nullptr;
    at = {-1.0f, -1.0f};
    EXPECT_EQ(SceneController::HotspotAtScreenPoint(ToScreen({400.0f, 60.0f}), 0.0, at), nullptr);
    EXPECT_EQ(at, Vector2(0.0f, 0.0f));
}

}  // namespace
}  // namespace game
