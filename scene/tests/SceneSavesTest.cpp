// The scene captured into a snapshot and rebuilt from one, the autosave
// countdown, named saves, start states and snapshot assets, on a real scene
// controller over a small level of seven panels without rules (so nothing
// moves unless a test moves it).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Achievements.h"
#include "app/CloudSaveStatus.h"
#include "app/GameManager.h"
#include "content/DocumentElement.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/tests/TempFolder.h"
#include "platform/CloudFileStore.h"
#include "presentation/NodeView.h"
#include "scene/NodeSnapshot.h"
#include "scene/SceneSnapshot.h"
#include "scene/ViewTransition.h"
#include "scene/tests/PlayTestSupport.h"

namespace game {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Keeps every test of the program away from the player's own save folder:
// a panel that switches content asks for an autosave, and frames write it.
class ScratchSaveFolder : public ::testing::Environment {
public:
    // GoogleTest runs this before the first fixture, so even a test that never sets a base folder
    // writes into a temporary one.
    void SetUp() override {
        folder_ = std::make_unique<engine::testing::TempFolder>();
        platform::CloudFileStore::Shared().SetBaseFolder(folder_->path());
    }
    // GoogleTest calls this after the last test, so the folder is still there whenever a fixture
    // points the store back at it.
    void TearDown() override { folder_.reset(); }
    // Valid only between SetUp and TearDown; outside them folder_ is null and the call would
    // dereference it.
    static std::filesystem::path Path() { return folder_->path(); }

private:
    // Static because fixtures reach the path through the class, without a handle on the registered
    // instance.
    static inline std::unique_ptr<engine::testing::TempFolder> folder_;
};

// The initialiser does the work: it registers the environment before main runs the tests.
// GoogleTest owns the object from then on, so nothing here may delete it, and the pointer itself
// is never read.
[[maybe_unused]] ::testing::Environment* const scratchSaveFolder =
    ::testing::AddGlobalTestEnvironment(new ScratchSaveFolder);

// A panel with two contents and one state variable of two values.
std::string TwoContentPanel(const std::string& id) {
    // Every inner id is the panel's id plus a suffix, and the tests look them up by that pattern:
    // "hall" yields hall-plain, hall-other, hall-lit, hall-lit-no and hall-lit-yes. A fresh panel
    // shows the -plain content and has the -lit-no value.
    return "<panel id=\"" + id + "\" format=\"1\" name=\"" + id + "\" content=\"" + id +
           "-plain\" animated=\"false\" flag-b=\"false\"><scenes><scene id=\"" + id +
           "-scene\" format=\"1\"><contents><content id=\"" + id + "-plain\" format=\"1\" name=\"" +
           id + "-plain\" linked=\"\" linked-layers=\"\"/><content id=\"" + id +
           "-other\" format=\"1\" name=\"" + id +
           "-other\" linked=\"\" linked-layers=\"\"/></contents><variables>" +
           testing::State(id + "-lit", id + "-lit-no",
                          testing::Value(id + "-lit-no") + testing::Value(id + "-lit-yes")) +
           "</variables></scene></scenes></panel>";
}

// The order of the ids is the creation order, which snapshots keep, so tests address records by
// index: 0 hall, 1 key, 2 lamp, 3 cellar, 4 attic, 5 box, 6 spare. Reordering or inserting a name
// breaks those indices.
std::string SavesLevelText() {
    std::string panels;
    for (const char* id : {"hall", "key", "lamp", "cellar", "attic", "box", "spare"})
        panels += TwoContentPanel(id);
    return "<level id=\"saves\" format=\"1\" name=\"saves\" text-a=\"Test\" text-b=\"Saves\" "
           "start=\"hall\" "
           "prologue-goal=\"\" board-goal=\"\"><panels>" +
           panels + "</panels></level>";
}

// Puts the seven-panel level in place of the one the base fixture sets up, and gives each test an
// empty save folder. Most tests build the board, save or capture it, disturb the scene, load it
// back and compare the snapshot texts.
class SavesTest : public testing::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // What the base fixture loaded goes first and the registry is cleared after it, so that
        // ids looked up later resolve to elements of the level read below.
        level_.reset();
        ghost_.reset();
        ContentElement::ClearRegistry();
        engine::XmlReader reader = engine::XmlReader::FromString(SavesLevelText(), "saves.xml");
        reader.MoveToContent();
        level_ = DocumentElement::ReadRoot(reader);
        ASSERT_NE(level_, nullptr);
        // The controller gets a plain pointer while level_ keeps ownership, so the level must stay
        // alive as long as it is played. Tests call LoadLevel with the same pointer again to get
        // fresh panels.
        controller_->LoadLevel(level_.get());
        // False starts the level from its beginning; true would try to resume from the autosave.
        controller_->StartPlay(false);
        saves_ = std::make_unique<engine::testing::TempFolder>();
        // A new folder for each test lets the tests assume that no autosave or slot exists at
        // their start.
        platform::CloudFileStore::Shared().SetBaseFolder(saves_->path());
        // The count is static and is part of every snapshot, so a value left by an earlier test
        // would carry over into this one.
        Achievements::SetActionCount(0);
    }
    void TearDown() override {
        // The store is shared by the whole program. Clearing the fault here covers a test that
        // ended early while its fault was still set.
        platform::CloudFileStore::Shared().SetWriteFault({});
        // The store is pointed elsewhere before saves_ is destroyed, so it never refers to a
        // folder that is gone.
        platform::CloudFileStore::Shared().SetBaseFolder(ScratchSaveFolder::Path());
        saves_.reset();
        PlayTest::TearDown();
    }

    // hall in (0, 0) showing its other content, lit, holding key inside;
    // attic on top of cellar in (1, 0); box in (1, 1) with lamp attached;
    // spare off the board; cellar focused.
    void BuildBoard() {
        Place("hall", {0, 0});
        // Cellar goes down before attic because the panel placed later lies on top. Swapping the
        // two lines would reverse the stack that the tests expect.
        Place("cellar", {1, 0});
        Place("attic", {1, 0});
        Place("box", {1, 1});
        node("hall").SetContent(Find<ContentElement>("hall-other"));
        node("hall").ApplyState(Find<StyleElement>("hall-lit"), Find<RuleList>("hall-lit-yes"));
        node("key").ApplyState(Find<StyleElement>("key-lit"), Find<RuleList>("key-lit-yes"));
        node("hall").AddContained(&node("key"));
        node("box").AddAttached(&node("lamp"));
        controller_->SetFocusNode(&node("cellar"));
    }

    // Two equal texts mean equal scenes as far as a snapshot records them: panels, stacks,
    // holders, states, focus, mode, play time and action count. One string comparison therefore
    // stands for all of these.
    std::string Capture() { return controller_->CaptureSnapshot()->ToText(); }
    // Lists the panels of a cell from top to bottom, so BuildBoard's (1, 0) gives attic, cellar.
    // An empty cell gives an empty list. Names serve as ids because TwoContentPanel uses the same
    // string for both.
    std::vector<std::string> StackAt(CellCoord cell) {
        std::vector<std::string> names;
        for (NodeDefinition* d : controller_->GetBoardCells().OccupantsAt(cell))
            names.push_back(d->GetName());
        return names;
    }
    // A panel without content yields a readable word instead of a null dereference, so a failed
    // comparison still prints something useful.
    std::string ContentOf(const char* id) {
        ContentElement* content = node(id).GetContent();
        return content != nullptr ? std::string(content->GetId()) : std::string("(none)");
    }
    // Writes the text as a resource under the temporary resources root.
    void WriteResource(const std::string& path, const std::string& text) {
        // Only the first call remembers the previous root. A later call would find the temporary
        // root already set and would store that one, leaving RestoreResources nothing real to go
        // back to.
        if (!resources_) {
            resources_ = std::make_unique<engine::testing::TempFolder>();
            previousRoot_ = engine::Resources::root();
        }
        resources_->Write("root/" + path, text);
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on.
        ASSERT_TRUE(engine::Resources::SetRoot(resources_->path() / "root"));
        engine::Resources::Refresh();
    }
    // A test that used WriteResource calls this at its end, since TearDown leaves the resources
    // root alone. Without a previous write it does nothing.
    void RestoreResources() {
        if (resources_)
            engine::Resources::SetRoot(previousRoot_);
    }

    std::unique_ptr<engine::testing::TempFolder> saves_;
    std::unique_ptr<engine::testing::TempFolder> resources_;
    // Holds a meaningful path only once resources_ exists.
    std::filesystem::path previousRoot_;
};

