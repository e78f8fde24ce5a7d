// The scene controller playing a level: loading, the start of play, the
// mode change into the board on the frame clock, the order of one tick,
// pausing, the host, and what loading and removing panels leave behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Achievements.h"
#include "audio/AudioChannelManager.h"
#include "audio/SoundSpec.h"
#include "content/VariantSelector.h"
#include "drawing/DrawRecord.h"
#include "engine/Debug.h"
#include "foundation/tests/AllocationCounter.h"
#include "platform/HapticFeedback.h"
#include "presentation/NodeView.h"
#include "scene/BoardGraphic.h"
#include "scene/DragTracker.h"
#include "scene/HintGestureOverlay.h"
#include "scene/IHintHost.h"
#include "scene/NodeFrameList.h"
#include "scene/TutorialHints.h"
#include "scene/ViewTransition.h"
#include "scene/tests/PlayTestSupport.h"

namespace game {
namespace {

using engine::Rect;
using testing::PlayTest;

constexpr Rect OneCell{208, 208, 350, 350};
constexpr Rect FirstCell{33, 33, 350, 350};

// Where a view is placed: its anchored position turned top-down in the
// 766-unit controller, and its size.
Rect PlacedRect(const NodeView* view) {
    const engine::RectTransform* rt = view->GetRectTransform();
    const engine::Vector2 p = rt->anchoredPosition();
    const engine::Vector2 size = rt->sizeDelta();
    return {p.x, 766.0f - size.y - p.y, size.x, size.y};
}

std::vector<std::string> NamesOf(const SceneController::NodeTable& nodes) {
    std::vector<std::string> names;
    for (const auto& [definition, node] : nodes) names.push_back(definition->GetName());
    return names;
}

// What the scene listeners hear, with the board as it stands at each
// board change.
class SceneRecorder : public ISceneListener {
public:
    struct BoardState {
        int rows;
        int cols;
        CellCoord cellOfA;
    };
    explicit SceneRecorder(const NodeDefinition* a) : a_(a) {}
    void OnBoardChanged(SceneController& controller) override {
        boards.push_back({controller.GetBoardLayout().GetRows(), controller.GetBoardLayout().GetCols(),
                          controller.GetCellOf(a_)});
    }
    void OnHoverChanged(SceneController& controller, SceneNode* node) override {
        (void)controller;
        hovers.push_back(node);
        if (onHover) onHover();
    }
    std::vector<BoardState> boards;
    std::vector<SceneNode*> hovers;
    std::function<void()> onHover;

private:
    const NodeDefinition* a_;
};

TEST_F(PlayTest, ALevelLoadsOnePanelPerDefinitionAndWakesTheRules) {
    engine::LogCapture log;
    controller_->LoadLevel(level_.get());
    EXPECT_EQ(controller_->GetLevel(), level_.get());
    EXPECT_EQ(NamesOf(controller_->GetNodes()), (std::vector<std::string>{"a", "b", "c", "d"}));
    for (const char* id : {"a", "b", "c", "d"}) {
        EXPECT_TRUE(node(id).IsInitialised()) << id;
        EXPECT_EQ(ValueOf(id, id[0] == 'a' ? "a-ready" : id[0] == 'b' ? "b-rev" : id[0] == 'c' ? "c-flip" : "d-aim"),
                  std::string(id[0] == 'a'   ? "a-ready-no"
                              : id[0] == 'b' ? "b-rev-f"
                              : id[0] == 'c' ? "c-flip-x"
                                             : "d-aim-rest"));
        EXPECT_FALSE(node(id).IsOnBoard()) << id;
    }
    EXPECT_TRUE(board().IsEnabled());
    EXPECT_TRUE(board().IsDirty());
    EXPECT_EQ(controller_->GetVariantSelector().GetDocument(), level_.get());
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 3) << "the three timing lines";
    EXPECT_TRUE(log.Contains("4 panels", engine::LogLevel::Info));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0);
}

