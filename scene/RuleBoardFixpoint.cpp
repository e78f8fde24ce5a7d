// The fixed-point pass of the rule board: once per scene tick, when
// something changed, the rules of every panel's current state values fire
// until none does, the panels re-evaluate their behaviours, drawable
// conditions, links and automatic hotspots until none reports a change, the
// scene mode advances when the level's goal for it holds, and the held
// relations and possible actions are worked out afresh.
#include <algorithm>
#include <string>

#include "content/ContentUtil.h"
#include "content/DocumentElement.h"
#include "content/NodeDefinition.h"
#include "content/RuleElement.h"
#include "content/StyleElement.h"
#include "engine/Debug.h"
#include "foundation/DebugLogger.h"
#include "scene/BoardCells.h"
#include "scene/RuleBoard.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"

namespace game {
namespace {

// Holds a panel's states still for the rule propagation, also when a
// condition raises.
class StateReadScope {
public:
    explicit StateReadScope(SceneNode& node) : node_(node) { node_.BeginStateRead(); }
    ~StateReadScope() { node_.EndStateRead(); }
    StateReadScope(const StateReadScope&) = delete;
    StateReadScope& operator=(const StateReadScope&) = delete;

private:
    SceneNode& node_;
};

template <class T>
bool Holds(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

std::string PathOf(const ContentElement* element) {
    return element != nullptr ? element->GetPath(1) : std::string("(none)");
}

}  // namespace

// While the pass runs, the board does not hear its own changes; whatever
// happens inside, every panel has the board's listener again afterwards.
class RuleBoard::ListenerDetach {
public:
    explicit ListenerDetach(RuleBoard& board) : board_(board) {
        for (SceneNode* node : board_.nodes_) node->RemoveListener(&board_.nodeListener_);
    }
    ~ListenerDetach() {
        for (SceneNode* node : board_.nodes_) {
            if (!node->HasListener(&board_.nodeListener_)) node->AddListener(&board_.nodeListener_);
        }
    }
    ListenerDetach(const ListenerDetach&) = delete;
    ListenerDetach& operator=(const ListenerDetach&) = delete;

private:
    RuleBoard& board_;
};

void RuleBoard::RunToFixpoint() {
    if (!dirty_) return;
    dirty_ = false;
    ListenerDetach detach(*this);

    int rounds = 0;
    bool changed = false;
    do {
        if (rounds == MaxPassRounds) {
            engine::Debug::LogError("rule board: the panels still report changes after " +
                                    std::to_string(MaxPassRounds) + " rounds of the fixed-point pass; the pass stops here");
            break;
        }
        ++rounds;
        PropagateRules();
        changed = false;
        // By index: a panel's steps may not add or remove panels, but the
        // list is read afresh each time all the same.
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            SceneNode& node = *nodes_[i];
            changed |= node.EvaluateBehaviours();
            node.ApplyDrawableConditions(*this);
            node.UpdateLinks();
            changed |= node.StartFirstAutomaticHotspot();
        }
    } while (changed);