// ---- Capture and rebuild ---------------------------------------------------------------

TEST_F(SavesTest, ACapturedBoardRebuildsToTheSameSnapshot) {
    BuildBoard();
    const std::string text = Capture();
    // The records as the scene has them, in creation order.
    std::shared_ptr<SceneSnapshot> read = SceneSnapshot::Verify(text, "captured");
    ASSERT_NE(read, nullptr);
    // Each panel has a record, also key and lamp, which are held by others, and spare, which is
    // nowhere.
    ASSERT_EQ(read->Nodes.size(), 7u);
    EXPECT_EQ(read->FocusedId, "cellar");
    EXPECT_EQ(read->Mode, SceneMode::Board);
    const NodeSnapshot& hall = *read->Nodes[0];
    EXPECT_EQ(hall.NodeId, "hall");
    EXPECT_EQ(hall.ContentId, "hall-other");
    EXPECT_EQ(hall.ContainedIds, (std::vector<std::string>{"key"}));
    EXPECT_EQ(hall.StateIds, (std::vector<std::string>{"hall-lit"}));
    EXPECT_EQ(hall.ValueIds, (std::vector<std::string>{"hall-lit-yes"}));
    EXPECT_EQ(read->Nodes[3]->NodeId, "cellar");
    // The stack index counts from the top: cellar lies under attic, so it has 1 and attic has 0.
    EXPECT_EQ(read->Nodes[3]->StackIndex, 1);
    EXPECT_EQ(read->Nodes[4]->StackIndex, 0);
    EXPECT_FALSE(read->Nodes[6]->Cell.IsSet());
    EXPECT_FALSE(read->Nodes[6]->OnBoard);

    // A fresh level: every panel new, nothing placed.
    controller_->LoadLevel(level_.get());
    controller_->StartPlay(false);
    // Guards the comparison further down: if the fresh level already gave the same text, equality
    // after loading would prove nothing.
    ASSERT_NE(Capture(), text);
    // The records loaded are the ones parsed from the text, not the live capture, so the check
    // below covers the whole round trip from scene to text to records and back to a scene.
    ASSERT_TRUE(controller_->LoadSnapshot(*read));

    EXPECT_EQ(Capture(), text);
    EXPECT_EQ(StackAt({0, 0}), (std::vector<std::string>{"hall"}));
    EXPECT_EQ(StackAt({1, 0}), (std::vector<std::string>{"attic", "cellar"}))
        << "the stack keeps its order";
    EXPECT_EQ(StackAt({1, 1}), (std::vector<std::string>{"box"}));
    EXPECT_TRUE(StackAt({0, 1}).empty());
    EXPECT_EQ(ContentOf("hall"), "hall-other");
    EXPECT_EQ(ContentOf("spare"), "spare-plain");
    EXPECT_EQ(ValueOf("hall", "hall-lit"), "hall-lit-yes");
    EXPECT_EQ(ValueOf("key", "key-lit"), "key-lit-yes");
    EXPECT_EQ(ValueOf("box", "box-lit"), "box-lit-no");
    EXPECT_TRUE(node("hall").IsContained(&node("key")));
    EXPECT_TRUE(node("box").IsAttached(&node("lamp")));
    EXPECT_EQ(controller_->FindHolder(def("key")), &node("hall"));
    EXPECT_EQ(controller_->GetFocusedNode(), &node("cellar"));
    for (const char* id : {"hall", "cellar", "attic", "box"}) {
        EXPECT_TRUE(node(id).IsOnBoard()) << id;
        EXPECT_TRUE(node(id).IsShownInCell()) << id;
    }
    // A held panel does not count as being on the board, even when its holder is; spare is simply
    // unplaced.
    for (const char* id : {"key", "lamp", "spare"})
        EXPECT_FALSE(node(id).IsOnBoard()) << id;
    EXPECT_FALSE(controller_->IsBusyForAutosave());
    EXPECT_TRUE(board().IsEnabled());
    EXPECT_TRUE(board().IsDirty()) << "the next frame re-evaluates every panel";
}

