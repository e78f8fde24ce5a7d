// Who hears of the scene's changes: the controller's scene listeners in
// registration order, with each slot raised where the scene changes, and
// listeners that leave while they are told; and the snapshot history that a
// tool keeps over the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "scene/RuleBoard.h"
#include "scene/SnapshotHistory.h"
#include "scene/VariantWatchers.h"
#include "scene/tests/PlayTestSupport.h"

namespace game {
namespace {

using testing::PlayTest;

// Writes what it hears into a shared journal, as "name.slot(panel)".
class Recorder : public ISceneListener {
public:
    // The journal is held by reference, so it must outlive the recorder. Recorders that share one
    // journal leave a single list in which the order between listeners can be read.
    Recorder(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}

    void OnFocusChanged(SceneController& controller, SceneNode* node) override {
        (void)controller;
        Write("focus", node);
    }
    void OnHoverChanged(SceneController& controller, SceneNode* node) override {
        (void)controller;
        Write("hover", node);
    }
    void OnBoardChanged(SceneController& controller) override {
        Write("board", nullptr);
        // The line is written before the hook runs, so a listener that removes itself in the hook
        // has still logged this call.
        if (onBoard)
            onBoard(controller);
    }
    void OnNodeAdded(SceneController& controller, SceneNode& node) override {
        (void)controller;
        Write("added", &node);
    }
    void OnNodeRemoved(SceneController& controller, SceneNode& node) override {
        (void)controller;
        Write("removed", &node);
    }

    std::function<void(SceneController&)> onBoard;

private:
    // A null node leaves out the parentheses: a focus on b gives "r.focus(b)", a cleared focus
    // gives "r.focus".
    void Write(const char* slot, const SceneNode* node) {
        std::string line = name_ + "." + slot;
        if (node != nullptr)
            line += "(" + node->GetDefinition()->GetName() + ")";
        journal_.push_back(line);
    }