TEST_F(PlayTest, PlayStartsWithTheStartPieceInTheOneCellPrologueAndTheFirstTickEntersTheBoard) {
    controller_->LoadLevel(level_.get());
    SceneRecorder recorder(def("a"));
    controller_->AddListener(&recorder);
    controller_->StartPlay(false);

    // The start piece was placed into the prologue's single cell.
    ASSERT_FALSE(recorder.boards.empty());
    EXPECT_EQ(recorder.boards.front().rows, 1);
    EXPECT_EQ(recorder.boards.front().cols, 1);
    EXPECT_EQ(recorder.boards.front().cellOfA, CellCoord(0, 0));
    ASSERT_EQ(host_.boardModes.size(), 2u);
    EXPECT_FALSE(host_.boardModes[0]) << "the prologue";
    EXPECT_TRUE(host_.boardModes[1]) << "the board";

    // The tick of StartPlay fired a's rule, reached the prologue's goal and
    // entered the board: a leaves its cell and rises for the move.
    EXPECT_EQ(ValueOf("a", "a-ready"), "a-ready-yes");
    EXPECT_EQ(controller_->GetMode(), SceneMode::Board);
    EXPECT_EQ(controller_->GetBoardLayout().GetRows(), 2);
    EXPECT_EQ(controller_->GetBoardLayout().GetCols(), 2);
    EXPECT_FALSE(controller_->HasCell(def("a")));
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 1u);
    const ViewTransition& entry = *controller_->GetPendingTransitions().front();
    EXPECT_EQ(entry.GetKind(), 3);
    EXPECT_EQ(entry.GetNode(), &node("a"));
    EXPECT_EQ(entry.GetFromRect(), OneCell);
    EXPECT_EQ(entry.GetToRect(), FirstCell);
    EXPECT_EQ(entry.Duration(), 2000);
    ASSERT_NE(controller_->GetGridTween(), nullptr);
    EXPECT_TRUE(controller_->GetHintOverlay().IsRunning());
    EXPECT_TRUE(controller_->GetHintOverlay().Loop());
    EXPECT_EQ(controller_->GetHintOverlay().Duration(), 8000);
    EXPECT_EQ(controller_->GetHintOverlay().GetRect(), Rect(383, 383, 350, 350));

    // On the frame clock: risen in place for the first 60 %, then moving,
    // and landed on the first tick after 2000 ms.
    NodeView* view = node("a").GetView();
    ASSERT_NE(view, nullptr);
    float highest = 0.0f;
    int frames = 0;
    while (!controller_->GetPendingTransitions().empty() && frames < 200) {
        RunFrame();
        ++frames;
        if (controller_->GetPendingTransitions().empty()) break;
        const ViewTransition& t = *controller_->GetPendingTransitions().front();
        highest = std::max(highest, node("a").GetFrameList().GetValue());
        if (t.Progress() < 0.6f) {
            EXPECT_EQ(PlacedRect(view), OneCell) << "frame " << frames;
        }
        EXPECT_EQ(PlacedRect(view), t.GetRect()) << "the view follows the transition, frame " << frames;
    }
    // 2000 ms are 120 frames at 60 a second, plus the landing frame (one
    // more when the cut to whole milliseconds falls short).
    EXPECT_GE(frames, 121);
    EXPECT_LE(frames, 122);
    EXPECT_EQ(highest, 6.0f);
    EXPECT_EQ(controller_->GetCellOf(def("a")), CellCoord(0, 0));
    EXPECT_TRUE(node("a").IsOnBoard());
    EXPECT_EQ(PlacedRect(view), FirstCell);
    EXPECT_EQ(node("a").GetFrameList().GetValue(), 0.0f);
    EXPECT_EQ(controller_->GetGridTween(), nullptr) << "the grid reveal ended with its run";
    EXPECT_EQ(controller_->GetBoardGraphic()->GetProgress(), 1.0f);
    EXPECT_EQ(controller_->GetMode(), SceneMode::Board) << "d's script does not answer yet";
    EXPECT_EQ(recorder.boards.back().cellOfA, CellCoord(0, 0));
    controller_->RemoveListener(&recorder);
}