TEST_F(SavesTest, TheModeComesBackWithoutAnimation) {
    // Each turn starts from the mode the one before it left, so the loop goes through real mode
    // changes. The snapshots hold no panel records, which LoadSnapshot accepts.
    for (SceneMode mode :
         {SceneMode::Prologue, SceneMode::Closeup, SceneMode::Ending, SceneMode::Board}) {
        SceneSnapshot snapshot;
        snapshot.Mode = mode;
        ASSERT_TRUE(controller_->LoadSnapshot(snapshot));
        EXPECT_EQ(controller_->GetMode(), mode);
        // An empty list right after the call shows that the mode was switched at once, with no
        // transition left for later frames to finish.
        EXPECT_TRUE(controller_->GetPendingTransitions().empty());
    }
}

TEST_F(SavesTest, RecordsThatNoLongerFitAreLeftOutOneByOne) {
    // Whether the record is on the board follows from the cell: CellCoord::Unset gives a panel off
    // the board, any set cell one on it.
    auto record = [](std::string id, std::string content, CellCoord cell,
                     std::vector<std::string> states = {}, std::vector<std::string> values = {}) {
        auto r = std::make_shared<NodeSnapshot>();
        r->NodeId = std::move(id);
        r->ContentId = std::move(content);
        r->OnBoard = cell.IsSet();
        r->Cell = cell;
        r->StateIds = std::move(states);
        r->ValueIds = std::move(values);
        return r;
    };
    SceneSnapshot snapshot;
    snapshot.Mode = SceneMode::Board;
    snapshot.Nodes = {
        record("gone", "", {0, 1}),           // no longer in the content
        record("hall-plain", "", {0, 1}),     // a content, not a panel
        record("hall", "", {0, 0}),           // no content: the first
        record("box", "hall-other", {1, 1}),  // another panel's content
        record("key", "key-other", CellCoord::Unset, {"key-lit", "gone"}, {"key-lit-yes", "x"}),
        record("lamp", "gone", {1, 0}, {"lamp-lit"},
               {"lamp-lit-yes", "lamp-lit-no"}),  // unequal lists
    };
    LogCapture log;
    // The load succeeds in spite of the misfits. Unknown ids and contents are dropped or replaced
    // one at a time, unlike the structural errors in the next test, which refuse the whole
    // snapshot.
    ASSERT_TRUE(controller_->LoadSnapshot(snapshot));
    EXPECT_EQ(ContentOf("hall"), "hall-plain");
    EXPECT_EQ(ContentOf("box"), "box-plain");
    EXPECT_TRUE(log.Contains("hall-other"));
    EXPECT_EQ(ContentOf("key"), "key-other");
    // States and values are paired by position. The first pair, key-lit with key-lit-yes, is
    // applied, and the second, "gone" with "x", is skipped without harming the first.
    EXPECT_EQ(ValueOf("key", "key-lit"), "key-lit-yes");
    EXPECT_EQ(ContentOf("lamp"), "lamp-plain");
    // One state against two values cannot be paired, so neither is applied. Had the lists been
    // matched from the front, the value here would be lamp-lit-yes.
    EXPECT_EQ(ValueOf("lamp", "lamp-lit"), "lamp-lit-no");
    // Both records that named this cell were left out: "gone" is unknown and hall-plain is a
    // content.
    EXPECT_EQ(StackAt({0, 1}), std::vector<std::string>{});
    EXPECT_EQ(StackAt({1, 0}), (std::vector<std::string>{"lamp"}));
    EXPECT_FALSE(node("key").IsOnBoard());
}