    std::string name_;
    std::vector<std::string>& journal_;
};

// The lines of the journal that start with the prefix.
std::vector<std::string> Only(const std::vector<std::string>& journal, const std::string& prefix) {
    std::vector<std::string> lines;
    for (const std::string& line : journal) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test that does not scan the rest.
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

class ListenerController : public SceneController {
public:
    const RegistrationList<ISceneListener>& Listeners() const { return listeners_; }
};

TEST_F(PlayTest, TheRuleBoardListensFirstAndTheVariantSelectorSecond) {
    engine::GameObject* go =
        engine::GameObject::CreateWithRect("second controller", controller_->transform()->parent());
    auto* controller = go->AddComponent<ListenerController>();
    controller->Init(350.0f, 350.0f);
    // The sound director's listener, once it has one, comes after these.
    ASSERT_GE(controller->Listeners().size(), 2u);
    // The cast only shows that the first listener is not the variant selector's. That it belongs
    // to the rule board is shown by its effect below.
    EXPECT_EQ(dynamic_cast<VariantListenerHandler*>(controller->Listeners()[0]), nullptr);
    EXPECT_NE(dynamic_cast<VariantListenerHandler*>(controller->Listeners()[1]), nullptr);
    // The first is the rule board's: a board change marks the rules dirty.
    controller->GetRuleBoard().SetEnabled(true);
    // The run leaves the rules clean, so the dirty mark checked at the end can only come from the
    // call to the listener.
    controller->GetRuleBoard().RunToFixpoint();
    ASSERT_FALSE(controller->GetRuleBoard().IsDirty());
    controller->Listeners()[0]->OnBoardChanged(*controller);
    EXPECT_TRUE(controller->GetRuleBoard().IsDirty());
}

TEST_F(PlayTest, EachSlotIsRaisedWhereTheSceneChanges) {
    std::vector<std::string> journal;
    Recorder recorder("r", journal);
    controller_->AddListener(&recorder);
    controller_->LoadLevel(level_.get());
    EXPECT_EQ(Only(journal, "r.added"),
              (std::vector<std::string>{"r.added(a)", "r.added(b)", "r.added(c)", "r.added(d)"}));
    journal.clear();
    Place("b", {1, 1});
    EXPECT_EQ(Only(journal, "r.board"), std::vector<std::string>{"r.board"});
    controller_->SetFocusNode(&node("b"));
    controller_->SetFocusNode(nullptr);
    EXPECT_EQ(Only(journal, "r.focus"), (std::vector<std::string>{"r.focus(b)", "r.focus"}));
    journal.clear();
    // Loading again has to take down the nodes of the previous load, which raises one removal for
    // each of the four.
    controller_->LoadLevel(level_.get());
    EXPECT_EQ(
        Only(journal, "r.removed"),
        (std::vector<std::string>{"r.removed(a)", "r.removed(b)", "r.removed(c)", "r.removed(d)"}));
    // The recorder is a local while the controller belongs to the fixture, so it has to be taken
    // off before it goes out of scope.
    controller_->RemoveListener(&recorder);
}

TEST_F(PlayTest, ListenersAreToldInRegistrationOrderOncePerRegistration) {
    controller_->LoadLevel(level_.get());
    std::vector<std::string> journal;
    Recorder first("1", journal), second("2", journal);
    controller_->AddListener(&first);
    controller_->AddListener(&second);
    // A second registration of the same listener is kept as an entry of its own, so it is told
    // twice per change.
    controller_->AddListener(&first);
    controller_->NotifyBoardChanged();
    EXPECT_EQ(journal, (std::vector<std::string>{"1.board", "2.board", "1.board"}));
    journal.clear();
    // Removal takes out one entry, the earliest match: 1, 2, 1 becomes 2, 1.
    EXPECT_TRUE(controller_->RemoveListener(&first));
    controller_->NotifyBoardChanged();
    EXPECT_EQ(journal, (std::vector<std::string>{"2.board", "1.board"}))
        << "the first registration went";
    EXPECT_TRUE(controller_->RemoveListener(&first));
    EXPECT_FALSE(controller_->RemoveListener(&first));
    EXPECT_TRUE(controller_->RemoveListener(&second));
}

TEST_F(PlayTest, AListenerMayLeaveWhileItIsTold) {
    controller_->LoadLevel(level_.get());
    std::vector<std::string> journal;
    Recorder leaving("leaving", journal), next("next", journal), later("later", journal);
    // The first leaves and takes the third with it; the second is still told.
    leaving.onBoard = [&](SceneController& c) {
        c.RemoveListener(&leaving);
        c.RemoveListener(&later);
    };
    controller_->AddListener(&leaving);
    controller_->AddListener(&next);
    controller_->AddListener(&later);
    // Removing entry 0 during the round must not make the walk skip entry 1, and entry 2, removed
    // before its turn, must not be called.
    controller_->NotifyBoardChanged();
    EXPECT_EQ(journal, (std::vector<std::string>{"leaving.board", "next.board"}));
    journal.clear();
    controller_->NotifyBoardChanged();
    EXPECT_EQ(journal, (std::vector<std::string>{"next.board"}));
    // A listener that leaves during a scene change is not told again in it.
    journal.clear();
    // All three listeners have left once this has run, so no removal is needed at the end of the
    // test.
    next.onBoard = [&](SceneController& c) { c.RemoveListener(&next); };
    Place("a", {0, 0});
    EXPECT_EQ(journal, (std::vector<std::string>{"next.board"}));
    Place("b", {0, 1});
    EXPECT_EQ(journal, (std::vector<std::string>{"next.board"}));
}

// ---- Snapshot history ----------------------------------------------------------------

class HistoryCounter : public ISnapshotHistoryListener {
public:
    void OnHistoryChanged(SnapshotHistory& history) override {
        (void)history;
        ++changes;
    }
    int changes = 0;
};

TEST_F(PlayTest, TheHistoryStepsBackAndForthThroughRecordedScenes) {
    StartAndSettle();
    // The second argument is the capacity. It bounds the redo list here, not the undo list, which
    // grows to two entries below.
    SnapshotHistory history(*controller_, 1);
    HistoryCounter counter;
    history.AddListener(&counter);
    EXPECT_FALSE(history.CanUndo());

    history.Record();  // a alone in (0, 0)
    Place("b", {0, 1});
    history.Record();
    Place("c", {1, 0});
    history.Record();
    // The newest record is the current scene, so three records leave two to step back to.
    EXPECT_EQ(history.UndoList.size(), 2u);
    EXPECT_EQ(counter.changes, 3);

    history.Undo();
    EXPECT_FALSE(controller_->HasCell(def("c")));
    EXPECT_TRUE(controller_->HasCell(def("b")));
    history.Undo();
    EXPECT_FALSE(controller_->HasCell(def("b")));
    EXPECT_TRUE(controller_->HasCell(def("a")));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.RedoList.size(), 1u) << "the capacity drops the oldest redo";
    // An undo with an empty list does nothing and tells nobody: three records and two undos make
    // the five changes counted next.
    history.Undo();  // nothing left
    EXPECT_EQ(counter.changes, 5);

    history.Redo();
    // Of the two scenes undone, the one with c was dropped, so redo stops at a and b and the list
    // is empty again.
    EXPECT_TRUE(controller_->HasCell(def("b")));
    EXPECT_FALSE(controller_->HasCell(def("c")));
    EXPECT_FALSE(history.CanRedo());

    // A new record drops what could be redone.
    history.Undo();
    ASSERT_TRUE(history.CanRedo());
    history.Record();
    EXPECT_FALSE(history.CanRedo());
    history.Clear();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.Current, nullptr);
    // The counter was declared after the history and is destroyed before it, so it is taken off
    // first.
    history.RemoveListener(&counter);
}

}  // namespace
}  // namespace game