TEST_F(PlayTest, ALevelWithoutAStartTakesTheFirstDefinitionByNameAndWithoutAPrologueStartsOnTheBoard) {
    std::string text = testing::LevelText();
    const auto swap = [&](const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    };
    swap("start=\"a\"", "start=\"\"");
    swap("prologue-goal=\"a-ready-yes\"", "prologue-goal=\"\"");
    // d sorts first when its name is "0d".
    swap("name=\"d\"", "name=\"0d\"");
    level_.reset();
    ContentElement::ClearRegistry();
    engine::XmlReader reader = engine::XmlReader::FromString(text, "level.xml");
    reader.MoveToContent();
    level_ = DocumentElement::ReadRoot(reader);
    ASSERT_NE(level_, nullptr);
    controller_->LoadLevel(level_.get());
    controller_->StartPlay(false);
    EXPECT_EQ(controller_->GetMode(), SceneMode::Board);
    EXPECT_EQ(controller_->GetBoardLayout().GetRows(), 2);
    EXPECT_EQ(controller_->GetCellOf(def("d")), CellCoord(0, 0));
    EXPECT_FALSE(controller_->HasCell(def("a")));
    EXPECT_TRUE(controller_->GetPendingTransitions().empty());
    EXPECT_EQ(controller_->GetFocusCell(), CellCoord(0, 1)) << "the first empty cell";
    EXPECT_TRUE(host_.boardModes.empty()) << "the mode did not change";
}

// One tick, watched from inside: tick listeners before and after the panels,
// a scene listener told during the controller's tick step, a panel listener
// told during the fixed-point pass.
class TickProbe : public ITickListener {
public:
    explicit TickProbe(std::function<void(std::int64_t)> onTick) : onTick_(std::move(onTick)) {}
    void OnTick(std::int32_t tickCount, std::int64_t elapsedMs) override {
        (void)tickCount;
        onTick_(elapsedMs);
    }

private:
    std::function<void(std::int64_t)> onTick_;
};

class PassProbe : public ISceneNodeListener {
public:
    explicit PassProbe(std::function<void()> onStates) : onStates_(std::move(onStates)) {}
    void OnStatesChanged(SceneNode& node) override {
        (void)node;
        onStates_();
    }

private:
    std::function<void()> onStates_;
};