TEST_F(SavesTest, ABadSnapshotLeavesTheSceneAsItWas) {
    BuildBoard();
    const std::string before = Capture();
    struct Case {
        const char* why;
        // A lambda without captures converts to this plain function pointer, so the cases can sit
        // in a constant array.
        void (*spoil)(SceneSnapshot&);
        const char* message;
    };
    // The indices follow creation order. Nodes[1] is key, which is held inside hall and off the
    // board, yet its cell is still checked. Nodes[5] is box: attaching key to it while hall
    // contains key gives key two holders.
    const Case cases[] = {
        {"a cell off the board", [](SceneSnapshot& s) { s.Nodes[1]->Cell = CellCoord(5, 0); },
         "not on the board"},
        {"a negative cell", [](SceneSnapshot& s) { s.Nodes[0]->Cell = CellCoord(-1, 0); },
         "not on the board"},
        {"a panel twice", [](SceneSnapshot& s) { s.Nodes.push_back(s.Nodes[2]); }, "twice"},
        {"a panel holding itself",
         [](SceneSnapshot& s) { s.Nodes[0]->ContainedIds.push_back("hall"); }, "holds itself"},
        {"a panel held twice", [](SceneSnapshot& s) { s.Nodes[5]->AttachedIds.push_back("key"); },
         "more than one"},
        {"a panel on the board in no cell",
         [](SceneSnapshot& s) {
             // Takes the first record on the board instead of a fixed index; with BuildBoard's
             // scene that is hall.
             for (const auto& record : s.Nodes) {
                 if (record->OnBoard) {
                     record->Cell = CellCoord::Unset;
                     return;
                 }
             }
         },
         "on the board but in no cell"},
    };
    for (const Case& c : cases) {
        // Each case spoils a new capture, so faults do not add up. This works because the refused
        // load before it left the scene untouched, which the comparison with the first text
        // confirms every time.
        std::shared_ptr<SceneSnapshot> snapshot = controller_->CaptureSnapshot();
        c.spoil(*snapshot);
        // Saved and verified: the checksum is right, the content is not.
        ASSERT_TRUE(snapshot->Save(controller_->SavePathOf("slot-9")));
        LogCapture log;
        EXPECT_FALSE(controller_->LoadSnapshotFile("slot-9")) << c.why;
        EXPECT_EQ(Capture(), before) << c.why;
        EXPECT_TRUE(log.Contains(c.message, LogLevel::Error)) << c.why;
        // The error has to name the file and a line, so that a refused save can be traced to its
        // place and not just to its cause.
        EXPECT_TRUE(
            log.Contains(CloudSaveStatus::LocationOf("slot-9.xml") + ", line 1", LogLevel::Error))
            << c.why;
        EXPECT_TRUE(board().IsEnabled()) << c.why;
    }
}

TEST_F(SavesTest, PlayTimeAndActionsReachTheShellWhenASnapshotIsAppliedNotWhenRead) {
    // The play time calls below go through a manager instance, so one is created as a component
    // first.
    GameManager* manager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    ASSERT_EQ(GameManager::Instance(), manager);
    // The shell's numbers differ from those in the snapshot, so each check shows which side a
    // value came from. 12.5 and 81.25 are exact in binary, which allows plain equality even after
    // the trip through text.
    GameManager::SetPlayTime(12.5f);
    Achievements::SetActionCount(3);
    SceneSnapshot saved;
    saved.PlayTime = 81.25f;
    saved.ActionCount = 42;
    saved.Mode = SceneMode::Board;
    const std::string text = saved.ToText();

    std::shared_ptr<SceneSnapshot> read = SceneSnapshot::Verify(text);
    ASSERT_NE(read, nullptr);
    // Verify only parses and checks. If it already set the time or the count, merely looking at a
    // save would change the running game.
    EXPECT_EQ(GameManager::GetPlayTime(), 12.5f);
    EXPECT_EQ(Achievements::ActionCount(), 3);
    ASSERT_TRUE(controller_->LoadSnapshot(*read));
    EXPECT_EQ(GameManager::GetPlayTime(), 81.25f);
    EXPECT_EQ(Achievements::ActionCount(), 42);
    // The capture reads the time back from the shell, so the loaded value also goes into the next
    // save.
    EXPECT_EQ(controller_->CaptureSnapshot()->PlayTime, 81.25f);
}

