// The rules engine of the play scene. It keeps every panel in creation order
// and answers what the content asks about them: whether a condition holds
// now (state conditions, condition groups, rules used as conditions),
// whether a relation between two panels holds (grid adjacency, attachment,
// containment), and which actions may be performed now and by or on which
// panel. At the end of every fixed-point pass it hands each panel its held
// relations and possible actions, which the panel shows on its frame.
//
// Missing pieces make a question fail rather than raise: no target, no
// panel, an unset cell, an unknown placement kind, mode or relation kind.
//
// Once per scene tick, when something changed, the fixed-point pass
// (RunToFixpoint) fires the rules of every panel's current state values
// until none fires, lets the panels re-evaluate until none reports a change,
// advances the scene mode when the level's goal for it holds and works out
// the held relations and possible actions afresh.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/ConditionElement.h"
#include "content/IConditionEvaluator.h"
#include "engine/OrderedDictionary.h"
#include "foundation/CellCoord.h"
#include "foundation/RelationKind.h"
#include "scene/ISceneListener.h"
#include "scene/ISceneNodeListener.h"

namespace game {

class ContentElement;
class DebugLogger;
class HotspotElement;
class NodeDefinition;
class RelationElement;
class RuleElement;
class RuleList;
class SceneController;
class SceneNode;

class RuleBoard : public IConditionEvaluator {
public:
    using RelationList = std::vector<RelationElement*>;

    // Enabled and clean; registers its controller listener with the
    // controller, which must outlive the board or drop it first.
    explicit RuleBoard(SceneController& controller);
    // Takes its listeners off the controller and off every panel it holds.
    ~RuleBoard() override;
    RuleBoard(const RuleBoard&) = delete;
    RuleBoard& operator=(const RuleBoard&) = delete;

    // ---- Panels ------------------------------------------------------------------

    // Appends the panel and listens to it.
    void AddNode(SceneNode& node);
    // Takes it out and stops listening to it.
    void RemoveNode(SceneNode& node);
    const std::vector<SceneNode*>& GetNodes() const { return nodes_; }
    // The first panel, in list order, whose definition is the same element;
    // null when none.
    SceneNode* GetNode(const ContentElement* definition) const;

    // ---- Dirty flag --------------------------------------------------------------

    bool IsEnabled() const { return enabled_; }
    // Changes only when the value differs; switching on marks the board dirty.
    void SetEnabled(bool value);
    // Sets dirty when enabled; a disabled board is never marked.
    void MarkDirty();
    bool IsDirty() const { return dirty_; }

    // ---- Conditions --------------------------------------------------------------

    // A null condition holds; a state condition is its test exclusive-or its
    // negation; a group combines its children; any other element fails.
    bool EvaluateCondition(ConditionElement* condition);
    bool EvaluateCondition(ConditionElement& condition) override { return EvaluateCondition(&condition); }
    // A null or empty list holds, whatever the mode. Any: the first that
    // holds; all: the first that fails; expression: every condition is
    // evaluated and its result stored under its name (a later one of the
    // same name wins), then the expression decides. Any other mode fails.
    bool EvaluateConditionList(const ConditionSet::ConditionList* conditions, ConditionNameTable* names,
                               ConditionMode mode, const ConditionExpression* expression);
    // The rule's conditions as a list; a null rule holds.
    bool EvaluateRule(RuleElement* rule);
    // The placement test and the test of the target's class, without the
    // negation.
    bool EvaluateStateCondition(StateCondition& condition);
    bool TestPlacement(NodeDefinition* definition, StateConditionKind kind, bool pointedOnly, CellCoord cell);
    // The element's condition; true when it has none (or for no element).
    bool EvaluateRelationCondition(RelationElement* relation);
    bool EvaluateHotspotCondition(HotspotElement* hotspot);

    // ---- Relations ---------------------------------------------------------------

    // The grid relation from the cell of a to the cell of b: RowBefore,
    // RowAfter, ColumnAfter or ColumnBefore for neighbours, None otherwise
    // (the same cell, a diagonal, farther, or either in no cell).
    RelationKind GetAdjacency(NodeDefinition* a, NodeDefinition* b);
    bool RelationHolds(RelationElement* relation);
    // checkSource: the owner panel shows the content that declares the
    // relation. checkTarget: the target panel shows one of the contents the
    // relation accepts (or a hotspot of one, when the relation allows it).
    // Then the relation's condition must hold.
    bool CanPerform(RelationElement* relation, bool checkSource, bool checkTarget);
    // New lists of the panel's content relations that hold, or that can be
    // performed, in list order.
    RelationList GetHeldRelations(SceneNode& node);
    RelationList GetPerformableRelations(SceneNode& node);
    // Works out the held relations and possible actions of every panel and
    // hands them out (SceneNode::SetRelations).
    void UpdatePossibleActions();