    if (controller_.GetMode() == SceneMode::Prologue) CheckModeProgress();
    UpdatePossibleActions();
}

void RuleBoard::PropagateRules() {
    fired_.clear();
    PropagateStep(fired_);
}

// Each step scans the whole board against the states of the step before,
// then applies what it collected; a step that collects nothing ends the
// propagation. The mode check that closes every step runs afterwards, the
// innermost step's first, once per step (as the steps nest).
void RuleBoard::PropagateStep(std::vector<RuleElement*>& fired) {
    int steps = 0;
    for (;;) {
        ++steps;
        collected_.clear();
        for (std::size_t i = 0; i < nodes_.size(); ++i) CollectRules(*nodes_[i], fired, collected_);
        if (collected_.empty()) break;
        for (RuleList* value : collected_) ApplyCollected(*value);
    }
    for (int i = 0; i < steps; ++i) CheckModeProgress();
}

void RuleBoard::CollectRules(SceneNode& node, std::vector<RuleElement*>& fired, std::vector<RuleList*>& collected) {
    const CellCoord cell = controller_.GetCellOf(node.GetDefinition());
    const bool free = cell.IsSet() && controller_.GetBoardCells().SecondAt(cell) == nullptr;

    StateReadScope reading(node);
    const SceneNode::StateTable& states = node.GetStates();
    for (const auto& [variable, current] : states) {
        if (current == nullptr) continue;
        auto* layerStyle = dynamic_cast<LayerStyle*>(variable);
        const bool idle = layerStyle == nullptr || node.IsLayerIdle(layerStyle);

        for (const auto& owned : current->GetRules()) {
            RuleElement* rule = owned.get();
            if (!idle && !rule->GetFlagC()) continue;
            if (!RuleApplies(rule, free, false)) continue;
            if (Holds<RuleElement>(fired, rule)) {
                Logger().Warn("rule board: the transition from " + PathOf(current) + " to " +
                              PathOf(rule->GetTarget()) + " was met twice in one pass and is ignored");
                continue;
            }
            fired.push_back(rule);
            RuleList* target = rule->GetTarget();
            if (target != nullptr && !Holds<RuleList>(collected, target)) collected.push_back(target);
        }

        // Reversible rules of the variable's other values that lead to the
        // current value send the variable back when their condition fails.
        auto* style = ContentUtil::ParentAs<StyleElement>(current);
        if (style == nullptr) continue;
        for (const auto& item : style->CollectItems()) {
            RuleList* other = item.get();
            if (other == nullptr || other == current) continue;
            for (const auto& owned : other->GetRules()) {
                RuleElement* rule = owned.get();
                if (!rule->GetFlagB()) continue;
                if (!ContentElement::SameElement(rule->GetTarget(), current)) continue;
                if (!(idle || rule->GetFlagC())) continue;
                if (!RuleApplies(rule, free, true)) continue;
                if (Holds<RuleElement>(fired, rule)) {
                    Logger().Warn("rule board: a reversed transition was met twice in one pass and is ignored");
                    continue;
                }
                fired.push_back(rule);
                auto* owner = ContentUtil::FindAncestor<RuleList>(rule);
                if (owner != nullptr && !Holds<RuleList>(collected, owner)) collected.push_back(owner);
            }
        }
    }
}

void RuleBoard::ApplyCollected(RuleList& value) {
    SceneNode* target = GetNode(ContentUtil::FindAncestor<NodeDefinition>(&value));
    auto* variable = ContentUtil::FindAncestor<StyleElement>(&value);
    if (target == nullptr || variable == nullptr) {
        engine::Debug::LogWarning("rule board: the rule target " + PathOf(&value) +
                                  " belongs to no panel of the scene and is passed over");
        return;
    }
    if (Logger().IsEnabled()) Logger().Log("rule board: " + variable->GetPath(1) + " becomes " + PathOf(&value));
    target->ApplyState(variable, &value);
}

bool RuleBoard::RuleApplies(RuleElement* rule, bool free, bool invert) {
    if (rule->GetFlagA() && !free) return false;
    return EvaluateRule(rule) != invert;
}

void RuleBoard::CheckModeProgress() {
    DocumentElement* document = controller_.GetLevel();
    if (document == nullptr) return;
    ContentElement* goal = nullptr;
    SceneMode next = SceneMode::Board;
    switch (controller_.GetMode()) {
        case SceneMode::Prologue:
            goal = document->GetModeRef0();
            next = SceneMode::Board;
            break;
        case SceneMode::Board:
            goal = document->GetModeRef1();
            next = SceneMode::Closeup;
            break;
        case SceneMode::Closeup:
            goal = document->GetModeRef2();
            next = SceneMode::Ending;
            break;
        default:
            return;
    }
    if (goal == nullptr) return;
    SceneNode* panel = GetNode(ContentUtil::FindAncestor<NodeDefinition>(goal));
    if (panel == nullptr) {
        engine::Debug::LogWarning("rule board: the goal " + PathOf(goal) +
                                  " of the scene mode belongs to no panel of the scene and is passed over");
        return;
    }
    bool held = false;
    {
        StateReadScope reading(*panel);
        for (const auto& [variable, value] : panel->GetStates()) {
            if (value != nullptr && ContentElement::SameElement(value, goal)) {
                held = true;
                break;
            }
        }
    }
    if (held) controller_.SetMode(next, true);
}

}  // namespace game