TEST_F(PlayTest, ATickRunsItsStepsAndTellsItsListenersInTheirOrder) {
    std::vector<std::string> events;
    AudioChannelManager& audio = controller_->GetAudioChannels();
    const auto queued = [&] { return audio.IsQueued("SceneAmbience", "probe"); };
    NodeView* viewA = nullptr;
    float viewBefore = 0.0f;
    int viewsSeenMoving = 0;

    // Between the controller's listener and the panels: registered before
    // the level makes its panels.
    TickProbe before([&](std::int64_t ms) {
        events.push_back(std::string("before") + (queued() ? " queued" : ""));
        for (const auto& t : controller_->GetPendingTransitions()) {
            // The controller's listener has advanced the transitions to
            // this tick's time.
            EXPECT_EQ(t->CurrentMs(), ms);
        }
        if (viewA != nullptr) viewBefore = viewA->GetIndicatorProgress();
        DrawRecord::Acquire();
    });
    controller_->GetTicker().AddListener(&before);
    controller_->LoadLevel(level_.get());
    TickProbe after([&](std::int64_t ms) {
        (void)ms;
        events.push_back("after");
        // Every panel's view was told between the two.
        // (The tick of StartPlay runs outside a frame, with no frame time.)
        if (viewA != nullptr && viewBefore < 1.0f && engine::Time::deltaTime() > 0.0f) {
            EXPECT_GT(viewA->GetIndicatorProgress(), viewBefore);
            ++viewsSeenMoving;
        }
    });
    controller_->GetTicker().AddListener(&after);
    viewA = node("a").GetView();

    controller_->StartPlay(false);
    RunUntilSettled();
    ASSERT_EQ(controller_->GetCellOf(def("a")), CellCoord(0, 0));

    SceneRecorder scene(def("a"));
    scene.onHover = [&] { events.push_back(std::string("hover") + (queued() ? " queued" : "")); };
    controller_->AddListener(&scene);
    PassProbe pass([&] {
        events.push_back("pass");
        // The records handed out during the ticker's notifications are
        // free again before the pass runs.
        EXPECT_EQ(DrawRecord::InUseCount(), 0u);
    });
    node("a").AddListener(&pass);

    // A play queued now is due on the second tick from here; the hover
    // moves onto a between the two; d's script answers from then on, so the
    // pass of the second tick changes a's states.
    SoundSpec probe("probe", nullptr, false, 1.0f, 0.5f);
    probe.SetDelayMs(1);
    audio.Play("SceneAmbience", probe);
    ASSERT_TRUE(queued());
    events.clear();
    RunFrame();
    controller_->SetLastPointer({208.0f, 208.0f});
    testing::PassBehaviour::answer = true;
    board().MarkDirty();
    RunFrame();

    // The audio channels come first: the play was due on the second tick
    // and had left the queue before the controller's own step told of the
    // hover.
    ASSERT_GE(events.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 6),
              (std::vector<std::string>{"before queued", "after", "hover", "before", "after", "pass"}));
    EXPECT_GT(viewsSeenMoving, 0);
    ASSERT_FALSE(scene.hovers.empty());
    EXPECT_EQ(scene.hovers.front(), &node("a"));
    EXPECT_EQ(controller_->GetMode(), SceneMode::Closeup) << "a-done reached the board's goal";
    node("a").RemoveListener(&pass);
    controller_->RemoveListener(&scene);
    controller_->GetTicker().RemoveListener(&before);
    controller_->GetTicker().RemoveListener(&after);
}

TEST_F(PlayTest, PendingViewsMoveOnlyWhileNoDragRuns) {
    controller_->LoadLevel(level_.get());
    controller_->StartPlay(false);
    // Past the rise of the board entry, where the view moves every frame.
    RunFrames(90);
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 1u);
    const ViewTransition& entry = *controller_->GetPendingTransitions().front();
    NodeView* view = node("a").GetView();
    const Rect held = PlacedRect(view);
    EXPECT_EQ(held, entry.GetRect());

    controller_->GetDragTracker().Begin(node("b"), 600.0f, 600.0f);
    ASSERT_TRUE(controller_->IsDragging());
    RunFrame();
    EXPECT_NE(entry.GetRect(), held) << "the transition went on";
    EXPECT_EQ(PlacedRect(view), held) << "its view waits while the drag runs";

    controller_->GetDragTracker().End();
    RunFrame();
    EXPECT_EQ(PlacedRect(view), entry.GetRect());
}

TEST_F(PlayTest, APausedSceneDoesNotTickAndResumesWhereItWas) {
    controller_->SetPaused(true);
    EXPECT_FALSE(controller_->IsPaused()) << "nothing before a level is loaded";

    controller_->LoadLevel(level_.get());
    controller_->StartPlay(false);
    RunFrames(30);
    const float progress = controller_->GetPendingTransitions().front()->Progress();
    controller_->SetPaused(true);
    EXPECT_TRUE(controller_->IsPaused());
    EXPECT_TRUE(controller_->GetAudioChannels().IsPaused());
    RunFrames(200);
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 1u);
    EXPECT_EQ(controller_->GetPendingTransitions().front()->Progress(), progress);
    controller_->SetPaused(false);
    RunFrame();
    // The paused frames did not count: one frame's worth further.
    EXPECT_NEAR(controller_->GetPendingTransitions().front()->Progress(), progress + 1.0f / 120.0f, 0.002f);
}