TEST_F(SavesTest, APanelOnItsWayIsSavedInTheCellItIsGoingTo) {
    BuildBoard();
    // A drag of hall from (0, 0) dropped on the empty (0, 1), saved from the
    // menu before it lands.
    controller_->UnplaceNode(node("hall"), true, false);
    const engine::Rect target = controller_->GetBoardLayout().CellRect(*controller_, {0, 1});
    controller_->DropPiece(node("hall"), target, {0, 0});
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 1u);
    // While it flies, hall has no cell, so the snapshot can only learn (0, 1) from the pending
    // transition.
    ASSERT_FALSE(controller_->HasCell(def("hall")));
    controller_->SetPaused(true);
    // A save on request is accepted during a move, whereas the autosave waits for the move to end.
    ASSERT_TRUE(controller_->SaveAs("slot-1"));

    // A fresh level puts hall nowhere, so its place after loading can only come from the file.
    controller_->LoadLevel(level_.get());
    controller_->StartPlay(false);
    ASSERT_TRUE(controller_->LoadSnapshotFile("slot-1"));
    EXPECT_EQ(StackAt({0, 1}), (std::vector<std::string>{"hall"}));
    EXPECT_TRUE(node("hall").IsShownInCell());
    EXPECT_FALSE(controller_->IsBusyForAutosave()) << "nothing on the board outside a cell";
    controller_->SetPaused(false);
}

TEST_F(SavesTest, ASwapUnderWayIsSavedWithBothPanelsWhereTheyAreGoing) {
    BuildBoard();
    controller_->UnplaceNode(node("hall"), true, false);
    const engine::Rect target = controller_->GetBoardLayout().CellRect(*controller_, {1, 1});
    controller_->DropPiece(node("hall"), target, {0, 0});
    // box cannot nest with hall and moves out of the way to (0, 0): two
    // panels under way.
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 2u);
    std::shared_ptr<SceneSnapshot> snapshot = controller_->CaptureSnapshot();
    // Loaded over the same scene while both panels are still moving: the load has to settle them
    // in their cells and not leave the old moves to finish.
    ASSERT_TRUE(controller_->LoadSnapshot(*SceneSnapshot::Verify(snapshot->ToText())));
    EXPECT_EQ(StackAt({1, 1}), (std::vector<std::string>{"hall"}));
    EXPECT_EQ(StackAt({0, 0}), (std::vector<std::string>{"box"}));
}

// ---- The autosave ----------------------------------------------------------------------

TEST_F(SavesTest, TheAutosaveIsWrittenByTheTenthCountdownStepAfterTheLastRequest) {
    EXPECT_EQ(controller_->SavePathOf(SceneController::AutosaveName()),
              CloudSaveStatus::FirstSaveFileName);
    BuildBoard();
    controller_->RequestAutosave();
    // The request sets the counter to 10 and these five steps bring it to 5. The second request
    // puts it back to 10, nine steps leave 1, and the tenth writes. Without the restart, the
    // fourteen steps so far would already have written the file.
    for (int i = 0; i < 5; ++i)
        controller_->CountDownAutosave();
    controller_->RequestAutosave();  // starts again at 10
    for (int i = 0; i < 9; ++i)
        controller_->CountDownAutosave();
    EXPECT_FALSE(SceneController::AutosaveExists());
    EXPECT_EQ(controller_->GetAutosaveCountdown(), 1);
    controller_->CountDownAutosave();
    EXPECT_TRUE(SceneController::AutosaveExists());
    // Zero means that no autosave is pending.
    EXPECT_EQ(controller_->GetAutosaveCountdown(), 0);
    std::shared_ptr<SceneSnapshot> saved =
        SceneSnapshot::LoadFromFile(std::string(CloudSaveStatus::FirstSaveFileName));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->ToText(), Capture());
}

TEST_F(SavesTest, TheAutosaveWaitsUntilNothingMoves) {
    BuildBoard();
    // spare, dragged from (0, 1), dropped on box in (1, 1): box moves out to
    // (0, 1) and spare flies in, both for about twenty frames.
    node("spare").SetPlaced(true);
    const engine::Rect target = controller_->GetBoardLayout().CellRect(*controller_, {1, 1});
    controller_->DropPiece(node("spare"), target, {0, 1});
    ASSERT_EQ(controller_->GetPendingTransitions().size(), 2u);
    controller_->RequestAutosave();
    int frames = 0;
    // The bound of 100 frames ends the loop if a transition never finishes; the test then fails
    // instead of hanging.
    while (!controller_->GetPendingTransitions().empty() && frames < 100) {
        RunFrame();
        ++frames;
        // Asked again after the frame because the frame that lands the last panel may also write
        // the file. Only frames that leave something moving must not have saved.
        if (!controller_->GetPendingTransitions().empty()) {
            EXPECT_FALSE(SceneController::AutosaveExists()) << "frame " << frames;
        }
    }
    // A move of ten frames or fewer would end before the countdown does, and the missing file
    // would then say nothing about waiting.
    ASSERT_GT(frames, 10) << "the move must outlast the countdown for this test";
    // The countdown has been held at its last step, so the landing frame can write at once instead
    // of counting from ten again.
    EXPECT_TRUE(SceneController::AutosaveExists()) << "written in the frame the last panel landed";
    std::shared_ptr<SceneSnapshot> saved =
        SceneSnapshot::LoadFromFile(std::string(CloudSaveStatus::FirstSaveFileName));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->ToText(), Capture());
    // Spare is record 6 and box record 5. Both are saved in the cells where they landed.
    EXPECT_TRUE(saved->Nodes[6]->Cell == CellCoord(1, 1));
    EXPECT_TRUE(saved->Nodes[5]->Cell == CellCoord(0, 1));
}

