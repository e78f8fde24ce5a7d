// One panel: its content, its states, its relations shown as frame sides, its
// placement and neighbours, and the notifications it raises, in order.
#include "scene/SceneNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/HotspotElement.h"
#include "content/ResourceRefElement.h"
#include "content/ScriptBinding.h"
#include "engine/Debug.h"
#include "presentation/NodeView.h"
#include "scene/NodeLayerStack.h"
#include "scene/tests/SceneTestSupport.h"

namespace game {
namespace {

using testing::BoardTest;

// Writes one line per notification, in the order they come.
class Recorder : public ISceneNodeListener {
public:
    explicit Recorder(std::vector<std::string>& log, std::string name = "") : log_(log), name_(std::move(name)) {}
    void OnContentChanged(SceneNode& n) override { Write("content changed", n); }
    void OnNodeChanged(SceneNode& n) override { Write("node changed", n); }
    void OnContentSet(SceneNode& n) override { Write("content set", n); }
    void OnStatesChanged(SceneNode& n) override { Write("states changed", n); }
    void OnRelationsChanged(SceneNode& n) override { Write("relations changed", n); }
    void OnPlacementChanged(SceneNode& n) override { Write("placement changed", n); }
    void OnPlaybackStarted(SceneNode& n, DrawableElement&) override { Write("playback started", n); }

private:
    void Write(const char* what, SceneNode& n) {
        log_.push_back((name_.empty() ? "" : name_ + ": ") + what + " " + n.GetDefinition()->GetName());
    }
    std::vector<std::string>& log_;
    std::string name_;
};

class SceneNodeTest : public BoardTest {
protected:
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(log_);
        return taken;
    }
    RelationElement* Relation(const char* id) { return Find<RelationElement>(id); }
    const std::set<int>& Hidden(const char* id) { return node(id).GetHiddenFrameSides(); }
    const std::set<int>& Marked(const char* id) { return node(id).GetMarkedFrameSides(); }