TEST_F(PlayTest, ALevelRestartedWhilePausedStaysPausedUntilResumed) {
    controller_->LoadLevel(level_.get());
    controller_->StartPlay(false);
    RunFrames(30);
    controller_->SetPaused(true);
    const std::int64_t elapsed = controller_->GetTicker().ElapsedMs();
    controller_->RestartLevel();
    EXPECT_TRUE(controller_->GetTicker().IsPaused()) << "placing the start piece leaves the pause alone";
    RunFrames(100);
    controller_->SetPaused(false);
    RunFrame();
    // One frame's worth of scene time, not the hundred paused ones.
    EXPECT_LT(controller_->GetTicker().ElapsedMs() - elapsed, 40);
}

TEST_F(PlayTest, PausingWhileDraggingDropsThePieceWhereTheDragIs) {
    StartAndSettle();
    controller_->PlaceNode(node("b"), CellCoord(1, 1));
    controller_->UnplaceNode(node("b"), false, false);
    DragTracker& drag = controller_->GetDragTracker();
    drag.Begin(node("b"), 600.0f, 600.0f);
    drag.MoveTo(node("b"), -300.0f, 0.0f);  // over cell (1, 0)
    controller_->PickForTest(&node("b"));
    const Rect dragRect = drag.GetRect();
    const int actions = Achievements::ActionCount();
    const std::size_t cues = platform::HapticManager::Shared().Recorded().size();

    controller_->SetPaused(true);
    EXPECT_FALSE(drag.IsDragging());
    EXPECT_EQ(controller_->GetPickedNode(), nullptr);
    EXPECT_EQ(Achievements::ActionCount(), actions + 1);
    EXPECT_EQ(platform::HapticManager::Shared().Recorded().size(), cues + 1);
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 1u);
    const ViewTransition& drop = *controller_->GetPendingTransitions().front();
    EXPECT_EQ(drop.GetKind(), 0);
    EXPECT_EQ(drop.GetFromRect(), dragRect);
    EXPECT_EQ(drop.GetStartVector(), engine::Vector2(1, 0));
    EXPECT_EQ(drop.GetEndVector(), engine::Vector2(1, 1));

    // Resumed, the drop lands; the pause does not drag on.
    controller_->SetPaused(false);
    RunUntilSettled();
    EXPECT_EQ(controller_->GetCellOf(def("b")), CellCoord(1, 0));
    EXPECT_FALSE(drag.IsDragging());
}

TEST_F(PlayTest, TheSameHostTwiceEndsRegisteredOnceAndTheOldHostIsLetGo) {
    ASSERT_EQ(host_.listeners.size(), 1u);
    controller_->SetHost(&host_);
    EXPECT_EQ(host_.listeners.size(), 1u);
    ASSERT_EQ(host_.attached.size(), 3u);
    EXPECT_EQ(host_.attached[0], controller_);
    EXPECT_EQ(host_.attached[1], nullptr);
    EXPECT_EQ(host_.attached[2], controller_);

    testing::RecordingHost quiet;
    quiet.suppressHover = true;
    controller_->SetHost(&quiet);
    EXPECT_TRUE(host_.listeners.empty());
    EXPECT_EQ(host_.attached.back(), nullptr);
    EXPECT_EQ(quiet.listeners.size(), 1u);
    EXPECT_EQ(controller_->GetIndicatorMode(), 0);
    controller_->SetHost(nullptr);
    EXPECT_TRUE(quiet.listeners.empty());
    EXPECT_EQ(controller_->GetHost(), nullptr);
}

// A host whose second face supplies tutorial hints.
class HintingHost : public testing::RecordingHost, public IHintHost {
public:
    bool HintsEnabled() override { return true; }
    TutorialHints* GetHints() override { return &hints; }
    TutorialHints hints;
};