    // The listener the board registers on every panel; the fixed-point pass
    // takes it off the panels while it runs.
    ISceneNodeListener& GetNodeListener() { return nodeListener_; }

    // ---- The fixed-point pass ----------------------------------------------------

    // Nothing unless dirty. The board's panel listener is off every panel
    // while it runs and back on each afterwards, also when a step raises.
    // A pass whose panels still report changes after MaxPassRounds rounds
    // stops with an error line instead of holding the frame.
    void RunToFixpoint();
    // One propagation: steps with one set of fired rules until a step
    // collects nothing. A rule fires at most once per propagation; meeting
    // it again is warned about and ends the cycle.
    void PropagateRules();
    // Steps from here on with the given fired rules; every step ends with
    // the mode check, the innermost first.
    void PropagateStep(std::vector<RuleElement*>& fired);
    // Flag A needs a free panel (alone in a board cell), whatever invert
    // says; otherwise the rule's conditions exclusive-or invert.
    bool RuleApplies(RuleElement* rule, bool free, bool invert);
    // Sets the next scene mode when the goal of the current one holds. A
    // goal that belongs to no panel is warned about and passed over.
    void CheckModeProgress();

    static constexpr int MaxPassRounds = 100;

    static DebugLogger& Logger();

    // Conditions nested deeper than this (a rule whose condition comes back
    // to the rule, through relations or other rules) fail with an error
    // instead of recursing without end.
    static constexpr int MaxConditionDepth = 64;

private:
    class NodeListener : public ISceneNodeListener {
    public:
        explicit NodeListener(RuleBoard& board) : board_(board) {}
        void OnContentChanged(SceneNode& node) override;
        void OnNodeChanged(SceneNode& node) override;
        void OnStatesChanged(SceneNode& node) override;

    private:
        RuleBoard& board_;
    };

    class ControllerListener : public ISceneListener {
    public:
        explicit ControllerListener(RuleBoard& board) : board_(board) {}
        void OnHoverChanged(SceneController& controller, SceneNode* node) override;
        void OnBoardChanged(SceneController& controller) override;

    private:
        RuleBoard& board_;
    };

    // Guards the depth of nested condition evaluations.
    class DepthGuard;
    // Takes the panel listener off for the length of a pass.
    class ListenerDetach;

    // What one panel's current values give to the step: forward rules that
    // apply and reversible rules that fail back to their own value.
    void CollectRules(SceneNode& node, std::vector<RuleElement*>& fired, std::vector<RuleList*>& collected);
    // Applies one collected value to its panel; a value of no panel of the
    // scene is warned about and passed over.
    void ApplyCollected(RuleList& value);

    // The list position of the first panel whose definition is the same
    // element; the panel count when there is none.
    std::size_t IndexOfDefinition(const ContentElement* definition) const;
    // The index follows the list: rebuilt when a panel goes, so that a pass
    // finds a relation's panels without scanning the list.
    void RebuildIndex();

    NodeListener nodeListener_;
    ConditionText conditionText_;
    std::vector<SceneNode*> nodes_;
    // Definition id (elements are the same when their ids are) to the first
    // list position that has it.
    std::unordered_map<std::string, std::size_t, engine::TransparentStringHash, std::equal_to<>> indexById_;
    SceneController& controller_;
    ControllerListener controllerListener_;
    bool enabled_ = true;
    bool dirty_ = false;
    int depth_ = 0;
    bool depthReported_ = false;
    // Per panel (by list position), the lists UpdatePossibleActions fills;
    // kept so that a pass allocates nothing once they have grown.
    std::vector<RelationList> heldScratch_;
    std::vector<RelationList> possibleScratch_;
    // Stands for the name table of an expression list that has none.
    ConditionNameTable scratchNames_;
    // The rules fired in the running propagation, and the values a step
    // collected in order of first insertion; kept so that a pass allocates
    // nothing once they have grown.
    std::vector<RuleElement*> fired_;
    std::vector<RuleList*> collected_;
};

}  // namespace game