    std::vector<std::string> log_;
};

using Lines = std::vector<std::string>;

TEST_F(SceneNodeTest, InitialisingShowsTheInitialContentAndDefaultStates) {
    SceneNode& a = node("a");
    EXPECT_TRUE(a.IsInitialised());
    EXPECT_EQ(a.GetContent(), Find<ContentElement>("a-shut"));
    EXPECT_EQ(a.GetContentAncestor(), Find<SceneContentElement>("a-shut"));
    // Layer variables first, then plain ones; a variable without values has
    // no state.
    std::vector<std::string> order;
    for (const auto& [variable, value] : a.GetStates()) order.push_back(variable->GetName() + "=" + value->GetName());
    EXPECT_EQ(order, (Lines{"a-glow=a-glow-dim", "a-lit=a-lit-no"}));
    EXPECT_EQ(a.GetStateValue(Find<StyleElement>("a-empty")), nullptr);

    // A second Initialise changes nothing.
    a.ApplyState(Find<StyleElement>("a-lit"), Find<RuleList>("a-lit-yes"));
    Recorder recorder(log_);
    a.AddListener(&recorder);
    a.Initialise();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(a.GetStateValue(Find<StyleElement>("a-lit")), Find<RuleList>("a-lit-yes"));
    a.RemoveListener(&recorder);
}

TEST_F(SceneNodeTest, BehavioursAreResetWithTheStatesAndEvaluatedInEveryPass) {
    // Initialising b reset its behaviour with b's definition and let it
    // evaluate once.
    EXPECT_EQ(testing::AnswerBehaviour::resets, 1);
    EXPECT_EQ(testing::AnswerBehaviour::evaluated, 1);
    SceneNode& b = node("b");
    EXPECT_FALSE(b.EvaluateBehaviours());
    testing::AnswerBehaviour::changed = true;
    EXPECT_TRUE(b.EvaluateBehaviours());
    EXPECT_FALSE(b.EvaluateBehaviours());  // the change was taken
    EXPECT_EQ(testing::AnswerBehaviour::evaluated, 4);
    EXPECT_FALSE(node("a").EvaluateBehaviours());  // a has no binding
    EXPECT_EQ(testing::AnswerBehaviour::evaluated, 4);
}

TEST_F(SceneNodeTest, ContentOfAnotherPanelIsNeverShown) {
    SceneNode& a = node("a");
    a.SetContent(Find<ContentElement>("b-plain"));
    EXPECT_EQ(a.GetContent(), Find<ContentElement>("b-plain"));
    EXPECT_EQ(a.GetCurrentContent(), nullptr);
    EXPECT_EQ(a.GetContentAncestor(), nullptr);
    EXPECT_TRUE(a.GetContentRelations().empty());
    // The panel's own definition stands for its initial content, which
    // becomes the content.
    a.SetContent(def("a"));
    EXPECT_EQ(a.GetCurrentContent(), Find<ContentElement>("a-shut"));
    EXPECT_EQ(a.GetContent(), Find<ContentElement>("a-shut"));
    EXPECT_EQ(a.GetContentRelations().size(), 6u);
    a.SetContent(nullptr);
    EXPECT_EQ(a.GetCurrentContent(), nullptr);
    // A reference to the panel's resource stands for its definition in turn.
    auto reference = std::make_shared<ResourceRefElement>();
    def("a")->AddChild(reference);
    EXPECT_EQ(reference->GetParentDefinition(), def("a"));
    a.SetContent(reference.get());
    EXPECT_EQ(a.GetCurrentContent(), Find<ContentElement>("a-shut"));
    EXPECT_EQ(a.GetContent(), Find<ContentElement>("a-shut"));
    EXPECT_EQ(ResourceRefElement().GetParentDefinition(), nullptr);
}

TEST_F(SceneNodeTest, SetContentNotifiesSetThenChanged) {
    SceneNode& a = node("a");
    Recorder recorder(log_);
    a.AddListener(&recorder);
    a.SetContent(Find<ContentElement>("a-open"));
    EXPECT_EQ(Take(), (Lines{"content set a", "content changed a"}));
    EXPECT_EQ(a.GetMainStack().GetContent(), Find<ContentElement>("a-open"));
    a.RemoveListener(&recorder);
}

TEST_F(SceneNodeTest, ApplyingStates) {
    SceneNode& a = node("a");
    auto* lit = Find<StyleElement>("a-lit");
    auto* glow = Find<StyleElement>("a-glow");
    Recorder recorder(log_);
    a.AddListener(&recorder);

    // The same value again still tells the listeners.
    a.ApplyState(lit, Find<RuleList>("a-lit-no"));
    EXPECT_EQ(Take(), (Lines{"states changed a"}));

    // A variable of another panel, or none, is warned about and left out.
    {
        engine::LogCapture capture;
        a.ApplyState(Find<StyleElement>("b-lit"), Find<RuleList>("b-lit-yes"));
        a.ApplyState(nullptr, Find<RuleList>("a-lit-yes"));
        EXPECT_EQ(capture.Count(), 2);
    }
    EXPECT_EQ(a.GetStateValue(Find<StyleElement>("b-lit")), nullptr);
    EXPECT_EQ(a.GetStateValue(lit), Find<RuleList>("a-lit-no"));
    Take();

    // Changes in their order; a null value leaves the variable as it is.
    SceneNode::StateTable changes;
    changes.Set(glow, Find<RuleList>("a-glow-bright"));
    changes.Set(lit, nullptr);
    a.ApplyStates(changes, false);
    EXPECT_EQ(a.GetStateValue(glow), Find<RuleList>("a-glow-bright"));
    EXPECT_EQ(a.GetStateValue(lit), Find<RuleList>("a-lit-no"));

    // Reset clears the others.
    SceneNode::StateTable only;
    only.Set(lit, Find<RuleList>("a-lit-yes"));
    a.ApplyStates(only, true);
    EXPECT_EQ(a.GetStates().Count(), 1);
    EXPECT_EQ(a.GetStateValue(glow), nullptr);

    // While the rules read the states, applying is an error, logged; the
    // change is made all the same.
    a.BeginStateRead();
    {
        engine::LogCapture capture;
        a.ApplyState(lit, Find<RuleList>("a-lit-no"));
        EXPECT_EQ(capture.Count(), 1);
    }
    a.EndStateRead();
    EXPECT_EQ(a.GetStateValue(lit), Find<RuleList>("a-lit-no"));
    EXPECT_EQ(a.GetStateReadCount(), 0);
    a.RemoveListener(&recorder);
}

TEST_F(SceneNodeTest, WatchedValues) {
    // a watches a-lit-yes (first goal) and a-glow-bright (second).
    SceneNode& a = node("a");
    EXPECT_FALSE(a.IsFirstGoalHeld());
    EXPECT_FALSE(a.IsSecondGoalHeld());
    a.ApplyState(Find<StyleElement>("a-lit"), Find<RuleList>("a-lit-yes"));
    EXPECT_TRUE(a.IsFirstGoalHeld());
    a.ApplyState(Find<StyleElement>("a-glow"), Find<RuleList>("a-glow-bright"));
    EXPECT_TRUE(a.IsSecondGoalHeld());
    EXPECT_FALSE(a.IsFirstGoalHeld());  // the second wins
    EXPECT_FALSE(node("b").IsFirstGoalHeld());
}

TEST_F(SceneNodeTest, HeldRelationsHideSidesUntilTheLastGoes) {
    SceneNode& a = node("a");
    SceneNode& b = node("b");
    Recorder recorder(log_);
    a.AddListener(&recorder);
    const int right = static_cast<int>(RelationKind::ColumnAfter);
    const int left = static_cast<int>(RelationKind::ColumnBefore);

    // Two relations on a's right side.
    const std::vector<RelationElement*> both{Relation("a-left-of-b"), Relation("a-lit-by-b")};
    a.SetRelations(&both, nullptr);
    b.SetRelations(&both, nullptr);
    EXPECT_EQ(Take(), (Lines{"relations changed a"}));
    EXPECT_EQ(Hidden("a"), (std::set<int>{right}));
    EXPECT_EQ(a.GetHeldCount(RelationKind::ColumnAfter), 2);
    // b is the target: the opposite side.
    EXPECT_EQ(Hidden("b"), (std::set<int>{left}));

    const std::vector<RelationElement*> one{Relation("a-lit-by-b")};
    a.SetRelations(&one, nullptr);
    EXPECT_EQ(Hidden("a"), (std::set<int>{right}));
    EXPECT_EQ(a.GetHeldRelations(), one);

    // The same sets again: no change, no notification.
    a.SetRelations(&one, nullptr);
    EXPECT_TRUE(Take() == Lines{"relations changed a"});

    a.SetRelations(nullptr, nullptr);
    EXPECT_TRUE(Hidden("a").empty());
    EXPECT_EQ(a.GetHeldCount(RelationKind::ColumnAfter), 0);
    EXPECT_EQ(Take(), (Lines{"relations changed a"}));
    a.RemoveListener(&recorder);
}

TEST_F(SceneNodeTest, PossibleActionsMarkSidesAndAKindWithoutSideMarksNone) {
    SceneNode& a = node("a");
    SceneNode& c = node("c");
    const std::vector<RelationElement*> possible{Relation("a-above-c"), Relation("a-never-b"),
                                                 Relation("a-holds-b")};
    a.SetRelations(nullptr, &possible);
    c.SetRelations(nullptr, &possible);
    EXPECT_EQ(Marked("a"), (std::set<int>{static_cast<int>(RelationKind::RowAfter),
                                          static_cast<int>(RelationKind::Contain)}));
    // On c, a-above-c is seen from below; the others do not target c, so
    // they keep their own kind.
    EXPECT_EQ(Marked("c"), (std::set<int>{static_cast<int>(RelationKind::RowBefore),
                                          static_cast<int>(RelationKind::Contain)}));
    EXPECT_EQ(a.GetPossibleActions(), possible);
    EXPECT_EQ(a.GetPossibleCount(RelationKind::None), 0);

    a.DropPossibleAction(Relation("a-above-c"));
    EXPECT_EQ(Marked("a"), (std::set<int>{static_cast<int>(RelationKind::Contain)}));
    a.SetRelations(nullptr, nullptr);
    EXPECT_TRUE(Marked("a").empty());
}

TEST_F(SceneNodeTest, TheContainerOfAHeldContainRelationIsLocked) {
    SceneNode& a = node("a");
    EXPECT_FALSE(a.IsLocked());
    const std::vector<RelationElement*> held{Relation("a-holds-b")};
    a.SetRelations(&held, nullptr);
    EXPECT_TRUE(a.IsLocked());
    // The contained panel sees the relation from the other side: attach.
    node("b").SetRelations(&held, nullptr);
    EXPECT_FALSE(node("b").IsLocked());
    a.SetRelations(nullptr, nullptr);
    EXPECT_FALSE(a.IsLocked());
}

TEST_F(SceneNodeTest, PlacementNotifications) {
    SceneNode& a = node("a");
    SceneNode& b = node("b");
    SceneNode& c = node("c");
    Recorder recorder(log_);
    a.AddListener(&recorder);

    a.SetPlaced(true);
    a.SetPlaced(true);
    EXPECT_EQ(Take(), (Lines{"placement changed a"}));
    EXPECT_TRUE(a.IsOnBoard());
    EXPECT_TRUE(a.GetView()->gameObject()->activeSelf());
    a.SetPlaced(false);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(a.GetView()->gameObject()->activeSelf());

    // Adding a contained panel notifies, removing it does not.
    a.AddContained(&b);
    EXPECT_EQ(Take(), (Lines{"placement changed a"}));
    EXPECT_TRUE(a.IsContained(&b));
    a.RemoveContained(&b);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(a.IsContained(&b));

    // Adding an attached panel does not notify, removing it does.
    a.AddAttached(&c);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(a.IsAttached(&c));
    a.RemoveAttached(&c);
    EXPECT_EQ(Take(), (Lines{"placement changed a"}));
    a.RemoveListener(&recorder);
}

TEST_F(SceneNodeTest, AContainedPanelCarriesTheHoldersListenerWhileInside) {
    SceneNode& a = node("a");
    SceneNode& b = node("b");
    const std::size_t before = log_.size();
    a.AddContained(&b);
    a.AddContained(&node("c"));
    b.SetContent(Find<ContentElement>("b-odd"));  // told to a's neighbour listener: a stays unlocked
    EXPECT_FALSE(a.IsLocked());
    a.ClearContained();
    EXPECT_TRUE(a.GetContained().empty());
    EXPECT_EQ(log_.size(), before);
}

TEST_F(SceneNodeTest, BoardPositionAndFlags) {
    SceneNode& a = node("a");
    EXPECT_EQ(a.GetBoardPosition(), CellCoord(0, 0));
    a.SetBoardRect(true, 1.0f, 0.5f, engine::Rect(33, 383, 350, 350));
    EXPECT_EQ(a.GetBoardPosition(), CellCoord(1.0f, 0.5f));
    EXPECT_TRUE(a.IsShownInCell());
    EXPECT_TRUE(a.GetView()->IsInCell());
    EXPECT_EQ(a.GetViewRect(), engine::Rect(0, 0, 350, 350));
    a.SetBoardPosition(false, 0.25f, 0.25f);
    EXPECT_FALSE(a.IsShownInCell());
    EXPECT_FALSE(a.GetView()->IsInCell());

    a.SetFlag(5, true);
    a.SetFlag(9, true);
    EXPECT_TRUE(a.HasFlag(5));
    EXPECT_TRUE(a.HasFlag(9));
    EXPECT_TRUE(a.GetView()->GetFrameGraphic()->GetNodeFlag5());
    a.SetFlag(5, false);
    EXPECT_FALSE(a.HasFlag(5));
    EXPECT_FALSE(a.GetView()->GetFrameGraphic()->GetNodeFlag5());

    a.SetFrameStyle(true);
    EXPECT_TRUE(a.GetView()->GetFrameStyle());
}

TEST_F(SceneNodeTest, ListenersMayChangeTheListWhileTold) {
    SceneNode& a = node("a");
    // The first listener removes the second and adds a third: the second is
    // not told any more, the third only from the next notification on.
    Recorder second(log_, "second");
    Recorder third(log_, "third");
    struct Changer : ISceneNodeListener {
        SceneNode* node = nullptr;
        ISceneNodeListener* remove = nullptr;
        ISceneNodeListener* add = nullptr;
        void OnPlacementChanged(SceneNode&) override {
            if (remove != nullptr) node->RemoveListener(remove);
            if (add != nullptr) node->AddListener(add);
            remove = add = nullptr;
        }
    } first;
    first.node = &a;
    first.remove = &second;
    first.add = &third;
    a.AddListener(&first);
    a.AddListener(&second);
    a.AddContained(&node("b"));
    EXPECT_TRUE(Take().empty());
    a.RemoveAttached(&node("c"));
    EXPECT_EQ(Take(), (Lines{"third: placement changed a"}));

    // A listener that removes itself while told.
    struct SelfRemover : ISceneNodeListener {
        int told = 0;
        void OnPlacementChanged(SceneNode& n) override {
            ++told;
            n.RemoveListener(this);
        }
    } self;
    a.AddListener(&self);
    a.RemoveAttached(&node("c"));
    a.RemoveAttached(&node("c"));
    EXPECT_EQ(self.told, 1);
    a.RemoveListener(&first);
    a.RemoveListener(&third);
}

TEST_F(SceneNodeTest, OfferedHotspotsFollowTheContentAndTheirConditions) {
    SceneNode& c = node("c");
    // Only the tap hotspot is offered while c-go is no; the view shows it.
    const std::vector<HotspotElement*> tap{Find<HotspotElement>("c-tap")};
    EXPECT_EQ(c.GetPendingHotspots(), tap);
    EXPECT_EQ(c.GetView()->GetHotspots(), tap);
    EXPECT_FALSE(c.StartFirstAutomaticHotspot());  // a tap hotspot waits for the player
    EXPECT_EQ(c.GetContent(), Find<ContentElement>("c-plain"));
    // A content without hotspots offers none, and the view drops them.
    c.SetContent(Find<ContentElement>("c-far"));
    EXPECT_TRUE(c.GetPendingHotspots().empty());
    EXPECT_FALSE(c.HasHotspots());
}

TEST_F(SceneNodeTest, AnAutomaticHotspotWithoutDurationSwitchesTheContentAtOnce) {
    SceneNode& c = node("c");
    Recorder recorder(log_);
    c.AddListener(&recorder);
    c.ApplyState(Find<StyleElement>("c-go"), Find<RuleList>("c-go-now"));
    EXPECT_EQ(Take(), (Lines{"states changed c", "content set c", "content changed c"}));
    EXPECT_EQ(c.GetContent(), Find<ContentElement>("c-far"));
    EXPECT_FALSE(c.IsBusy());
    EXPECT_EQ(controller_->GetAutosaveCountdown(), SceneController::AutosaveDelayFrames);
    c.RemoveListener(&recorder);
}

TEST_F(SceneNodeTest, AHotspotWithADurationPlaysOnThePanelUntilItsMoveEnds) {
    SceneNode& c = node("c");
    auto* play = Find<HotspotElement>("c-play");
    Recorder recorder(log_);
    c.AddListener(&recorder);
    c.ApplyState(Find<StyleElement>("c-go"), Find<RuleList>("c-go-wait"));
    EXPECT_EQ(Take(), (Lines{"states changed c", "placement changed c", "content set c", "content changed c"}));
    EXPECT_TRUE(c.IsBusy());
    EXPECT_FALSE(c.IsSettled());
    EXPECT_EQ(c.GetContent(), play);
    EXPECT_EQ(c.GetCurrentContent(), play);
    EXPECT_EQ(c.GetContentAncestor(), nullptr);  // busy
    EXPECT_TRUE(c.GetContentRelations().empty());
    EXPECT_TRUE(play->GetPath().IsRunning());
    EXPECT_EQ(controller_->GetAutosaveCountdown(), 0);

    // The panel's ticks move it: 120 ms of content are 100 ms of move.
    c.Tick(1, 1000);
    c.Tick(2, 1060);
    EXPECT_TRUE(c.IsBusy());
    c.Tick(3, 1100);
    EXPECT_FALSE(c.IsBusy());
    EXPECT_EQ(c.GetContent(), Find<ContentElement>("c-far"));
    EXPECT_EQ(controller_->GetAutosaveCountdown(), SceneController::AutosaveDelayFrames);
    EXPECT_EQ(Take(), (Lines{"content set c", "content changed c"}));
    c.RemoveListener(&recorder);
}

TEST_F(SceneNodeTest, AHotspotWithoutTargetLeavesThePanelWithoutContent) {
    SceneNode& c = node("c");
    c.ApplyState(Find<StyleElement>("c-go"), Find<RuleList>("c-go-lost"));
    EXPECT_TRUE(c.IsBusy());
    EXPECT_EQ(c.GetContent(), Find<ContentElement>("c-lost"));
    c.Tick(1, 500);
    c.Tick(2, 520);
    EXPECT_FALSE(c.IsBusy());
    EXPECT_EQ(c.GetContent(), nullptr);
    EXPECT_EQ(c.GetCurrentContent(), nullptr);
}

TEST_F(SceneNodeTest, ADestroyedPanelIsNoLongerTicked) {
    IntervalTicker& ticker = controller_->GetTicker();
    ticker.Start();
    ticker.Update();
    node("a").AddContained(&node("b"));
    node("c").AddAttached(&node("b"));
    controller_->DestroyNode(*def("b"));
    EXPECT_EQ(controller_->FindNode(def("b")), nullptr);
    // No panel keeps the one that went, and the ticker can go on.
    EXPECT_TRUE(node("a").GetContained().empty());
    EXPECT_TRUE(node("c").GetAttached().empty());
    ticker.Update();
    EXPECT_EQ(board().GetNodes().size(), 2u);

    // DestroyView alone also takes the panel off the ticker.
    node("c").DestroyView();
    EXPECT_EQ(node("c").GetView(), nullptr);
    ticker.Update();
    node("c").SetPlaced(true);  // without a view: nothing to show, no failure
    EXPECT_TRUE(node("c").IsOnBoard());
}

}  // namespace
}  // namespace game