TEST_F(PlayTest, AHostsTutorialHintsFollowTheControllerWhileItIsTheHost) {
    HintingHost hinting;
    controller_->SetHost(&hinting);
    EXPECT_EQ(hinting.hints.GetController(), controller_);
    controller_->SetHost(&host_);
    EXPECT_EQ(hinting.hints.GetController(), nullptr);
}

TEST_F(PlayTest, LoadingALevelAgainDropsEveryReferenceToTheOldPanels) {
    StartAndSettle();
    SceneNode* oldA = &node("a");
    engine::Ref<NodeView> oldView(oldA->GetView());
    controller_->SetLastPointer({208.0f, 208.0f});
    controller_->UpdateHover();
    ASSERT_EQ(controller_->GetHoveredNode(), oldA);
    controller_->SetFocusNode(oldA);
    controller_->Lift(*oldA);
    ASSERT_EQ(controller_->GetLiftedNode(), oldA);
    controller_->ZoomForTest({oldA}, CellCoord(0, 0));

    controller_->LoadLevel(level_.get());
    EXPECT_EQ(controller_->GetHoveredNode(), nullptr);
    EXPECT_EQ(controller_->GetFocusedNode(), nullptr);
    EXPECT_EQ(controller_->GetLiftedNode(), nullptr);
    EXPECT_EQ(controller_->GetPickedNode(), nullptr);
    EXPECT_TRUE(controller_->GetZoomedNodes().empty());
    EXPECT_TRUE(controller_->GetZoomCell().IsUnset());
    EXPECT_TRUE(controller_->GetPendingTransitions().empty());
    EXPECT_EQ(NamesOf(controller_->GetNodes()), (std::vector<std::string>{"a", "b", "c", "d"}));
    engine::Player::RunFrame();
    EXPECT_EQ(oldView, nullptr) << "the old panel's view is gone";

    // The restarted level plays as the first one did.
    controller_->StartPlay(false);
    RunUntilSettled();
    EXPECT_EQ(controller_->GetCellOf(def("a")), CellCoord(0, 0));
    // A lift starts again: the old one did not stay set.
    controller_->Lift(node("a"));
    EXPECT_EQ(controller_->GetLiftedNode(), &node("a"));
}

TEST_F(PlayTest, RemovingAPanelDropsItsTransitionsAndTheReferencesToIt) {
    StartAndSettle();
    controller_->PlaceNode(node("b"), CellCoord(1, 1));
    controller_->SetFocusNode(&node("b"));
    controller_->Lift(node("b"));
    controller_->ZoomForTest({&node("b")}, CellCoord(1, 1));
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 1u);

    controller_->DestroyNode(*def("b"));
    EXPECT_EQ(controller_->FindNode(def("b")), nullptr);
    EXPECT_TRUE(controller_->GetPendingTransitions().empty());
    EXPECT_EQ(controller_->GetFocusedNode(), nullptr);
    EXPECT_EQ(controller_->GetLiftedNode(), nullptr);
    EXPECT_TRUE(controller_->GetZoomedNodes().empty());
    EXPECT_TRUE(controller_->GetZoomCell().IsUnset());
    // The scene ticks on without it.
    RunFrames(20);
    EXPECT_EQ(controller_->GetCellOf(def("a")), CellCoord(0, 0));
}

TEST_F(PlayTest, ASteadyTickAllocatesNothingWithOrWithoutThePass) {
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "counted in the sanitized build only";
    StartAndSettle();
    Place("b", CellCoord(0, 1));
    for (int i = 0; i < 5; ++i) {
        board().MarkDirty();
        controller_->Tick();
    }
    testing::AllocationCounter::Start();
    for (int i = 0; i < 20; ++i) controller_->Tick();
    EXPECT_EQ(testing::AllocationCounter::Stop(), 0) << "nothing dirty";
    testing::AllocationCounter::Start();
    for (int i = 0; i < 20; ++i) {
        board().MarkDirty();
        controller_->Tick();
    }
    EXPECT_EQ(testing::AllocationCounter::Stop(), 0) << "the pass over a settled board";
}

}  // namespace
}  // namespace game