TEST_F(SavesTest, BusyStatesHoldTheCountdownAtOne) {
    BuildBoard();
    ASSERT_FALSE(controller_->IsBusyForAutosave());
    // A panel on the board but not shown in its cell, a picked panel.
    node("spare").SetPlaced(true);
    EXPECT_TRUE(controller_->IsBusyForAutosave());
    // Undone before the next case, so that the picked panel alone has to make the scene busy.
    node("spare").SetPlaced(false);
    controller_->PickForTest(&node("hall"));
    EXPECT_TRUE(controller_->IsBusyForAutosave());
    controller_->RequestAutosave();
    // Nine of the twenty steps take the counter from 10 to 1, and the other eleven leave it there
    // because the scene is busy.
    for (int i = 0; i < 20; ++i)
        controller_->CountDownAutosave();
    EXPECT_FALSE(SceneController::AutosaveExists());
    EXPECT_EQ(controller_->GetAutosaveCountdown(), 1);
    controller_->PickForTest(nullptr);
    // A single step is enough once the scene is free, since the counter waited at 1.
    controller_->CountDownAutosave();
    EXPECT_TRUE(SceneController::AutosaveExists());
}

TEST_F(SavesTest, TheCountdownRunsWhilePausedAndTheEndingWritesNothing) {
    BuildBoard();
    controller_->SetPaused(true);
    controller_->RequestAutosave();
    // Each frame counts one step, so ten frames use up the whole countdown.
    RunFrames(10);
    EXPECT_TRUE(SceneController::AutosaveExists()) << "counted by the frames, paused or not";
    controller_->SetPaused(false);

    // The file from the first half has to go, or the existence check below would find it.
    std::filesystem::remove(saves_->path() / CloudSaveStatus::FirstSaveFileName);
    // The request comes before the change of mode because the ending ignores new requests, and a
    // countdown already running is what is tested here.
    controller_->RequestAutosave();
    controller_->SetMode(SceneMode::Ending, false);
    for (int i = 0; i < 12; ++i)
        controller_->CountDownAutosave();
    EXPECT_FALSE(SceneController::AutosaveExists()) << "a countdown running into the ending";
    // Unlike a busy scene, which holds the counter at 1, the ending lets it end at 0, so no save
    // is left waiting for a later mode.
    EXPECT_EQ(controller_->GetAutosaveCountdown(), 0);
    controller_->RequestAutosave();
    EXPECT_EQ(controller_->GetAutosaveCountdown(), 0) << "no request in the ending";
    EXPECT_FALSE(controller_->Autosave());
}

TEST_F(SavesTest, AFailedAutosaveIsLoggedAndLeavesTheLastOne) {
    BuildBoard();
    ASSERT_TRUE(controller_->Autosave());
    const std::string first = Capture();
    // Changes the scene after the good save, so that a second save that did reach the disk would
    // differ from the first.
    node("hall").ApplyState(Find<StyleElement>("hall-lit"), Find<RuleList>("hall-lit-no"));
    // The store asks this function at its write steps, and a true answer makes that step fail;
    // here it is the writing of the data.
    platform::CloudFileStore::Shared().SetWriteFault(
        [](platform::WriteStep s) { return s == platform::WriteStep::WriteData; });
    LogCapture log;
    EXPECT_FALSE(controller_->Autosave());
    EXPECT_GE(log.Count(LogLevel::Error), 1);
    platform::CloudFileStore::Shared().SetWriteFault({});
    std::shared_ptr<SceneSnapshot> saved =
        SceneSnapshot::LoadFromFile(std::string(CloudSaveStatus::FirstSaveFileName));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->ToText(), first);
}

// ---- Named saves and loads -----------------------------------------------------------------

TEST_F(SavesTest, NamedSlotsSaveAndLoadOutsideTheEnding) {
    EXPECT_FALSE(SceneController::SaveExists("slot-3"));
    BuildBoard();
    ASSERT_TRUE(controller_->SaveAs("slot-3"));
    EXPECT_TRUE(SceneController::SaveExists("slot-3"));
    const std::string saved = Capture();

    controller_->LoadLevel(level_.get());
    controller_->StartPlay(false);
    // The fresh level in the ending differs from the saved board in both panels and mode, so
    // equality after the load shows that both came back, and that loading works in the ending
    // although saving does not.
    controller_->SetMode(SceneMode::Ending, false);
    EXPECT_FALSE(controller_->SaveAs("slot-4"));
    EXPECT_FALSE(SceneController::SaveExists("slot-4"));

    ASSERT_TRUE(controller_->LoadSnapshotFile("slot-3"));
    EXPECT_EQ(Capture(), saved);
}

TEST_F(SavesTest, AMissingOrDamagedSaveLeavesTheSceneUnchanged) {
    BuildBoard();
    const std::string before = Capture();
    LogCapture log;
    EXPECT_FALSE(controller_->LoadSnapshotFile("never"));
    EXPECT_EQ(Capture(), before);

    std::string text = before;
    // Changes exactly one character in the middle and keeps the length. The choice between 'a' and
    // 'b' makes sure that the new character differs from the old one.
    text[text.size() / 2] = text[text.size() / 2] == 'a' ? 'b' : 'a';
    ASSERT_TRUE(CloudSaveStatus::WriteText("slot-5.xml", text));
    // Cuts the last seven characters, as a file that was not written to its end would look.
    ASSERT_TRUE(CloudSaveStatus::WriteText("slot-6.xml", before.substr(0, before.size() - 7)));
    log.Clear();
    EXPECT_FALSE(controller_->LoadSnapshotFile("slot-5"));
    EXPECT_FALSE(controller_->LoadSnapshotFile("slot-6"));
    EXPECT_EQ(Capture(), before);
    EXPECT_TRUE(log.Contains(CloudSaveStatus::LocationOf("slot-5.xml"), LogLevel::Error));
    EXPECT_TRUE(log.Contains(CloudSaveStatus::LocationOf("slot-6.xml"), LogLevel::Error));
}

TEST_F(SavesTest, ASaveTheSceneRefusesFallsBackToItsBackupAndNeverReplacesIt) {
    BuildBoard();
    const std::string good = Capture();
    const std::string autosave = controller_->SavePathOf(SceneController::AutosaveName());
    // The backup is written directly, with the good board, before the autosave beside it is given
    // the bad record.
    ASSERT_TRUE(controller_->CaptureSnapshot()->Save(SceneSnapshot::BackupPathOf(autosave)));
    // A checksum that verifies around a cell no board has.
    std::shared_ptr<SceneSnapshot> refused = controller_->CaptureSnapshot();
    refused->Nodes[0]->Cell = CellCoord(7, -3);
    ASSERT_TRUE(refused->Save(autosave));
    // Clears the board first, so that the good text can only come back through the backup.
    controller_->LoadLevel(level_.get());

    LogCapture log;
    EXPECT_TRUE(controller_->StartPlay(true));
    EXPECT_EQ(Capture(), good);
    EXPECT_TRUE(log.Contains("not on the board", LogLevel::Error));
    // The refusal is logged as an error and the use of the backup as a warning that names the file
    // taken.
    EXPECT_TRUE(log.Contains(CloudSaveStatus::LocationOf(SceneSnapshot::BackupPathOf(autosave)), LogLevel::Warning));

    // The next autosave replaces the refused file, which does not become
    // the backup: the good copy stays.
    Place("spare", {0, 1});
    ASSERT_TRUE(controller_->Autosave());
    std::string backup;
    ASSERT_TRUE(CloudSaveStatus::TryReadText(SceneSnapshot::BackupPathOf(autosave), backup));
    EXPECT_EQ(backup, good);
    // A good autosave replaced in turn does become the backup.
    const std::string second = Capture();
    controller_->SetFocusNode(&node("hall"));
    ASSERT_TRUE(controller_->Autosave());
    ASSERT_TRUE(CloudSaveStatus::TryReadText(SceneSnapshot::BackupPathOf(autosave), backup));
    EXPECT_EQ(backup, second);
}

TEST_F(SavesTest, StartPlayResumesFromTheAutosave) {
    BuildBoard();
    ASSERT_TRUE(controller_->Autosave());
    const std::string saved = Capture();
    // Loading the level resets the panels, so what StartPlay(true) shows next is read from the
    // file.
    controller_->LoadLevel(level_.get());
    EXPECT_TRUE(controller_->StartPlay(true));
    EXPECT_EQ(Capture(), saved);
    EXPECT_EQ(StackAt({1, 0}), (std::vector<std::string>{"attic", "cellar"}));
    EXPECT_EQ(controller_->GetFocusedNode(), &node("cellar"));
}

TEST_F(SavesTest, LoadingWhilePausedLeavesThePauseToSetPaused) {
    BuildBoard();
    ASSERT_TRUE(controller_->SaveAs("slot-7"));
    controller_->StartPlay(false);
    controller_->SetPaused(true);
    ASSERT_TRUE(controller_->GetTicker().IsPaused());
    ASSERT_TRUE(controller_->LoadSnapshotFile("slot-7"));
    EXPECT_TRUE(controller_->GetTicker().IsPaused());
    // Loading must not start the ticker behind a menu that is still open; only SetPaused(false)
    // sets it running again.
    EXPECT_FALSE(controller_->GetTicker().IsRunning());
    controller_->SetPaused(false);
    EXPECT_TRUE(controller_->GetTicker().IsRunning());
}

TEST_F(SavesTest, StartStatesComeFromVerifiedResourcesAndAreCheckedBeforeTheLevelIsRebuilt) {
    BuildBoard();
    const std::string board = Capture();
    SceneSnapshot first;
    first.Mode = SceneMode::Board;
    auto hall = std::make_shared<NodeSnapshot>();
    hall->NodeId = "hall";
    hall->ContentId = "hall-other";
    hall->OnBoard = true;
    hall->Cell = CellCoord(1, 1);
    first.Nodes.push_back(hall);
    first.FocusedId = "hall";
    SceneSnapshot alternative;
    alternative.Mode = SceneMode::Closeup;
    SceneSnapshot offBoard;
    auto bad = std::make_shared<NodeSnapshot>();
    bad->NodeId = "box";
    bad->OnBoard = true;
    // Text and checksum of this state are fine; only the cell lies outside the board, so the
    // refusal has to come from the check against the board.
    bad->Cell = CellCoord(2, 2);
    offBoard.Nodes.push_back(bad);
    WriteResource("snapshots/start-1.xml", first.ToText());
    WriteResource("snapshots/start-alternative.xml", alternative.ToText());
    // The first 80 characters alone make a document that breaks off and cannot be verified.
    WriteResource("snapshots/start-2.xml", first.ToText().substr(0, 80));
    WriteResource("snapshots/start-3.xml", offBoard.ToText());
    EXPECT_EQ(SceneController::StartStateName(4), "snapshots/start-4");
    // A negative number selects the alternative start state; others go into the name as they are.
    EXPECT_EQ(SceneController::StartStateName(-1), "snapshots/start-alternative");

    // Missing, damaged or off the board: nothing changes, not even the panels.
    SceneNode* before = &node("hall");
    LogCapture log;
    // 9 has no file, 2 is cut short and 3 verifies but names a cell off the board.
    for (int n : {9, 2, 3}) {
        EXPECT_FALSE(controller_->LoadNumberedSnapshot(n)) << n;
        EXPECT_EQ(Capture(), board) << n;
        EXPECT_EQ(&node("hall"), before) << n;
    }
    EXPECT_TRUE(log.Contains("start-2.xml", LogLevel::Error));
    EXPECT_TRUE(log.Contains("start-3.xml", LogLevel::Error));

    ASSERT_TRUE(controller_->LoadNumberedSnapshot(1));
    EXPECT_EQ(StackAt({1, 1}), (std::vector<std::string>{"hall"}));
    // The state lists only hall, so the stack built earlier in (1, 0) is gone, while panels
    // without a record still exist in their starting condition.
    EXPECT_TRUE(StackAt({1, 0}).empty());
    EXPECT_EQ(ContentOf("hall"), "hall-other");
    EXPECT_EQ(ContentOf("cellar"), "cellar-plain") << "a rebuilt level";
    EXPECT_EQ(controller_->GetFocusedNode(), &node("hall"));
    ASSERT_TRUE(controller_->LoadNumberedSnapshot(-1));
    EXPECT_EQ(controller_->GetMode(), SceneMode::Closeup);
    RestoreResources();
}

TEST_F(SavesTest, SnapshotAssetsAreReadWithoutChecksumAndTheirFaultsAreCaught) {
    BuildBoard();
    const std::string board = Capture();
    // Handwritten and without a checksum. The empty content selects the panel's first one, and the
    // cell is written as "0;1".
    WriteResource("snapshots/plain.xml",
                  "<snapshot mode=\"Board\" focus=\"box\">\n<nodes>\n"
                  "<node id=\"box\" content=\"\" on-board=\"true\" cell=\"0;1\"><states/></node>\n"
                  "</nodes>\n</snapshot>\n");
    WriteResource(
        "snapshots/broken.xml",
        "<snapshot mode=\"Board\">\n<nodes>\n<node id=\"box\" content=\"\" on-board=\"true\"");
    // Well-formed XML with a different root element. It must be refused, not read as a snapshot
    // without records, which would clear the board.
    WriteResource("snapshots/other.xml", "<level id=\"x\"/>");
    LogCapture log;
    EXPECT_FALSE(controller_->LoadSnapshotAsset("snapshots/none"));
    EXPECT_FALSE(controller_->LoadSnapshotAsset("snapshots/broken"));
    EXPECT_TRUE(log.Contains("broken.xml", LogLevel::Error));
    EXPECT_TRUE(log.Contains("line 3", LogLevel::Error));
    EXPECT_FALSE(controller_->LoadSnapshotAsset("snapshots/other"))
        << "another document empties nothing";
    EXPECT_EQ(Capture(), board);

    ASSERT_TRUE(controller_->LoadSnapshotAsset("snapshots/plain"));
    EXPECT_EQ(StackAt({0, 1}), (std::vector<std::string>{"box"}));
    // Hall stood here and has no record in the asset, so loading takes it off the board.
    EXPECT_TRUE(StackAt({0, 0}).empty());
    EXPECT_EQ(controller_->GetFocusedNode(), &node("box"));
    RestoreResources();
}

}  // namespace
}  // namespace game
